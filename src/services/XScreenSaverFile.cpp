#include "services/XScreenSaverFile.h"

#include "foundation/ConfigQuoting.h"

#include <QList>
#include <algorithm>
#include <charconv>

namespace flurrin {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QStringView stripped(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Whether a physical line (with its line end) goes on in the next one.
bool continues(const QByteArray& physical) {
    return physical.endsWith("\\\n") || physical.endsWith("\\\r\n");
}

// The bytes of a logical line with its continuations (a backslash ending a physical line) joined.
QByteArray joinedBytes(const QByteArray& raw) {
    QByteArray line = raw;
    line.replace("\\\r\n", "");
    line.replace("\\\n", "");
    return line;
}

QString joined(const QByteArray& raw) {
    return QString::fromUtf8(joinedBytes(raw));
}

QString unescaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) break;
        switch (text[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

// Backslashes written so that the file's reader gives them back.
QString escaped(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    return out;
}

std::optional<int> number(QStringView digits) {
    const QByteArray ascii = digits.toLatin1();
    // Digits only: no sign, and few enough that hours in seconds stay far inside an int.
    if (ascii.isEmpty() || ascii.size() > 6 ||
        !std::all_of(ascii.begin(), ascii.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

XScreenSaverFile::Program parseProgram(QStringView entry) {
    XScreenSaverFile::Program program;
    QStringView rest = stripped(entry);
    if (rest.startsWith(u'-')) {
        program.enabled = false;
        rest = stripped(rest.mid(1));
    }
    // "visual:" is a first word that ends in a colon before any blank or quote.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u':') {
            rest = stripped(rest.mid(i + 1));
            break;
        }
        if (rest[i] == u'"' || isBlank(rest[i])) break;
    }
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        program.name = rest.mid(1, end < 0 ? -1 : end - 1).toString();
        rest = end < 0 ? QStringView() : stripped(rest.mid(end + 1));
    }
    program.command = rest.toString();
    return program;
}

} // namespace

XScreenSaverFile::XScreenSaverFile(const QByteArray& text) {
    if (const qsizetype end = text.indexOf('\n'); end > 0 && text[end - 1] == '\r') eol_ = "\r\n";
    const auto finish = [this](Line& line) {
        const QString logical = joined(line.raw);
        const QStringView body = stripped(logical);
        const qsizetype colon = body.indexOf(u':');
        if (!body.isEmpty() && !QStringView(u"#!;").contains(body.front()) && colon > 0)
            line.key = stripped(body.left(colon)).toString();
        lines_.push_back(std::move(line));
        line = Line();
    };
    Line current;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray physical = text.mid(start, end - start);
        current.raw += physical;
        start = end;
        if (!continues(physical)) finish(current);
    }
    // A last line that ends in a continuation, with nothing after it, is a line like any other.
    if (!current.raw.isEmpty()) finish(current);
}

const XScreenSaverFile::Line* XScreenSaverFile::last(QStringView key) const {
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (line->key.compare(key, Qt::CaseInsensitive) == 0) return &*line;
    return nullptr;
}

std::optional<QString> XScreenSaverFile::value(QStringView key) const {
    const Line* line = last(key);
    if (!line) return std::nullopt;
    const QString logical = joined(line->raw);
    return stripped(unescaped(QStringView(logical).mid(logical.indexOf(u':') + 1))).toString();
}

std::vector<QByteArray> XScreenSaverFile::rawPrograms() const {
    std::vector<QByteArray> entries;
    const Line* line = last(u"programs");
    if (!line) return entries;
    const QByteArray logical = joinedBytes(line->raw);
    const QByteArray list = logical.mid(logical.indexOf(':') + 1);
    QByteArray entry;
    const auto finish = [&] {
        const QByteArray trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) entries.push_back(trimmed);
        entry.clear();
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] == '\\' && i + 1 < list.size()) {
            if (list[i + 1] == 'n')
                finish();
            else
                entry += list.mid(i, 2);
            ++i;
        } else {
            entry += list[i];
        }
    }
    finish();
    return entries;
}

