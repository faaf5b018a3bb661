#include "services/UpdateFixtures.h"

#include "foundation/ConfigQuoting.h"
#include "services/update/UpdateFeed.h"
#include "support/ScratchHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace flurrin::test {

struct TestSigner::Key {
    EVP_PKEY* pkey = nullptr;
};

TestSigner::TestSigner()
    : key_(new Key) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EXPECT_EQ(EVP_PKEY_keygen_init(context), 1);
    EXPECT_EQ(EVP_PKEY_keygen(context, &key_->pkey), 1);
    EVP_PKEY_CTX_free(context);
}

TestSigner::~TestSigner() {
    EVP_PKEY_free(key_->pkey);
    delete key_;
}

QByteArray TestSigner::publicKey() const {
    QByteArray raw(32, '\0');
    size_t length = 32;
    EXPECT_EQ(EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length),
              1);
    return raw.toBase64();
}

QByteArray TestSigner::sign(const QByteArray& message) const {
    QByteArray signature(64, '\0');
    size_t length = 64;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EXPECT_EQ(EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey), 1);
    EXPECT_EQ(EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<size_t>(message.size())),
              1);
    EVP_MD_CTX_free(context);
    return signature;
}

QByteArray signedFeed(const TestSigner& signer, const FeedFields& f) {
    QJsonObject feed{{QStringLiteral("version"), f.version}, {QStringLiteral("url"), f.url}};
    if (!f.sha256.isEmpty()) feed.insert(QStringLiteral("sha256"), f.sha256);
    if (!f.packageSha256.isEmpty()) feed.insert(QStringLiteral("packageSha256"), f.packageSha256);
    const QByteArray signature =
        signer.sign(UpdateFeed::signedText(f.version, f.url, f.sha256, f.packageSha256));
    feed.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
    return QJsonDocument(feed).toJson();
}

namespace {

la_ssize_t appendTo(archive*, void* buffer, const void* data, size_t size) {
    static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return static_cast<la_ssize_t>(size);
}

QByteArray launcher(const QString& version, const QString& marker) {
    return QStringLiteral("#!/bin/sh\necho \"%1 $*\" > %2\n").arg(version, *shellQuoted(marker)).toUtf8();
}

QByteArray manifest(const QString& identifier, const QString& version) {
    return QJsonDocument(
               QJsonObject{{QStringLiteral("identifier"), identifier}, {QStringLiteral("version"), version}})
        .toJson();
}

} // namespace

QByteArray tarGz(const std::vector<TarEntry>& entries) {
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_gzip(writer);
    // Without the time of writing in the gzip header, the same entries always give the same bytes,
    // so a digest taken of one archive matches another built alike.
    EXPECT_EQ(archive_write_set_filter_option(writer, "gzip", "timestamp", nullptr), ARCHIVE_OK);
    EXPECT_EQ(archive_write_open(writer, &out, nullptr, &appendTo, nullptr), ARCHIVE_OK);
    for (const TarEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.constData());
        archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
        switch (e.kind) {
        case TarEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.content.size());
            break;
        case TarEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TarEntry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.target.constData());
            break;
        case TarEntry::Kind::hardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.target.constData());
            break;
        case TarEntry::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK);
        if (e.kind == TarEntry::Kind::file && !e.content.isEmpty())
            archive_write_data(writer, e.content.constData(), static_cast<size_t>(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

std::vector<TarEntry> appFolderEntries(const QString& version, const QString& marker,
                                       const QString& identifier) {
    using Kind = TarEntry::Kind;
    return {
        {"Flurrin", Kind::folder, {}, 0755, {}},
        {"Flurrin/app.json", Kind::file, manifest(identifier, version), 0644, {}},
        {"Flurrin/bin", Kind::folder, {}, 0755, {}},
        {"Flurrin/bin/flurrin", Kind::file, launcher(version, marker), 0755, {}},
        {"Flurrin/share", Kind::folder, {}, 0755, {}},
        {"Flurrin/share/readme", Kind::link, {}, 0777, "../app.json"},
    };
}

bool writeAppFolder(const QString& folder, const QString& version, const QString& marker) {
    const QString program = folder + QStringLiteral("/bin/flurrin");
    return writeFile(folder + QStringLiteral("/app.json"),
                     manifest(QStringLiteral(FLURRIN_BUNDLE_ID), version)) &&
           writeFile(program, launcher(version, marker)) &&
           QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace flurrin::test
