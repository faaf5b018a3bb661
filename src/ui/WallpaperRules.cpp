/*
 * Pure functions that turn picture codes, sizes and download states into what the wallpapers
 * section and the screen-saver card show. Picture codes are 0 for the user's own picture and 100 +
 * i for the i-th theme of the catalogue; shownThemes, chosenThemeId and wallTileLook all rely on
 * that mapping. Every visible text goes through L with its Ukrainian key.
 */
#include "ui/WallpaperRules.h"

#include "foundation/Lang.h"

#include <algorithm>

namespace flurrin {

int shownThemes(int wallShown, int wallpaper, int count) {
    // The chosen theme's tile is always among the shown ones.
    const int need = wallpaper >= 100 ? wallpaper - 99 : 0;
    return std::clamp(std::max(wallShown, need), 0, std::max(count, 0));
}

qint64 roundedMegabytes(qint64 bytes) {
    // Half away from zero, in whole numbers: no floating point for sizes of any length.
    const qint64 mb = 1000000;
    // Adding half a megabyte before truncating rounds halves up: 1 499 999 bytes give 1, 1 500 000
    // give 2, and −1 500 000 give −2.
    return bytes >= 0 ? (bytes + mb / 2) / mb : -((-bytes + mb / 2) / mb);
}

qint64 badgeMegabytes(qint64 bytes) {
    // A theme under half a megabyte, or of 0 bytes, still shows 1 MB.
    return std::max<qint64>(roundedMegabytes(bytes), 1);
}

QString chosenThemeId(int wallpaper, const std::vector<ThemeInfo>& list) {
    // Computed in long long, so code 0 and every code below 100 fall out as a negative index and
    // return empty.
    const long long index = static_cast<long long>(wallpaper) - 100;
    if (index < 0 || index >= static_cast<long long>(list.size())) return {};
    return list[static_cast<std::size_t>(index)].id;
}

std::optional<int> themeIndex(const QString& id, const std::vector<ThemeInfo>& list) {
    // The first theme with this identifier wins when identifiers repeat.
    const auto it = std::find_if(list.begin(), list.end(), [&](const ThemeInfo& t) { return t.id == id; });
    if (it == list.end()) return std::nullopt;
    return static_cast<int>(it - list.begin());
}

WallTileLook wallTileLook(int code, int wallpaper, bool theme, bool ready, std::optional<double> progress,
                          bool failed) {
    WallTileLook look;
    look.selected = code == wallpaper;
    // Progress and failure are kept only under the veil, so a ready theme shows neither, even if
    // the store still reports them.
    look.veiled = theme && !ready;
    if (look.veiled) {
        look.progress = progress;
        look.failed = failed;
    }
    return look;
}

ThemesBarLook themesBarLook(int downloads, bool anyFailed, int remaining, qint64 remainingSize) {
    ThemesBarLook look;
    // Downloads under way outrank a failure, and the early return leaves no button.
    if (downloads > 0) {
        look.symbol = Symbol::arrowDownCircle;
        look.text = L(u"Завантаження тем: %@", {QString::number(downloads)});
        return look;
    }
    if (anyFailed) {
        look.symbol = Symbol::exclamationmarkTriangleFill;
        look.text = L(u"Не вдалося завантажити. Перевірте інтернет і натисніть на тему ще раз.");
    } else if (remaining > 0) {
        look.text = L(u"Одна тема вже є, решту завантажите одним кліком.");
    }
    // The button stays after a failure too, offering the remaining themes' total size.
    if (remaining > 0)
        look.button = L(u"Завантажити всі (%@ МБ)", {QString::number(roundedMegabytes(remainingSize))});
    return look;
}

SaverCardLook saverCardLook(bool on, int minutes, bool selected, const QString& problem, bool hostInstalled,
                            bool manual) {
    using Action = SaverCardLook::Action;
    using Tone = SaverCardLook::Tone;
    // Checked in this order: no xscreensaver, then running, then a known problem, then the manual
    // hint.
    if (!hostInstalled) return {L(problem), Tone::dim, Action::none};
    if (on)
        return {L(u"✓ Увімкнено: вмикається після %@ хв без дії", {QString::number(minutes)}), Tone::gold,
                Action::openSettings};
    // xscreensaver is there but not running: its own settings can start it once ours is selected.
    if (!problem.isEmpty()) return {L(problem), Tone::dim, selected ? Action::openSettings : Action::turnOn};
    if (manual)
        return {L(u"Відкрийте xscreensaver-settings → Mode: «Only One Screen Saver» → Flurrin"), Tone::gold,
                Action::turnOn};
    return {{}, Tone::gold, Action::turnOn};
}

} // namespace flurrin
