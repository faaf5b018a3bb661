#include "wallpaper/PictureBlend.h"

#include "wallpaper/PictureNames.h"
#include "wallpaper/PictureStamps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>

namespace flurrin {

QImage blendImages(const QImage& from, const QImage& to, double fraction) {
    if (from.isNull() || to.isNull()) return {};
    QImage a = from.convertToFormat(QImage::Format_RGB32);
    const QImage b =
        (to.size() == from.size() ? to
                                  : to.scaled(from.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            .convertToFormat(QImage::Format_RGB32);
    const int weight = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 256));
    for (int y = 0; y < a.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(a.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const auto mix = [weight](int p, int q) { return (p * (256 - weight) + q * weight + 128) >> 8; };
            out[x] = qRgb(mix(qRed(out[x]), qRed(in[x])), mix(qGreen(out[x]), qGreen(in[x])),
                          mix(qBlue(out[x]), qBlue(in[x])));
        }
    }
    return a;
}

bool renderBlend(const QString& fromPath, const QString& toPath, const QString& target, double fraction,
                 PictureStamps& stamps) {
    QImageReader fromReader(fromPath);
    QImageReader toReader(toPath);
    fromReader.setAutoTransform(true);
    toReader.setAutoTransform(true);
    const QImage blended = blendImages(fromReader.read(), toReader.read(), fraction);
    if (blended.isNull()) return false;

    const QFileInfo info(target);
    const QString working = info.absolutePath() + u'/' + PictureNames::workingName(info.fileName());
    QImageWriter writer(working, "jpeg");
    writer.setQuality(88);
    if (!writer.write(blended)) {
        QFile::remove(working);
        return false;
    }
    return stamps.moveIntoPlace(working, target);
}

} // namespace flurrin
