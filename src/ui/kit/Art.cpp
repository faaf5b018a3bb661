/*
 * Each accessor turns its texture into a QImage on its first call and keeps it in a function-local
 * static, so later calls return the same image, which lives until the program ends.
 */
#include "ui/kit/Art.h"

#include "scene/art/Tex.h"
#include "scene/birds/BirdArt.h"
#include "scene/santa/SantaArt.h"

namespace flurrin::Art {

const QImage& sleigh() {
    static const QImage image = SantaArt::sleigh()->image();
    return image;
}

const QImage& bird() {
    static const QImage image = BirdArt::sit()->image();
    return image;
}

const QImage& star() {
    static const QImage image = Tex::star()->image();
    return image;
}

const QImage& lump() {
    static const QImage image = Tex::lump()->image();
    return image;
}

const QImage& ball() {
    static const QImage image = Tex::ball()->image();
    return image;
}

} // namespace flurrin::Art
