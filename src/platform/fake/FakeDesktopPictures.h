#pragma once

#include "platform/DesktopPictures.h"

#include <QFileInfo>

namespace flurrin {

// A scripted desktop: what each display shows (a picture with nothing kept beside it), and every set in
// order. Answers at once.
class FakeDesktopPictures final : public DesktopPictures {
public:
    struct Set {
        QString display;
        QString path;
        PictureFit fit;
        bool operator==(const Set&) const = default;
    };

    std::map<QString, QString> shown;
    std::optional<QStringList> configured = QStringList{};
    std::vector<Set> sets;
    int reads = 0;
    // While true, sets wait in `heldSets` until release() answers them.
    bool holdSets = false;
    std::vector<std::function<void()>> heldSets;

    void read(const std::vector<PictureDisplay>&, std::function<void(DesktopPictureState)> done) override {
        ++reads;
        DesktopPictureState state{{}, configured};
        for (const auto& [display, path] : shown)
            state.shown[display] = {path, {}, {}};
        done(state);
    }
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override {
        auto finish = [this, display, path = picture.path, fit, done = std::move(done)] {
            const bool exists = QFileInfo(path).isFile();
            if (exists) {
                shown[display.id] = path;
                sets.push_back({display.id, path, fit});
            }
            done(exists);
        };
        if (holdSets)
            heldSets.push_back(std::move(finish));
        else
            finish();
    }
    void release() {
        auto held = std::exchange(heldSets, {});
        for (auto& finish : held)
            finish();
    }
};

} // namespace flurrin
