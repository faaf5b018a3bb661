#include "saver/SaverArt.h"

#include "wallpaper/ThemeFiles.h"

#include <QImageReader>
#include <cmath>

namespace flurrin {
namespace {

// The picture at `path`, scaled down (never up) to the smallest size that still covers `shown`.
QImage decode(const QString& path, QSize shown) {
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty() && !shown.isEmpty()) {
        const double scale = std::max(static_cast<double>(shown.width()) / full.width(),
                                      static_cast<double>(shown.height()) / full.height());
        if (scale < 1)
            reader.setScaledSize(QSize(static_cast<int>(std::ceil(full.width() * scale)),
                                       static_cast<int>(std::ceil(full.height() * scale))));
    }
    return reader.read();
}

} // namespace

SaverArt::SaverArt(const ResourceBundle& bundle)
    : bundle_(bundle) {
    for (const ThemeInfo& theme : ThemeFiles::catalog(bundle_).themes)
        if (ThemeFiles::ready(theme.id, bundle_)) files_.push_back(theme.id);
    if (files_.isEmpty()) files_.push_back(fallbackId);
}

SaverArt::~SaverArt() = default;

SaverArt::Picture SaverArt::texture(const QString& id, const QString& slot) {
    const QString key = id + u'-' + slot;
    if (const auto cached = cache_.constFind(key); cached != cache_.constEnd())
        return {State::Ready, *cached};
    if (loading_.contains(key)) return {State::Loading, nullptr};
    // Said once; the next request looks again.
    if (failed_.remove(key)) return {State::Missing, nullptr};
    const auto path = ThemeFiles::url(id, slot, bundle_);
    if (!path) return {State::Missing, nullptr};
    loading_.insert(key);
    queue_.async([this, key, path = *path, shown = shownSize_] {
        const QImage image = decode(path, shown);
        // Made here and handed to the main thread whole. The backdrop is painted from it: it is
        // never drawn itself, so it never gets a bordered copy.
        TexturePtr texture = image.isNull() ? nullptr : Texture::fromImage(image);
        QMetaObject::invokeMethod(
            this, [this, key, texture = std::move(texture)]() mutable { finished(key, std::move(texture)); },
            Qt::QueuedConnection);
    });
    return {State::Loading, nullptr};
}

void SaverArt::finished(const QString& key, TexturePtr texture) {
    loading_.remove(key);
    if (texture) {
        if (cache_.size() >= cacheLimit) cache_.clear();
        cache_.insert(key, std::move(texture));
    } else {
        failed_.insert(key);
    }
    if (onLoaded_) onLoaded_();
}

} // namespace flurrin
