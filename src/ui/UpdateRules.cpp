/*
 * Turns updater state into what the update banner, the update row and the news banner show,
 * without side effects, so each widget only copies the result into its controls. Texts go through
 * L, with %@ placeholders filled from the given versions and the progress.
 */
#include "ui/UpdateRules.h"

#include "foundation/Lang.h"
#include "services/update/UpdateVersion.h"
#include "ui/MainViewRules.h"

#include <algorithm>

namespace flurrin {

UpdateBannerLook updateBannerLook(UpdaterState state, const QString& newest, double progress) {
    UpdateBannerLook look;
    // The title is filled in for every state, including those in which the banner is hidden.
    look.title = L(u"Вийшла нова версія Flurrin %@", {newest});
    switch (state) {
    case UpdaterState::available:
        look.note = L(u"Займе хвилину. Налаштування збережуться.");
        look.offersUpdate = true;
        break;
    case UpdaterState::downloading:
        look.note = L(u"Завантажую оновлення… %@", {percentText(progress)});
        // A sliver shows from the start, so the bar reads as one.
        look.bar = std::max(progress, 0.02);
        break;
    case UpdaterState::installing:
        look.note = L(u"Встановлюю оновлення…");
        look.bar = 1.0;
        break;
    case UpdaterState::idle:
    case UpdaterState::checking:
    case UpdaterState::upToDate:
    case UpdaterState::failed:
        break;
    }
    return look;
}

UpdateRowLook updateRowLook(UpdaterState state, const QString& newest, double progress, const QString& error,
                            const QString& current, bool takesUpdates) {
    using Tone = UpdateRowLook::Tone;
    using Action = UpdateRowLook::Action;
    UpdateRowLook look;
    if (!takesUpdates) {
        // A check could only fail: the row says why instead of offering one.
        look.text = L(UpdaterService::noUpdatesKey);
        look.action = Action::none;
        return look;
    }
    switch (state) {
    case UpdaterState::idle:
        look.text = L(u"Версія %@", {current});
        break;
    case UpdaterState::checking:
        look.text = L(u"Перевіряю оновлення…");
        break;
    case UpdaterState::upToDate:
        look.text = L(u"У вас остання версія %@ ✓", {current});
        look.tone = Tone::live;
        break;
    case UpdaterState::available:
        look.text = L(u"Вийшла нова версія %@", {newest});
        look.tone = Tone::gold;
        break;
    case UpdaterState::downloading:
        look.text = L(u"Завантажую оновлення… %@", {percentText(progress)});
        break;
    case UpdaterState::installing:
        look.text = L(u"Встановлюю оновлення…");
        break;
    case UpdaterState::failed:
        // The stored error text goes through L like every other string shown here.
        look.text = L(error);
        look.tone = Tone::failure;
        break;
    }
    if (state == UpdaterState::available) {
        look.action = Action::install;
        look.button = L(u"Оновити до %@", {newest});
    } else if (state == UpdaterState::failed && !newest.isEmpty() && compareVersions(newest, current) > 0) {
        look.action = Action::retry;
        look.button = L(u"Спробувати ще раз");
    } else {
        look.action = Action::check;
        look.button = L(u"Перевірити оновлення");
        // Checking is disabled while a check, a download or an install is running. In the idle,
        // up-to-date and failed states it stays enabled.
        look.buttonEnabled = state != UpdaterState::checking && state != UpdaterState::downloading &&
                             state != UpdaterState::installing;
    }
    return look;
}

std::optional<QString> newsButtonText(const NewsItem& item) {
    // An item without a url gets no button, even if it names a caption of its own.
    if (!item.url) return std::nullopt;
    return item.button.value_or(L(u"Детальніше"));
}

} // namespace flurrin
