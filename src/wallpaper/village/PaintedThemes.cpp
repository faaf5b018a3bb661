#include "wallpaper/village/PaintedThemes.h"

#include "foundation/AtomicFile.h"
#include "foundation/Random.h"
#include "wallpaper/ThemeFiles.h"
#include "wallpaper/village/VillageArt.h"
#include "wallpaper/village/VillageSnapshot.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace flurrin::PaintedThemes {
namespace {

constexpr int jpegQuality = 88;
constexpr int thumbWidth = 480;
// Wind for the clouds and smoke: the steady snow's.
constexpr double paintedWind = 0.14;

QMap<QString, QString> titles(std::initializer_list<std::pair<const char*, const char*>> byLang) {
    QMap<QString, QString> map;
    for (const auto& [lang, text] : byLang)
        map.insert(QString::fromLatin1(lang), QString::fromUtf8(text));
    return map;
}

struct Written {
    QString sha256;
    qint64 size = 0;
};

// Encodes `picture` as JPEG into `path` (relative to `folder`).
std::optional<Written> writeJpeg(const QString& folder, const QString& path, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(jpegQuality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) return std::nullopt;
    if (!writeFileAtomically(folder + u'/' + path, bytes)) return std::nullopt;
    return Written{QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                   bytes.size()};
}

QJsonObject fileEntry(const QString& path, const Written& written) {
    return {{QStringLiteral("path"), path},
            {QStringLiteral("sha256"), written.sha256},
            {QStringLiteral("size"), static_cast<double>(written.size)}};
}

} // namespace

const std::vector<Theme>& all() {
    // Winter days with the moon up in the evening, at the foot of the mountains (48.5° N, 24° E).
    static const std::vector<Theme> themes{
        {QStringLiteral("wow-070"),
         0,
         QDate(2026, 1, 27),
         {48.5, 24},
         titles({{"uk", "Мальоване село"},
                 {"en", "Painted village"},
                 {"de", "Gemaltes Dorf"},
                 {"pl", "Malowana wioska"},
                 {"es", "Aldea pintada"},
                 {"fr", "Village peint"},
                 {"it", "Villaggio dipinto"}})},
        {QStringLiteral("wow-071"),
         1,
         QDate(2025, 12, 24),
         {48.5, 24},
         titles({{"uk", "Село біля лісу"},
                 {"en", "Village by the forest"},
                 {"de", "Dorf am Wald"},
                 {"pl", "Wioska pod lasem"},
                 {"es", "Aldea junto al bosque"},
                 {"fr", "Village près de la forêt"},
                 {"it", "Villaggio vicino al bosco"}})},
        {QStringLiteral("wow-072"),
         2,
         QDate(2025, 12, 31),
         {48.5, 24},
         titles({{"uk", "Гірський хутір"},
                 {"en", "Mountain hamlet"},
                 {"de", "Bergweiler"},
                 {"pl", "Górski przysiółek"},
                 {"es", "Aldea de montaña"},
                 {"fr", "Hameau de montagne"},
                 {"it", "Borgo di montagna"}})},
    };
    return themes;
}

double slotMoment(const Theme& theme, const QString& slot) {
    const auto dayStart = static_cast<double>(theme.day.startOfDay(Qt::UTC).toSecsSinceEpoch());
    std::vector<double> elevation(24 * 60);
    for (std::size_t m = 0; m < elevation.size(); ++m)
        elevation[m] = SkyClock(dayStart + m * 60.0, theme.place.lat, theme.place.lon).sunElevation;
    const auto minute = [&](std::vector<double>::const_iterator at) {
        return dayStart + static_cast<double>(at - elevation.cbegin()) * 60.0;
    };
    const auto noon = std::max_element(elevation.cbegin(), elevation.cend());
    if (slot == u"day") return minute(noon);
    if (slot == u"dawn")
        return minute(std::find_if(elevation.cbegin(), noon, [](double e) { return e >= -1; }));
    const double setting = slot == u"golden" ? 4 : slot == u"sunset" ? -1 : slot == u"blue" ? -6 : -20;
    auto at = std::find_if(noon, elevation.cend(), [&](double e) { return e <= setting; });
    // The sun never sinks that far: the lowest it comes after noon.
    if (at == elevation.cend()) at = std::min_element(noon, elevation.cend());
    return minute(at);
}

Painted paintTheme(const QString& folder, QSize size, const Theme& theme) {
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("times")) || !root.mkpath(QStringLiteral("thumbs")))
        return {{}, QStringLiteral("cannot create ") + folder};

    // Twinkling stars and smoke draw from the random sources; fixed seeds make every run alike.
    SeededRandomSource twinkles(theme.variant + 1);
    setSystemRandom(&twinkles);
    struct Restore {
        ~Restore() { setSystemRandom(nullptr); }
    } restore;

    const VillageScene::Environment environment{
        [place = theme.place] { return place; },
        [] {
            return VillageWeather{false, std::nullopt, false, paintedWind};
        },
        [] { return 0.0; }};
    QJsonObject files;
    qint64 total = 0;
    QImage cover;
    for (const QString& slot : ThemeFiles::slots()) {
        seedSharedRandom(theme.variant + 1);
        // The scene's points round up to whole pixels; the picture keeps exactly the size asked for.
        const QImage picture = renderVillage(QSizeF(size) / VillageArt::scale, slotMoment(theme, slot),
                                             environment, theme.variant, VillageArt::scale)
                                   .copy(QRect(QPoint(0, 0), size));
        const QString path = QStringLiteral("times/") + theme.id + u'-' + slot + QStringLiteral(".jpg");
        const auto written = writeJpeg(folder, path, picture);
        if (!written) return {{}, QStringLiteral("cannot write ") + root.filePath(path)};
        files.insert(slot, fileEntry(path, *written));
        total += written->size;
        if (slot == u"day") cover = picture;
    }
    const QString thumbPath = QStringLiteral("thumbs/") + theme.id + QStringLiteral(".jpg");
    const auto thumb =
        writeJpeg(folder, thumbPath, cover.scaledToWidth(thumbWidth, Qt::SmoothTransformation));
    if (!thumb) return {{}, QStringLiteral("cannot write ") + root.filePath(thumbPath)};

    QJsonObject title;
    for (auto it = theme.title.begin(); it != theme.title.end(); ++it)
        title.insert(it.key(), it.value());
    return {QJsonObject{{QStringLiteral("id"), theme.id},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("cover"), QStringLiteral("day")},
                        {QStringLiteral("thumb"), thumbPath},
                        {QStringLiteral("thumbSha256"), thumb->sha256},
                        {QStringLiteral("size"), static_cast<double>(total)},
                        {QStringLiteral("files"), files}},
            {}};
}

std::optional<QString> writeCatalogue(const QString& folder, const QJsonArray& entries) {
    const QString catalogue = QDir(folder).filePath(QStringLiteral("themes.json"));
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("themes"), entries}}).toJson();
    if (!writeFileAtomically(catalogue, json)) return QStringLiteral("cannot write ") + catalogue;
    return std::nullopt;
}

std::optional<QString> paint(const QString& folder, QSize size, const std::vector<Theme>& themes) {
    // The catalogue comes last, so a run that failed half-way leaves none behind to trust.
    QFile::remove(QDir(folder).filePath(QStringLiteral("themes.json")));
    QJsonArray entries;
    for (const Theme& theme : themes) {
        Painted painted = paintTheme(folder, size, theme);
        if (!painted.error.isEmpty()) return painted.error;
        entries.append(painted.entry);
    }
    return writeCatalogue(folder, entries);
}

} // namespace flurrin::PaintedThemes
