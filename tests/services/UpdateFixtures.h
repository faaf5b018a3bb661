#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace flurrin::test {

// A fresh Ed25519 key pair that stands in for the maker's.
class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    // Base64 of the 32 raw bytes of the public key.
    QByteArray publicKey() const;
    // The 64-byte signature of `message`.
    QByteArray sign(const QByteArray& message) const;

private:
    struct Key;
    Key* key_;
};

// The texts of a feed before it is signed.
struct FeedFields {
    QString version;
    QString url;
    QString sha256;
    QString packageSha256;
};

// The feed document for `fields`, signed by `signer`.
QByteArray signedFeed(const TestSigner& signer, const FeedFields& fields);

// One entry of a test archive.
struct TarEntry {
    enum class Kind { file, folder, link, hardLink, fifo };
    QByteArray path;
    Kind kind = Kind::file;
    QByteArray content; // a file's bytes
    int mode = 0644;
    QByteArray target; // where a link points
};

// A gzip-compressed tar archive holding `entries` in order.
QByteArray tarGz(const std::vector<TarEntry>& entries);

// The entries of an application folder "Flurrin" of `version`, whose bin/flurrin writes the
// version and its arguments into `marker` when it runs.
std::vector<TarEntry> appFolderEntries(const QString& version, const QString& marker,
                                       const QString& identifier = QStringLiteral(FLURRIN_BUNDLE_ID));

// Writes the same application folder as plain files at `folder`; false on failure.
bool writeAppFolder(const QString& folder, const QString& version, const QString& marker);

// SHA-256 of `bytes` in lower-case hexadecimal.
QString sha256Hex(const QByteArray& bytes);

} // namespace flurrin::test
