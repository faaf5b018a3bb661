#include "package/PreparedRelease.h"

#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace flurrin::test {
namespace {

std::optional<PreparedRelease> load(QString& problem) {
    PreparedRelease r;
    r.folder = QStringLiteral(FLURRIN_PACKAGE_TEST);
    const QJsonObject feed = QJsonDocument::fromJson(readFile(r.feed())).object();
    r.version = feed.value(QLatin1String("version")).toString();
    const QUrl url(feed.value(QLatin1String("url")).toString());
    r.port = static_cast<quint16>(url.port());
    r.makerKey = readFile(r.folder + QStringLiteral("/maker.pub")).trimmed();
    r.releaseBuild = QFileInfo(r.folder + QStringLiteral("/build")).canonicalFilePath();
    if (r.version.isEmpty() || url.port() <= 0 || r.makerKey.isEmpty() || r.releaseBuild.isEmpty()) {
        problem = QStringLiteral("no release in %1: run tests/package/prepare %1 first (scripts/test does)")
                      .arg(r.folder);
        return std::nullopt;
    }

    // Lives as long as the process: every test looks at the same unpacked package.
    static QTemporaryDir unpacked;
    r.root = unpacked.path();
    QProcess dpkg;
    dpkg.setProcessChannelMode(QProcess::MergedChannels);
    dpkg.start(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), r.package(), r.root});
    if (!dpkg.waitForFinished(60000) || dpkg.exitStatus() != QProcess::NormalExit || dpkg.exitCode() != 0) {
        problem =
            QStringLiteral("dpkg-deb -x %1 failed: %2").arg(r.package(), QString::fromUtf8(dpkg.readAll()));
        return std::nullopt;
    }
    return r;
}

} // namespace

const PreparedRelease* PreparedRelease::get() {
    static QString problem;
    static const std::optional<PreparedRelease> release = load(problem);
    if (!release) ADD_FAILURE() << problem.toStdString();
    return release ? &*release : nullptr;
}

void PreparedRelease::serve(HttpTestServer& server) const {
    for (const QString& name : QDir(updateFolder()).entryList(QDir::Files))
        server.serve(QStringLiteral("/update/") + name, HttpReply::file(QDir(updateFolder()).filePath(name)));
}

void ServedReleaseTest::SetUp() {
    ensureCoreApplication();
    release = PreparedRelease::get();
    if (!release) GTEST_SKIP();
    server = std::make_unique<HttpTestServer>(release->port);
    release->serve(*server);
}

QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> entry;
    bool inEntry = false;
    for (const QByteArray& raw : readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'[')) inEntry = line == u"[Desktop Entry]";
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0) entry.insert(line.left(equals), line.mid(equals + 1));
    }
    return entry;
}

} // namespace flurrin::test
