#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// The folders of an in-place update. `fresh` and `work` lie beside `app` on the same file system,
// so each move is a rename.
struct SwapPaths {
    QString app;        // the running application folder
    QString fresh;      // the unpacked new version that takes its place
    QString work;       // the private work folder that holds `fresh`, removed at the end
    QString executable; // the program inside the application folder, relative to it ("bin/flurrin")

    // Where the running folder waits while the new one moves in: app + ".old".
    QString old() const { return app + QStringLiteral(".old"); }
};

// The script that /bin/sh runs once the updater has handed over: it waits until process `pid` has
// ended, moves the running folder aside and the fresh one into its place, puts the old one back
// when a move failed, starts whatever then stands at the application's place with "--updated" and
// removes the work folder. Every path is single-quoted, so no character of a path is read by the
// shell; none when a path holds a control character.
std::optional<QString> swapScript(const SwapPaths& paths, qint64 pid);

} // namespace flurrin
