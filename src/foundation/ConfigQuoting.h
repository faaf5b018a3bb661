#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace flurrin {

// Quoting of paths that are written into other programs' configuration files. A path with a control
// character (a line break above all) could end the entry it is written into and start another one,
// so such paths are refused: every function gives none for them.

// True when `text` holds a character below U+0020 or U+007F.
bool hasControlCharacter(QStringView text);

// `path` as one word of a POSIX shell command line: in single quotes, each single quote written as '\''.
std::optional<QString> shellQuoted(const QString& path);

// The first word of a shell command line with its quotes and escapes removed; none when the line is
// empty or a quote is left open.
std::optional<QString> firstShellWord(QStringView commandLine);

// `path` as the program of a desktop entry's Exec key, written as the key's value: quoted in double
// quotes when it holds a reserved character, with "%" doubled and backslashes escaped as the Desktop
// Entry rules ask.
std::optional<QString> desktopExecValue(const QString& path);

// `value` as one double-quoted word of a systemd unit file: backslashes and quotes escaped, "%" doubled
// (and "$" doubled where the line expands variables).
std::optional<QString> unitFileWord(const QString& value, bool expandsVariables);

} // namespace flurrin