std::vector<XScreenSaverFile::Program> XScreenSaverFile::programs() const {
    std::vector<Program> list;
    for (const QByteArray& entry : rawPrograms())
        list.push_back(parseProgram(unescaped(QString::fromUtf8(entry))));
    return list;
}

std::optional<int> XScreenSaverFile::parseTime(QStringView text) {
    const QList<QStringView> parts = stripped(text).split(u':');
    std::vector<int> numbers;
    for (const QStringView part : parts) {
        const auto n = number(stripped(part));
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    switch (numbers.size()) {
    case 1:
        return numbers[0] * 60;
    case 2:
        return numbers[1] < 60 ? std::optional(numbers[0] * 60 + numbers[1]) : std::nullopt;
    case 3:
        return numbers[1] < 60 && numbers[2] < 60
                   ? std::optional(numbers[0] * 3600 + numbers[1] * 60 + numbers[2])
                   : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> XScreenSaverFile::timeoutSeconds() const {
    const auto text = value(u"timeout");
    return text ? parseTime(*text) : std::nullopt;
}

bool XScreenSaverFile::selects(const QString& programPath) const {
    if (value(u"mode").value_or(QString()).compare(u"one", Qt::CaseInsensitive) != 0) return false;
    const auto index = number(value(u"selected").value_or(QString()));
    const std::vector<Program> list = programs();
    if (!index || *index >= static_cast<int>(list.size())) return false;
    return firstShellWord(list[static_cast<std::size_t>(*index)].command) == programPath;
}

bool XScreenSaverFile::select(const QString& programPath, const QString& name, const QString& arguments,
                              const std::optional<QString>& timeout) {
    const auto quoted = shellQuoted(programPath);
    if (!quoted || hasControlCharacter(name) || name.contains(u'"') || hasControlCharacter(arguments))
        return false;
    QString command = *quoted;
    if (!arguments.isEmpty()) command += u' ' + arguments;
    const QByteArray ours = (u'"' + name + QStringLiteral("\"  ") + escaped(command)).toUtf8();

    std::vector<QByteArray> entries = rawPrograms();
    std::size_t index = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (firstShellWord(parseProgram(unescaped(QString::fromUtf8(entries[i]))).command) == programPath) {
            index = i;
            break;
        }
    }
    if (index == entries.size())
        entries.push_back(ours);
    else
        entries[index] = ours;

    QByteArray list = "programs:\t\t\\" + eol_;
    for (std::size_t i = 0; i < entries.size(); ++i)
        list += "\t\t" + entries[i] + (i + 1 < entries.size() ? " \\n\\" : "") + eol_;
    setRaw(QStringLiteral("programs"), list);
    setRaw(QStringLiteral("mode"), "mode:\t\tone" + eol_);
    setRaw(QStringLiteral("selected"),
           "selected:\t" + QByteArray::number(static_cast<qulonglong>(index)) + eol_);
    if (timeout) setRaw(QStringLiteral("timeout"), "timeout:\t" + timeout->toUtf8() + eol_);
    return true;
}

void XScreenSaverFile::setRaw(const QString& key, const QByteArray& line) {
    for (auto l = lines_.rbegin(); l != lines_.rend(); ++l) {
        if (l->key.compare(key, Qt::CaseInsensitive) != 0) continue;
        l->raw = line;
        return;
    }
    if (!lines_.empty()) {
        QByteArray& end = lines_.back().raw;
        // A line left open (no line end, or a continuation at the end of the file) is ended first, so
        // the new line is not read as part of it.
        if (!end.endsWith('\n') || continues(end)) end += eol_;
    }
    lines_.push_back({key, line});
}

QByteArray XScreenSaverFile::text() const {
    QByteArray out;
    for (const Line& l : lines_)
        out += l.raw;
    return out;
}

} // namespace flurrin
