#include "wallpaper/ThemeFiles.h"

#include "foundation/MakerHost.h"
#include "foundation/XdgPaths.h"
#include "wallpaper/ResourceBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace flurrin::ThemeFiles {
namespace {

constexpr qsizetype maxIdLength = 64;

bool isNameCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_';
}

// A byte count: a JSON number that is finite and within what a double holds exactly; else 0.
qint64 sizeOf(const QJsonValue& value) {
    const double v = value.toDouble(0);
    if (!value.isDouble() || !std::isfinite(v) || v < 0 || v > 9007199254740992.0) return 0;
    return static_cast<qint64>(v);
}

QString textOr(const QJsonValue& value, const QString& fallback) {
    return value.isString() ? value.toString() : fallback;
}

// A title map: an object whose every value is a string; anything else gives no titles.
QMap<QString, QString> titlesOf(const QJsonValue& value) {
    QMap<QString, QString> titles;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) return {};
        titles.insert(it.key(), it.value().toString());
    }
    return titles;
}

// The file map of a theme; absent when "files" is not an object whose every value is an object.
// Entries without a string path and digest, with an unsafe path or under a name that cannot be a
// file name are left out.
std::optional<QMap<QString, ThemeFile>> filesOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    QMap<QString, ThemeFile> files;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject()) return std::nullopt;
        const QJsonObject entry = it.value().toObject();
        const QJsonValue path = entry.value(QLatin1String("path"));
        const QJsonValue sha = entry.value(QLatin1String("sha256"));
        if (!path.isString() || !sha.isString() || !isValidId(it.key()) ||
            !isSafeRelativePath(path.toString()))
            continue;
        files.insert(it.key(), ThemeFile{path.toString(), sha.toString().toLower(),
                                         sizeOf(entry.value(QLatin1String("size")))});
    }
    return files;
}

std::optional<ThemeInfo> themeOf(const QJsonObject& element) {
    const QJsonValue id = element.value(QLatin1String("id"));
    if (!id.isString() || !isValidId(id.toString())) return std::nullopt;
    const auto files = filesOf(element.value(QLatin1String("files")));
    if (!files) return std::nullopt;
    if (!std::all_of(slots().begin(), slots().end(), [&](const QString& s) { return files->contains(s); }))
        return std::nullopt;

    ThemeInfo theme;
    theme.id = id.toString();
    theme.title = titlesOf(element.value(QLatin1String("title")));
    theme.cover = textOr(element.value(QLatin1String("cover")), theme.cover);
    const QString thumb = textOr(element.value(QLatin1String("thumb")), QString());
    theme.thumb = isSafeRelativePath(thumb) ? thumb : QString();
    theme.thumbSha256 = textOr(element.value(QLatin1String("thumbSha256")), QString()).toLower();
    theme.size = sizeOf(element.value(QLatin1String("size")));
    theme.files = *files;
    return theme;
}

std::optional<ThemeCatalog> parseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(file.readAll());
}

} // namespace

const QStringList& slots() {
    static const QStringList names{QStringLiteral("dawn"),   QStringLiteral("day"),  QStringLiteral("golden"),
                                   QStringLiteral("sunset"), QStringLiteral("blue"), QStringLiteral("night")};
    return names;
}

QString catalogURL() {
    return makerHost() + QStringLiteral("/themes/themes.json");
}

QString defaultBase() {
    return makerHost() + QStringLiteral("/themes/");
}

QString dir() {
    return XdgPaths::dataHome() + QStringLiteral("/Velta/Themes");
}

bool isValidId(QStringView text) {
    return !text.isEmpty() && text.size() <= maxIdLength &&
           std::all_of(text.begin(), text.end(), isNameCharacter);
}

bool isSafeRelativePath(QStringView text) {
    if (text.isEmpty()) return false;
    for (const QStringView segment : text.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..") return false;
        if (!std::all_of(segment.begin(), segment.end(),
                         [](QChar c) { return isNameCharacter(c) || c == u'.'; }))
            return false;
    }
    return true;
}

std::optional<ThemeCatalog> parse(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue list = root.value(QLatin1String("themes"));
    if (!list.isArray()) return std::nullopt;
    const QJsonArray elements = list.toArray();
    if (!std::all_of(elements.begin(), elements.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return std::nullopt;

    ThemeCatalog catalog{textOr(root.value(QLatin1String("base")), defaultBase()), {}};
    for (const QJsonValue& element : elements) {
        if (auto theme = themeOf(element.toObject())) catalog.themes.push_back(std::move(*theme));
    }
    if (catalog.themes.empty()) return std::nullopt;
    return catalog;
}

ThemeCatalog catalog(const ResourceBundle& bundle) {
    if (auto stored = parseFile(dir() + QStringLiteral("/themes.json"))) return std::move(*stored);
    const auto builtIn =
        bundle.resource(QStringLiteral("themes"), QStringLiteral("json"), QStringLiteral("Wallpapers"));
    if (builtIn) {
        if (auto parsed = parseFile(*builtIn)) return std::move(*parsed);
    }
    return ThemeCatalog{defaultBase(), {}};
}

std::optional<QString> url(const QString& id, const QString& slot, const ResourceBundle& bundle) {
    if (!isValidId(id) || !isValidId(slot)) return std::nullopt;
    const QString name = id + u'-' + slot;
    if (auto builtIn = bundle.resource(name, QStringLiteral("jpg"), QStringLiteral("Wallpapers/times")))
        return builtIn;
    const QString stored = dir() + u'/' + id + u'/' + name + QStringLiteral(".jpg");
    if (QFileInfo(stored).isFile()) return stored;
    return std::nullopt;
}

bool ready(const QString& id, const ResourceBundle& bundle) {
    return std::all_of(slots().begin(), slots().end(),
                       [&](const QString& slot) { return url(id, slot, bundle).has_value(); });
}

std::optional<QString> thumbURL(const QString& id, const ResourceBundle& bundle) {
    if (!isValidId(id)) return std::nullopt;
    if (auto builtIn = bundle.resource(id, QStringLiteral("jpg"), QStringLiteral("Wallpapers/thumbs")))
        return builtIn;
    const QString stored = dir() + QStringLiteral("/thumbs/") + id + QStringLiteral(".jpg");
    if (QFileInfo(stored).isFile()) return stored;
    return std::nullopt;
}

} // namespace flurrin::ThemeFiles
