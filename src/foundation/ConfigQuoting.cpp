#include "foundation/ConfigQuoting.h"

namespace flurrin {

bool hasControlCharacter(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    }
    return false;
}

std::optional<QString> shellQuoted(const QString& path) {
    if (hasControlCharacter(path)) return std::nullopt;
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

std::optional<QString> firstShellWord(QStringView line) {
    QString word;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    if (i == line.size()) return std::nullopt;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t') break;
        if (c == u'\'') {
            const qsizetype end = line.indexOf(u'\'', i + 1);
            if (end < 0) return std::nullopt;
            word += line.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            for (++i; i < line.size() && line[i] != u'"'; ++i) {
                // Inside double quotes a backslash escapes only these characters.
                if (line[i] == u'\\' && i + 1 < line.size() && QStringView(u"$`\"\\").contains(line[i + 1]))
                    ++i;
                word += line[i];
            }
            if (i == line.size()) return std::nullopt;
        } else if (c == u'\\') {
            if (++i == line.size()) return std::nullopt;
            word += line[i];
        } else {
            word += c;
        }
    }
    return word;
}

std::optional<QString> desktopExecValue(const QString& path) {
    if (hasControlCharacter(path)) return std::nullopt;
    static const QStringView reserved = u" \t\"'\\><~|&;$*?#()`";
    bool needsQuotes = path.isEmpty();
    for (const QChar c : path)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString argument = path;
    if (needsQuotes) {
        QString inner;
        for (const QChar c : path) {
            if (QStringView(u"\"`$\\").contains(c)) inner += u'\\';
            inner += c;
        }
        argument = u'"' + inner + u'"';
    }
    // The value is a string of the key file: its own escape rule doubles each backslash again.
    argument.replace(u'\\', QStringLiteral("\\\\"));
    argument.replace(u'%', QStringLiteral("%%"));
    return argument;
}

std::optional<QString> unitFileWord(const QString& value, bool expandsVariables) {
    if (hasControlCharacter(value)) return std::nullopt;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        else if (c == u'$' && expandsVariables)
            out += u'$';
        out += c;
    }
    return out + u'"';
}

} // namespace flurrin
