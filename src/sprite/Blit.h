#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>

class QImage;

namespace flurrin::blit {

// Pixel loops that write premultiplied ARGB32 images (QImage::Format_ARGB32_Premultiplied) directly:
// for many tiny whole-pixel blits QPainter's per-call set-up costs more than the blending. The
// results stay within one step per channel of QPainter's for the same operation. Sources must hold
// valid premultiplied pixels (no channel above the alpha). Every function clips to both images.

// Opacity (0 ... 1) in QPainter's steps of 1/256, which the blends below fade in too (each step
// made an 8-bit factor): two opacities of one step paint the same pixels either way.
int opacityStep(double opacity);

// Sets the pixels of `rect` to `premultiplied`.
void fill(QImage& target, const QRect& rect, QRgb premultiplied);

// The pixels `from` of `source` go to `target` with their top-left at `to`, over what lies there
// (Porter-Duff source-over), faded by `opacity` (0 ... 1).
void sourceOver(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity);

// Adds the pixels as light, each channel stopping at full. With `opacity` below 1 the sum is faded
// towards what lay there, as QPainter's additive mode does: a channel grows by `opacity` times what
// it could take of the source.
void plus(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity);

} // namespace flurrin::blit
