#pragma once

#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/ThemeSource.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace flurrin {

// The theme store as the windows show and drive it: the catalogue, the downloads under way and the ones
// that failed, what is left to download, and word of every change. Main thread only.
class ThemeStoreService : public ThemeCatalogService, public ThemeSource {
public:
    // Theme id -> 0 while queued, rising to 1 while downloading.
    virtual const QHash<QString, double>& progress() const = 0;
    // The ids whose last download failed.
    virtual const QSet<QString>& failed() const = 0;
    // The themes of the list, in order, that are not complete, and the sum of their catalogue sizes.
    virtual std::vector<ThemeInfo> remaining() const = 0;
    virtual qint64 remainingSize() const = 0;
    // Queues every theme that is not complete.
    virtual void downloadAll() = 0;
    // Raised by one whenever a theme or a thumbnail has landed.
    virtual int changes() const = 0;

    // Calls `onChange` after every change of the list, the progress, the failures or a landing, for as
    // long as `context` lives.
    void observe(const QObject* context, std::function<void()> onChange);

protected:
    // Tells every observer that something changed.
    void notifyObservers();

private:
    struct Observer {
        QPointer<const QObject> context;
        std::function<void()> onChange;
    };
    std::vector<Observer> observers_;
};

} // namespace flurrin
