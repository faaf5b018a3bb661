#pragma once

#include "ui/kit/Symbol.h"
#include "wallpaper/ThemeInfo.h"

#include <QString>
#include <optional>
#include <vector>

namespace flurrin {

// What the wallpapers section and the screen-saver card show, as pure functions.

// How many theme tiles show: as many as asked, more when the chosen theme (code `wallpaper`) would be
// hidden, never more than there are.
int shownThemes(int wallShown, int wallpaper, int count);
// The step of the "more" button.
inline constexpr int moreThemesStep = 12;

// Megabytes of a size, rounded half away from zero; a tile's badge shows at least 1.
qint64 roundedMegabytes(qint64 bytes);
qint64 badgeMegabytes(qint64 bytes);

// The identifier of the theme a picture code names in `list`; empty for the user's own picture or a
// code outside the list.
QString chosenThemeId(int wallpaper, const std::vector<ThemeInfo>& list);
// The catalogue index of the theme `id`.
std::optional<int> themeIndex(const QString& id, const std::vector<ThemeInfo>& list);

// One tile's look. The veil covers a theme that is not ready; over it a progress bar while the theme
// downloads, else a badge with its size (a retry symbol once it failed).
struct WallTileLook {
    bool selected = false;
    bool veiled = false;
    std::optional<double> progress;
    bool failed = false;
};
// The tile of picture `code` (0 the user's own); `theme` tells whether the tile has a theme.
WallTileLook wallTileLook(int code, int wallpaper, bool theme, bool ready, std::optional<double> progress,
                          bool failed);

// The line under the tiles: downloads under way, a failure, or the hint that more can be had; and the
// download-all button (none while anything downloads or nothing is left).
struct ThemesBarLook {
    std::optional<Symbol> symbol;
    QString text;
    std::optional<QString> button;
};
ThemesBarLook themesBarLook(int downloads, bool anyFailed, int remaining, qint64 remainingSize);

// The screen-saver card's status line (empty: none) and its button.
struct SaverCardLook {
    enum class Action { none, turnOn, openSettings };
    enum class Tone { gold, dim };
    QString status;
    Tone tone = Tone::gold;
    Action action = Action::turnOn;
};
// `problem` is the status's Ukrainian key of what keeps xscreensaver from starting any screen saver;
// without xscreensaver installed nothing can work, so the card says only that.
SaverCardLook saverCardLook(bool on, int minutes, bool selected, const QString& problem, bool hostInstalled,
                            bool manual);

} // namespace flurrin
