#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace flurrin;

namespace {

// A catalogue of `count` complete themes with titles in all seven languages.
QByteArray catalogue(int count) {
    QJsonArray themes;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("theme-%1").arg(i);
        QJsonObject files;
        for (const QString& slot : ThemeFiles::slots()) {
            files.insert(
                slot, QJsonObject{{QStringLiteral("path"), QStringLiteral("times/%1-%2.jpg").arg(id, slot)},
                                  {QStringLiteral("sha256"), QString(64, u'A')},
                                  {QStringLiteral("size"), 1800000}});
        }
        QJsonObject title;
        for (const char* lang : {"uk", "en", "de", "pl", "es", "fr", "it"})
            title.insert(QLatin1String(lang), QStringLiteral("Title %1").arg(i));
        themes.append(QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("title"), title},
                                  {QStringLiteral("thumb"), QStringLiteral("thumbs/%1.jpg").arg(id)},
                                  {QStringLiteral("thumbSha256"), QString(64, u'b')},
                                  {QStringLiteral("size"), 10800000},
                                  {QStringLiteral("files"), files}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("themes"), themes}}).toJson();
}

void BM_CatalogueParse(benchmark::State& state) {
    const QByteArray data = catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ThemeFiles::parse(data));
}
BENCHMARK(BM_CatalogueParse)->Arg(16)->Arg(64);

// What each read of the settings' picture offer costs when it reads the built-in catalogue from disk.
void BM_CatalogueFromBundle(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/res/Wallpapers"));
    QFile file(dir.path() + QStringLiteral("/res/Wallpapers/themes.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(catalogue(16)) < 0)
        state.SkipWithError("cannot write");
    file.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    const ResourceBundle bundle(dir.path() + QStringLiteral("/res"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ThemeFiles::catalog(bundle));
}
BENCHMARK(BM_CatalogueFromBundle);

} // namespace
