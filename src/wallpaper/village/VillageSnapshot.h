#pragma once

#include "wallpaper/village/VillageScene.h"

#include <QImage>
#include <QSizeF>
#include <QString>

namespace flurrin {

// The village at `unixSeconds` as a picture of `size` points at `pixelsPerPoint`: the scene is
// built, updated 30 times over 58 s of scene time so that its colours, lights, fades and smoke
// settle, then rendered.
QImage renderVillage(QSizeF size, double unixSeconds,
                     const VillageScene::Environment& environment = VillageScene::Environment::fromSettings(),
                     std::uint64_t variant = 0, double pixelsPerPoint = 1);

// Writes renderVillage() of the configured village as a PNG file at `path`; false when the picture
// could not be written.
bool snapshotVillage(QSizeF size, double unixSeconds, const QString& path);

// The developer's six pictures of the day that starts at `dayStart` (Unix seconds): at 07:50,
// 12:00, 16:30, 17:15, 18:00 and 22:30 after it, written as "<folder>/wall-HHMM.png". Failures are
// skipped silently.
void snapshotDay(const QString& folder, QSizeF size, double dayStart);

} // namespace flurrin
