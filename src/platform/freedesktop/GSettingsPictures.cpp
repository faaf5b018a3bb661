#include "platform/freedesktop/GSettingsPictures.h"

#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QUrl>

namespace flurrin {
namespace {
const QString gsettings = QStringLiteral("gsettings");
} // namespace

GSettingsPictures::Schema GSettingsPictures::gnome() {
    return {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
            QStringLiteral("picture-uri-dark"), true, QStringLiteral("zoom")};
}

GSettingsPictures::Schema GSettingsPictures::cinnamon() {
    return {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), QString(), true,
            QStringLiteral("zoom")};
}

GSettingsPictures::Schema GSettingsPictures::mate() {
    return {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), QString(), false,
            QStringLiteral("zoom")};
}

GSettingsPictures::GSettingsPictures(ProcessRunner& processes, Schema schema)
    : processes_(processes)
    , schema_(std::move(schema)) {}

QString GSettingsPictures::variantString(const QString& text) {
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\'' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'\'';
}

std::optional<QString> GSettingsPictures::parseVariantString(const QString& printed) {
    const QString text = printed.trimmed();
    if (text.size() < 2 || (text.front() != u'\'' && text.front() != u'"') || text.back() != text.front())
        return std::nullopt;
    QString out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'\\' && i + 2 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::optional<QString> GSettingsPictures::pathOf(const QString& stored) const {
    if (stored.isEmpty()) return std::nullopt;
    if (!schema_.storesUri) return stored;
    const QUrl url(stored);
    return url.isLocalFile() ? std::optional<QString>(url.toLocalFile()) : std::nullopt;
}

QString GSettingsPictures::storedValue(const QString& path) const {
    return schema_.storesUri ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path;
}

// Reads `keys` one after another; a key that gsettings does not answer is left out.
void GSettingsPictures::get(const QStringList& keys, std::map<QString, QString> got,
                            std::function<void(std::map<QString, QString>)> done) {
    if (keys.isEmpty()) {
        done(std::move(got));
        return;
    }
    const QString key = keys.first();
    processes_.run(gsettings, {QStringLiteral("get"), schema_.schema, key},
                   [this, key, rest = keys.mid(1), got = std::move(got),
                    done = std::move(done)](int status, const QByteArray& output) mutable {
                       if (const auto value =
                               status == 0 ? parseVariantString(QString::fromUtf8(output)) : std::nullopt)
                           got[key] = *value;
                       get(rest, std::move(got), std::move(done));
                   });
}

// Writes the values one after another; ok when every write succeeded.
void GSettingsPictures::put(std::vector<std::pair<QString, QString>> values, std::function<void(bool)> done,
                            bool ok) {
    if (values.empty()) {
        done(ok);
        return;
    }
    const auto [key, value] = values.front();
    values.erase(values.begin());
    processes_.run(gsettings, {QStringLiteral("set"), schema_.schema, key, variantString(value)},
                   [this, values = std::move(values), done = std::move(done), ok](int status,
                                                                                  const QByteArray&) mutable {
                       put(std::move(values), std::move(done), ok && status == 0);
                   });
}

void GSettingsPictures::read(const std::vector<PictureDisplay>& displays,
                             std::function<void(DesktopPictureState)> done) {
    QStringList keys{schema_.pictureKey, optionsKey};
    if (!schema_.darkKey.isEmpty()) keys << schema_.darkKey;
    get(keys, {}, [this, displays, done = std::move(done)](const std::map<QString, QString>& got) {
        DesktopPictureState state;
        const auto picture = got.find(schema_.pictureKey);
        if (picture == got.end()) {
            done(state); // gsettings did not answer: nothing is known
            return;
        }
        state.configured = QStringList{};
        DesktopPicture shown;
        for (const auto& [key, value] : got) {
            if (key == optionsKey) {
                shown.options[key] = value;
            } else if (const auto path = pathOf(value)) {
                state.configured->append(*path);
                if (key == schema_.pictureKey)
                    shown.path = *path;
                else
                    shown.pictures[key] = *path;
            }
        }
        if (!shown.path.isEmpty())
            for (const PictureDisplay& d : displays)
                state.shown[d.id] = shown;
        done(state);
    });
}

void GSettingsPictures::set(const PictureDisplay&, const DesktopPicture& picture, PictureFit fit,
                            std::function<void(bool)> done) {
    if (!QFileInfo(picture.path).isFile()) {
        done(false);
        return;
    }
    const QString value = storedValue(picture.path);
    std::vector<std::pair<QString, QString>> values{{schema_.pictureKey, value}};
    if (fit == PictureFit::fill) {
        if (!schema_.darkKey.isEmpty()) values.emplace_back(schema_.darkKey, value);
        values.emplace_back(optionsKey, schema_.fillOptions);
    } else {
        // The user's own dark picture, while it is there; else the light one, as the desktop would.
        if (!schema_.darkKey.isEmpty()) {
            const auto dark = picture.pictures.find(schema_.darkKey);
            const bool kept = dark != picture.pictures.end() && QFileInfo(dark->second).isFile();
            values.emplace_back(schema_.darkKey, kept ? storedValue(dark->second) : value);
        }
        if (const auto options = picture.options.find(optionsKey); options != picture.options.end())
            values.emplace_back(optionsKey, options->second);
    }
    put(std::move(values), std::move(done));
}

} // namespace flurrin
