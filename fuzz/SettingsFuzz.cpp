// The settings file as another process, an older version or the user may have left it: every key read
// through the settings table, then one change written over it.
#include "FuzzInput.h"
#include "foundation/Defaults.h"
#include "foundation/Log.h"
#include "foundation/PictureCatalog.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

using namespace flurrin;

class Offer final : public PictureCatalog {
public:
    std::optional<std::vector<Picture>> pictures() const override {
        return std::vector<Picture>{{QStringLiteral("lake"), QStringLiteral("Lake")},
                                    {QStringLiteral("pier"), QStringLiteral("Pier")}};
    }
    QStringList legacyFiles() const override {
        QStringList files;
        for (int i = 0; i < 16; ++i)
            files << QStringLiteral("legacy%1").arg(i);
        return files;
    }
};

// A folder in memory when the machine has one: every input is written and read back.
QString scratchFolder() {
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/flurrin-settings-fuzz-%1").arg(::getpid());
}

bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString folder = scratchFolder();
    static const Offer offer;
    // Troubles with the file are logged: kept out of the journal, which would only slow the runs.
    static const bool quiet = (setSystemLogForTesting([](const QString&) {}), true);
    (void)quiet;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/defaults.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fuzz::bytes(data, size)) != qint64(size)) return 0;
    file.close();

    Defaults defaults(path);
    Settings settings(defaults);
    settings.connectPictureCatalog(&offer);
    // Whatever the file holds, every value reads within its declared range.
    const bool inRange = within(rawValue(settings.weather()), 0, 2) && within(settings.wind(), -1, 1) &&
                         within(settings.amount(), 0, 1) && within(settings.cityLat(), -90, 90) &&
                         within(settings.cityLon(), -180, 180) && within(double(settings.fpsMode()), 0, 2) &&
                         settings.fireworksYear() >= 0 && within(settings.effectiveWind(), -1, 1) &&
                         (settings.wallpaper() == 0 || within(double(settings.wallpaper()), 100, 101));
    if (!inRange) __builtin_trap();
    (void)settings.paused();
    (void)settings.sweep();
    (void)settings.layer();
    (void)settings.cityName();
    (void)settings.wallpaperFile();
    (void)defaults.intValue(u"bundleStamp");
    (void)defaults.doubleValue(u"bundleStamp");
    (void)defaults.stringValue(u"language");

    settings.setPaused(!settings.paused());
    settings.flush();
    return 0;
}
