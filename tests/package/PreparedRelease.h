#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace flurrin::test {

class HttpTestServer;

// What tests/package/prepare made for this test run (scripts/test runs it before the package tests):
// a release by scripts/release with a fresh test key, whose feed names a loopback port, and the same
// program built with another key. The package is unpacked once per process with dpkg-deb -x.
struct PreparedRelease {
    QString folder;
    QString version;      // of the release, as its feed names it
    quint16 port = 0;     // the loopback port the feed's addresses name
    QString root;         // the package unpacked
    QByteArray makerKey;  // base64 public key that the release's build carries
    QString releaseBuild; // the build folder the release was made in

    // The release of this run; nothing, with the running test failed, when it was not prepared.
    static const PreparedRelease* get();

    QString updateFolder() const { return folder + QStringLiteral("/release/update"); }
    QString feed() const { return updateFolder() + QStringLiteral("/linux.json"); }
    QString package() const { return updateFolder() + QStringLiteral("/Flurrin-%1.deb").arg(version); }
    QString archive() const { return updateFolder() + QStringLiteral("/Flurrin-%1.tar.gz").arg(version); }
    // A path inside the unpacked /usr.
    QString usr(const QString& path) const { return root + QStringLiteral("/usr/") + path; }
    QString program() const { return usr(QStringLiteral("bin/flurrin")); }
    QString launcher() const {
        return usr(QStringLiteral("share/applications/" FLURRIN_BUNDLE_ID ".desktop"));
    }
    // The program built with another key than the release's.
    QString otherKeyProgram() const { return folder + QStringLiteral("/other/bin/flurrin"); }

    // Serves the release's files at <server>/update/, as the maker's host would.
    void serve(HttpTestServer& server) const;
};

// A test of the release's files served as the maker's host serves them, at the port its feed names.
class ServedReleaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    const PreparedRelease* release = nullptr;
    std::unique_ptr<HttpTestServer> server;
};

// The "[Desktop Entry]" group of a desktop entry file, as key -> value ("Name[de]" is a key of its own).
QMap<QString, QString> desktopEntry(const QString& path);

} // namespace flurrin::test
