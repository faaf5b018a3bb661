#include "services/update/UpdateFeed.h"

#include "foundation/ConfigQuoting.h"
#include "foundation/WebAddress.h"
#include "services/update/SigningKey.h"
#include "services/update/UpdateVersion.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace flurrin {
namespace {

constexpr int signatureBytes = 64;

// A text of the feed, the empty text when absent or not a text.
QString textOf(const QJsonObject& feed, const char* key) {
    return feed.value(QLatin1String(key)).toString();
}

} // namespace

QByteArray UpdateFeed::signedText(const QString& version, const QString& url, const QString& sha256,
                                  const QString& packageSha256) {
    return QStringLiteral("Flurrin update feed\nversion=%1\nurl=%2\nsha256=%3\npackageSha256=%4\n")
        .arg(version, url, sha256, packageSha256)
        .toUtf8();
}

std::optional<UpdateFeed> UpdateFeed::read(const QByteArray& body, const SigningKey* key, QString& problem) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        problem = QStringLiteral("the feed is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject feed = document.object();
    if (!feed.value(QLatin1String("version")).isString() || !feed.value(QLatin1String("url")).isString()) {
        problem = QStringLiteral("the feed has no version or no url");
        return std::nullopt;
    }
    const QString version = textOf(feed, "version");
    const QString urlText = textOf(feed, "url");
    const QString sha256 = textOf(feed, "sha256");
    const QString packageSha256 = textOf(feed, "packageSha256");
    if (!isPlainVersion(version)) {
        problem = QStringLiteral("the feed's version is not digits and dots");
        return std::nullopt;
    }
    const QUrl url(urlText, QUrl::StrictMode);
    if (hasControlCharacter(urlText) || !isWebAddress(url)) {
        problem = QStringLiteral("the feed's url is not a web address");
        return std::nullopt;
    }
    // A line break would let one signed text be read as another.
    if (hasControlCharacter(sha256) || hasControlCharacter(packageSha256)) {
        problem = QStringLiteral("the feed's digests are not plain texts");
        return std::nullopt;
    }
    const auto signature = QByteArray::fromBase64Encoding(textOf(feed, "signature").toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!key) {
        problem = QStringLiteral("no update signing key is built in");
        return std::nullopt;
    }
    if (!signature || signature.decoded.size() != signatureBytes ||
        !key->verifies(signedText(version, urlText, sha256, packageSha256), signature.decoded)) {
        problem = QStringLiteral("the feed's signature is missing or not the maker's");
        return std::nullopt;
    }
    return UpdateFeed{version, url, sha256.toLower(), packageSha256.toLower()};
}

QUrl UpdateFeed::packageUrl() const {
    return url.resolved(QUrl(QStringLiteral("Flurrin-%1.deb").arg(version)));
}

} // namespace flurrin
