#include "wallpaper/ThemeStoreService.h"

#include <algorithm>

namespace flurrin {

void ThemeStoreService::observe(const QObject* context, std::function<void()> onChange) {
    observers_.push_back({context, std::move(onChange)});
}

void ThemeStoreService::notifyObservers() {
    std::erase_if(observers_, [](const Observer& o) { return o.context.isNull(); });
    // An observer may add another, or end its context, while it is told.
    const std::vector<Observer> told = observers_;
    for (const Observer& o : told)
        if (o.context) o.onChange();
}

} // namespace flurrin
