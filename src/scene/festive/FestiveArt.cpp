#include "scene/festive/FestiveArt.h"

#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin::FestiveArt {

using art::rgba;

namespace {

constexpr int bulbW = 27;
constexpr int bulbH = 45;
constexpr double pi = std::numbers::pi;

struct Sample {
    double r = 0, g = 0, b = 0;
    bool covered = false;
};

// Half-width of the glass at `o` (0 at its top, 1 at its point): a rounded body narrowing to a point.
double glassHalfWidth(double o) {
    if (o < 0.42) return 0.17 + 0.25 * std::sin((o / 0.42) * pi / 2);
    return 0.42 * std::sqrt(std::max(0.0, (1 - o) / 0.58));
}

// One sample at `x` across and `m` down the picture (fractions of its size).
Sample sample(RGB c, bool lit, double x, double m) {
    Sample s;
    const double r = x - 0.5;
    const double o = (m - 0.24) / 0.76;
    if (o >= 0 && o <= 1) {
        const double w = glassHalfWidth(o);
        if (std::abs(r) <= w) {
            const double u = r / std::max(0.001, w);
            const double shade = 1 - 0.45 * u * u;
            if (lit) {
                const double f = 0.78 + 0.3 * shade;
                const double e = 0.6 * std::exp(-(r * r / 0.03 + (o - 0.55) * (o - 0.55) / 0.09));
                const auto glow = [&](double ch) {
                    const double base = std::min(f * ch, 1.0);
                    return base + (1 - base) * e;
                };
                s = {glow(c.r), glow(c.g), glow(c.b), true};
            } else {
                const double f = 0.3 + 0.18 * shade;
                s = {f * c.r + 0.04, f * c.g + 0.04, f * c.b + 0.04, true};
            }
            if (o > 0.12 && o < 0.55 && u > -0.78 && u < -0.38) {
                const double a = std::sin((u + 0.78) / 0.4 * pi) * (lit ? 0.5 : 0.35);
                s.r += (1 - s.r) * a;
                s.g += (1 - s.g) * a;
                s.b += (1 - s.b) * a;
            }
        }
    }
    if (!lit && m <= 0.27 && std::abs(r) <= 0.19 - 0.02 * m / 0.27) {
        RGB cap = (r > -0.12 && r < -0.04) ? RGB{0.22, 0.40, 0.27} : RGB{0.07, 0.19, 0.11};
        if (std::abs(m - 0.09) < 0.012 || std::abs(m - 0.18) < 0.012) cap = {0.04, 0.11, 0.07}; // grooves
        s = {cap.r, cap.g, cap.b, true};
    }
    return s;
}

int byte(double v) {
    return static_cast<int>(std::floor(std::min(255.0, 255 * v)));
}

TexturePtr radial(int side, const art::Stops& stops) {
    ArtCanvas canvas(QSizeF(side, side));
    const QPointF c(side / 2.0, side / 2.0);
    art::fillRadialGradient(canvas.painter(), c, 0, c, side / 2.0, stops);
    return canvas.texture();
}

} // namespace

const std::array<RGB, 5>& bulbRGB() {
    static const std::array<RGB, 5> colours = {RGB{1.0, 0.22, 0.18}, RGB{1.0, 0.68, 0.16},
                                               RGB{0.2, 0.86, 0.38}, RGB{0.26, 0.55, 1.0},
                                               RGB{1.0, 0.42, 0.78}};
    return colours;
}

QImage bulb(RGB rgb, bool lit) {
    QImage img(bulbW, bulbH, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < bulbH; ++i) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(i));
        for (int j = 0; j < bulbW; ++j) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int k = 0; k < 16; ++k) {
                const double x = (j + ((k % 4) + 0.5) * 0.25) / bulbW;
                const double m = (i + ((k / 4) + 0.5) * 0.25) / bulbH;
                const Sample s = sample(rgb, lit, x, m);
                if (!s.covered) continue;
                r += s.r;
                g += s.g;
                b += s.b;
                ++covered;
            }
            line[j] = qRgba(byte(r / 16), byte(g / 16), byte(b / 16), byte(covered / 16.0));
        }
    }
    return img;
}

namespace {

std::array<TexturePtr, 5> paintBulbs(bool lit) {
    std::array<TexturePtr, 5> out;
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c] = Texture::fromImage(bulb(bulbRGB()[c], lit));
    return out;
}

} // namespace

const std::array<TexturePtr, 5>& bulbs() {
    static const std::array<TexturePtr, 5> textures = paintBulbs(false);
    return textures;
}

const std::array<TexturePtr, 5>& bulbsLit() {
    static const std::array<TexturePtr, 5> textures = paintBulbs(true);
    return textures;
}

const TexturePtr& halo() {
    static const TexturePtr texture =
        radial(64, {{0, rgba(1, 1, 1, 0.9)}, {0.22, rgba(1, 1, 1, 0.38)}, {1, rgba(1, 1, 1, 0)}});
    return texture;
}

const TexturePtr& spark() {
    static const TexturePtr texture =
        radial(16, {{0, rgba(1, 1, 1, 1)}, {0.3, rgba(1, 1, 1, 0.5)}, {1, rgba(1, 1, 1, 0)}});
    return texture;
}

} // namespace flurrin::FestiveArt
