#include "wallpaper/village/VillageSnapshot.h"

#include "sprite/Renderer.h"

#include <utility>

namespace flurrin {

QImage renderVillage(QSizeF size, double unixSeconds, const VillageScene::Environment& environment,
                     std::uint64_t variant, double pixelsPerPoint) {
    VillageScene scene(size, environment, variant);
    scene.setFixedDate(unixSeconds);
    for (int t = 0; t <= 58; t += 2)
        scene.update(t);
    return Renderer::renderImage(scene, pixelsPerPoint);
}

bool snapshotVillage(QSizeF size, double unixSeconds, const QString& path) {
    const QImage picture = renderVillage(size, unixSeconds);
    return !picture.isNull() && picture.save(path, "PNG");
}

void snapshotDay(const QString& folder, QSizeF size, double dayStart) {
    constexpr std::pair<int, int> times[] = {{7, 50}, {12, 0}, {16, 30}, {17, 15}, {18, 0}, {22, 30}};
    for (const auto& [hour, minute] : times)
        snapshotVillage(size, dayStart + (hour * 60 + minute) * 60.0,
                        folder + QStringLiteral("/wall-") + QString::asprintf("%02d%02d", hour, minute) +
                            QStringLiteral(".png"));
}

} // namespace flurrin
