#pragma once

#include "foundation/PictureCatalog.h"

namespace flurrin::test {

// A picture offer whose list the test sets; absent until set, like a catalogue not yet loaded.
struct FakePictureCatalog final : PictureCatalog {
    std::optional<std::vector<Picture>> offered;
    QStringList legacy;

    std::optional<std::vector<Picture>> pictures() const override { return offered; }
    QStringList legacyFiles() const override { return legacy; }

    // Offers pictures with the given identifiers, titled by their identifiers.
    void offer(const QStringList& files) {
        offered.emplace();
        for (const QString& f : files)
            offered->push_back({f, f});
    }
};

} // namespace flurrin::test
