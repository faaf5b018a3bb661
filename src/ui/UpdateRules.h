#pragma once

#include "services/NewsService.h"
#include "services/UpdaterService.h"

#include <QString>
#include <optional>

namespace flurrin {

// What the update banner, the update row and the news banner show, as pure functions of the model.

// The update banner's lines: the title, the note under it, the bar's fraction (none: no bar) and
// whether it offers the update.
struct UpdateBannerLook {
    QString title;
    QString note;
    std::optional<double> bar;
    bool offersUpdate = false;
};
UpdateBannerLook updateBannerLook(UpdaterState state, const QString& newest, double progress);

// The update row's status text and its colour, and its one button; a build that takes no updates
// says so and offers none. After a failure the row tries the install again only when `newest` is newer
// than `current`.
struct UpdateRowLook {
    enum class Tone { dim, live, gold, failure };
    enum class Action { none, install, retry, check };
    QString text;
    Tone tone = Tone::dim;
    Action action = Action::check;
    QString button;
    bool buttonEnabled = true;
};
UpdateRowLook updateRowLook(UpdaterState state, const QString& newest, double progress, const QString& error,
                            const QString& current, bool takesUpdates);

// The news banner's button caption: the item's own, else "Read more"; none without an address.
std::optional<QString> newsButtonText(const NewsItem& item);

} // namespace flurrin
