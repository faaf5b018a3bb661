#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace flurrin {

class SigningKey;

// The update feed: a JSON object naming the newest version, its archive and the digests of the
// archive and of the installer package, signed by the maker.
//
//   {"version": "1.3", "url": "https://…/Flurrin-1.3.tar.gz", "sha256": "<hex>",
//    "packageSha256": "<hex>", "signature": "<base64>"}
//
// "signature" is the maker's Ed25519 signature of signedText() over the other four texts as they
// stand in the feed (an absent digest counts as the empty text). Because the digests are signed,
// a download that matches its digest carries the maker's signature too.
struct UpdateFeed {
    QString version;       // digits and dots, at most four parts
    QUrl url;              // the archive: an absolute http or https address
    QString sha256;        // the archive's digest, lower case; empty when the feed gave none
    QString packageSha256; // the installer package's digest, lower case; empty when none

    // The feed in `body`, when it is well formed and signed by `key`; otherwise nothing, with the
    // reason in `problem`.
    static std::optional<UpdateFeed> read(const QByteArray& body, const SigningKey* key, QString& problem);

    // The text the maker signs.
    static QByteArray signedText(const QString& version, const QString& url, const QString& sha256,
                                 const QString& packageSha256);

    // The installer package beside the archive: "Flurrin-<version>.deb".
    QUrl packageUrl() const;
};

} // namespace flurrin
