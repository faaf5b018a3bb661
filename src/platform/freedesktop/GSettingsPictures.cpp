#include "platform/freedesktop/GSettingsPictures.h"

#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QUrl>
#include <memory>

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

GSettingsPictures::GSettingsPictures(ProcessRunner& processes, Schema schema,
                                     std::function<QString()> rememberedOptions,
                                     std::function<void(const QString&)> rememberOptions)
    : processes_(processes)
    , schema_(std::move(schema))
    , rememberedOptions_(std::move(rememberedOptions))
    , rememberOptions_(std::move(rememberOptions)) {}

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

void GSettingsPictures::get(const QString& key, std::function<void(std::optional<QString>)> done) {
    processes_.run(gsettings, {QStringLiteral("get"), schema_.schema, key},
                   [done = std::move(done)](int status, const QByteArray& output) {
                       done(status == 0 ? parseVariantString(QString::fromUtf8(output)) : std::nullopt);
                   });
}

void GSettingsPictures::put(const QString& key, const QString& value, std::function<void(bool)> done) {
    processes_.run(gsettings, {QStringLiteral("set"), schema_.schema, key, variantString(value)},
                   [done = std::move(done)](int status, const QByteArray&) { done(status == 0); });
}

void GSettingsPictures::read(const std::vector<PictureDisplay>& displays,
                             std::function<void(DesktopPictureState)> done) {
    get(schema_.pictureKey, [this, displays, done = std::move(done)](std::optional<QString> picture) {
        auto finish = [this, displays, done, picture](std::optional<QString> dark) {
            DesktopPictureState state;
            if (!picture) {
                done(state); // gsettings did not answer: nothing is known
                return;
            }
            state.configured = QStringList{};
            for (const auto& value : {picture, dark})
                if (const auto path = value ? pathOf(*value) : std::nullopt) state.configured->append(*path);
            if (const auto path = pathOf(*picture))
                for (const PictureDisplay& d : displays)
                    state.shown[d.id] = *path;
            done(state);
        };
        if (schema_.darkKey.isEmpty())
            finish(std::nullopt);
        else
            get(schema_.darkKey, finish);
    });
}

void GSettingsPictures::set(const PictureDisplay&, const QString& path, PictureFit fit,
                            std::function<void(bool)> done) {
    if (!QFileInfo(path).isFile()) {
        done(false);
        return;
    }
    const QString value = schema_.storesUri ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path;
    const QString optionsKey = QStringLiteral("picture-options");
    auto setPicture = [this, value, fit, optionsKey, done = std::move(done)] {
        put(schema_.pictureKey, value, [this, value, fit, optionsKey, done](bool ok) {
            auto setOptions = [this, fit, optionsKey, ok, done](bool) {
                const QString options = fit == PictureFit::fill ? schema_.fillOptions : rememberedOptions_();
                if (options.isEmpty()) {
                    done(ok);
                    return;
                }
                put(optionsKey, options, [ok, done](bool) { done(ok); });
            };
            if (schema_.darkKey.isEmpty())
                setOptions(true);
            else
                put(schema_.darkKey, value, setOptions);
        });
    };
    if (fit != PictureFit::fill) {
        setPicture();
        return;
    }
    // The user's own options, remembered before ours replace them.
    get(optionsKey, [this, setPicture](std::optional<QString> options) {
        if (options && *options != schema_.fillOptions) rememberOptions_(*options);
        setPicture();
    });
}

} // namespace flurrin
