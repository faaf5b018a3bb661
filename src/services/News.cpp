#include "services/News.h"

#include "foundation/OutsideFile.h"
#include "foundation/Settings.h"
#include "foundation/WebAddress.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace flurrin {
namespace {

// A text, or from an object of texts the entry for `lang`, else "en", else the first; none otherwise.
std::optional<QString> pickText(const QJsonValue& value, Lang lang) {
    if (value.isString()) return value.toString();
    if (!value.isObject()) return std::nullopt;
    const QJsonObject texts = value.toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
    }
    if (texts.isEmpty()) return std::nullopt;
    for (const QString& code : {rawValue(lang), QStringLiteral("en")}) {
        if (texts.contains(code)) return texts.value(code).toString();
    }
    return texts.begin().value().toString();
}

// Only web addresses: the button must never open a local file or start another program's scheme.
std::optional<QUrl> webAddress(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!isWebAddress(url)) return std::nullopt;
    return url;
}

} // namespace

News::News(Settings& settings)
    : settings_(settings) {
    timer_.setInterval(refreshMs);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &News::fetch);
}

void News::start() {
    fetch();
    timer_.start();
}

void News::fetch() {
    if (!qEnvironmentVariableIsSet("VELTA_NEWS")) return;
    // The variable may name anything: a pipe or a device is never waited on or read without end.
    const OutsideFile file = OutsideFile::read(qEnvironmentVariable("VELTA_NEWS"), largestDocument);
    if (file.status != OutsideFile::Status::read) return;
    apply(file.bytes, currentLang());
}

void News::apply(const QByteArray& document, Lang lang) {
    const QJsonDocument json = QJsonDocument::fromJson(document);
    if (!json.isObject()) return;
    const QJsonObject news = json.object();
    const QJsonValue id = news.value(QStringLiteral("id"));
    const std::optional<QString> text = pickText(news.value(QStringLiteral("text")), lang);
    if (!id.isString() || !text || text->isEmpty()) {
        current_.reset();
    } else {
        current_ = NewsItem{id.toString(), *text, pickText(news.value(QStringLiteral("button")), lang),
                            webAddress(news.value(QStringLiteral("url")))};
    }
    changed();
}

std::optional<NewsItem> News::visible() const {
    if (!current_) return std::nullopt;
    const std::optional<QString> dismissed = settings_.defaults().stringValue(SettingKeys::newsDismissed.key);
    return dismissed && *dismissed == current_->id ? std::nullopt : current_;
}

void News::dismiss() {
    if (current_) settings_.set(SettingKeys::newsDismissed, current_->id);
    changed();
}

void News::changed() {
    if (onChange) onChange();
}

} // namespace flurrin
