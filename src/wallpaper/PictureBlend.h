#pragma once

#include <QImage>
#include <QString>

namespace flurrin {

class PictureStamps;

// The picture `fraction` of the way from `from` to `to` (a cross-dissolve in sRGB), the size of `from`;
// `to` is scaled to that size when it differs. A null image when either is null.
QImage blendImages(const QImage& from, const QImage& to, double fraction);

// Renders the blend of two picture files into `target` as a JPEG of quality 88. It is written to the
// working file ".<name>.part" beside the target, stamped with the target name's stamp and only then
// renamed, so the target never exists half written. False when nothing was made.
bool renderBlend(const QString& fromPath, const QString& toPath, const QString& target, double fraction,
                 PictureStamps& stamps);

} // namespace flurrin
