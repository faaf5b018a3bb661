#pragma once

#include "foundation/SerialQueue.h"
#include "sprite/Texture.h"
#include "wallpaper/ResourceBundle.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <functional>

namespace flurrin {

// The themes the screen saver can show and their pictures as textures. Pictures are found as the
// application finds them (the saver's own built-in pictures first, then the user's theme store) and
// decoded on a worker thread, no larger than they are shown. A small cache keeps the textures last
// made; the scene's nodes share them, so emptying the cache frees no picture on screen. Main thread,
// except the decoding.
class SaverArt final : public QObject {
public:
    // Shown when no theme is complete.
    static inline const QString fallbackId = QStringLiteral("wow-070");
    // The cache is emptied before it would hold more textures than this.
    static constexpr int cacheLimit = 7;

    // Reads the catalogue and looks for every theme's pictures now, in `bundle` and the store.
    explicit SaverArt(const ResourceBundle& bundle);
    ~SaverArt() override;

    // The ids of the themes whose six pictures are found, in catalogue order; never empty.
    const QStringList& files() const { return files_; }

    enum class State {
        Ready,   // the texture is at hand
        Loading, // being decoded; setOnLoaded's callback runs when it is done
        Missing, // not found, or its file could not be decoded (asked again, it is looked for again)
    };
    struct Picture {
        State state = State::Missing;
        TexturePtr texture;
    };
    // The picture of theme `id` for `slot` (a phase of the day).
    Picture texture(const QString& id, const QString& slot);
    // Runs on the main thread after each decoding that was asked for, whether it worked or not.
    void setOnLoaded(std::function<void()> onLoaded) { onLoaded_ = std::move(onLoaded); }
    // The largest size in pixels a picture is drawn at; pictures are decoded just large enough to cover
    // it. Empty (the default): at their full size.
    void setShownSize(QSize pixels) { shownSize_ = pixels; }
    // Textures in the cache.
    int cached() const { return static_cast<int>(cache_.size()); }
    // Waits until every decoding asked for has finished (its results still arrive through the event
    // loop).
    void waitForDecoding() { queue_.waitForDone(); }

private:
    void finished(const QString& key, TexturePtr texture);

    ResourceBundle bundle_;
    QStringList files_;
    QSize shownSize_;
    QHash<QString, TexturePtr> cache_;
    QSet<QString> loading_;
    QSet<QString> failed_;
    std::function<void()> onLoaded_;
    // Last, so it is destroyed first: it waits for a decoding under way before the rest goes.
    SerialQueue queue_{QStringLiteral("flurrin.saver.pictures")};
};

} // namespace flurrin
