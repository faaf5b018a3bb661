#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace flurrin {

// The user's xscreensaver preferences file (~/.xscreensaver), read and edited as text: a line of the
// form "key: value", continued onto the next line by a backslash at its end (before "\n" or "\r\n"),
// with "\n", "\r", "\t" and "\<c>" escapes in the value. The "programs" value lists the display
// programs, one per "\n": an optional "-" (disabled), an optional "visual:", an optional "name" in
// double quotes, then the shell command. An edit rewrites only the lines of the keys it sets, in the
// file's own line ends; every other line, and every other entry of the list, keeps its bytes (which
// need not be UTF-8).
class XScreenSaverFile {
public:
    struct Program {
        bool enabled = true;
        QString name;
        QString command;
    };

    // `text` is the file's content; the empty text stands for a missing file.
    explicit XScreenSaverFile(const QByteArray& text);

    // The value of the last line with this key (compared without regard to case), unescaped and
    // trimmed; none when no line has the key.
    std::optional<QString> value(QStringView key) const;
    // The list of the "programs" value, in order; empty when the file has none.
    std::vector<Program> programs() const;
    // Seconds of the "timeout" value: "h:mm:ss", "m:ss" or a whole number of minutes; none when the
    // value is missing or unreadable.
    std::optional<int> timeoutSeconds() const;
    // Whole minutes of the timeout; 0 when it is missing, unreadable or under a minute.
    int idleMinutes() const { return timeoutSeconds().value_or(0) / 60; }
    // Whether xscreensaver runs only the selected program and that program's executable is exactly
    // `programPath`.
    bool selects(const QString& programPath) const;

    // Makes `programPath` (run with `arguments`, which are written as they stand) the one program:
    // finds its entry by the exact executable path, or adds one named `name` at the end of the list;
    // enables it; sets "mode: one" and "selected:" to its index; sets "timeout" when
    // `timeout` is given. False, with nothing changed, when the path cannot be written safely.
    bool select(const QString& programPath, const QString& name, const QString& arguments,
                const std::optional<QString>& timeout);

    QByteArray text() const;

    // Seconds of an xscreensaver time value; none when it is not one.
    static std::optional<int> parseTime(QStringView text);

private:
    // One logical line: its key (empty for comments and blank lines) and its bytes as in the file.
    struct Line {
        QString key;
        QByteArray raw;
    };

    // The entries of the last "programs" line as they stand in the file, escapes kept.
    std::vector<QByteArray> rawPrograms() const;
    // The logical line of the last line with `key`; none when no line has it.
    const Line* last(QStringView key) const;
    // Replaces the last line with `key` by `line` (ended by the file's line end), or appends it.
    void setRaw(const QString& key, const QByteArray& line);

    std::vector<Line> lines_;
    // "\r\n" when the file's first line ends so, else "\n".
    QByteArray eol_ = "\n";
};

} // namespace flurrin
