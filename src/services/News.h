#pragma once

#include "foundation/Lang.h"
#include "foundation/Settings.h"
#include "services/NewsService.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace flurrin {

// The news banner's one announcement, read from the local JSON document that VELTA_NEWS names (there
// is no network source): {"id": text, "text": text or {code: text}, "button": same, "url": text}.
// Remembers the id the user closed last under "newsDismissed". Failures are silent: an unreadable file
// changes nothing, a document without a usable "id" or "text" removes the announcement.
class News final : public QObject, public NewsService {
public:
    explicit News(Settings& settings);

    void start() override;
    void fetch() override;
    std::optional<NewsItem> current() const override { return current_; }
    std::optional<NewsItem> visible() const override;
    void dismiss() override;

    // Applies a document's bytes in the interface language `lang`; bytes that are not a JSON object
    // change nothing.
    void apply(const QByteArray& document, Lang lang);

    static constexpr int refreshMs = 6 * 60 * 60 * 1000;
    // An announcement is a few texts in seven languages: a larger file is not read.
    static constexpr qint64 largestDocument = 64 * 1024;

private:
    void changed();

    Settings& settings_;
    std::optional<NewsItem> current_;
    QTimer timer_;
};

} // namespace flurrin
