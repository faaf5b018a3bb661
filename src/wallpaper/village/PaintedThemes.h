#pragma once

#include "foundation/SkyClock.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace flurrin::PaintedThemes {

// The built-in themes are the painted village itself: each theme is one variant of the village on
// one winter day at one place, painted for the six slots of the day at build time.
struct Theme {
    QString id;
    std::uint64_t variant = 0; // shifts every seed of the village
    QDate day;                 // a UTC day
    SkyClock::Place place;
    QMap<QString, QString> title; // language code -> title
};

// The built-in themes in catalogue order; the first, "wow-070", is the screen saver's fallback.
const std::vector<Theme>& all();

// The moment (Unix seconds) on the theme's day whose light the slot's picture shows: dawn as the sun
// rises through -1°, the day at its highest, golden hour as it sinks through 4°, sunset through -1°,
// blue hour through -6° and night through -20° (the nearest the sun comes when it never gets there).
double slotMoment(const Theme& theme, const QString& slot);

// One theme painted at `size` pixels (the village at its textures' 1.5 pixels per point, as on a
// high-density screen) into `folder`: times/<id>-<slot>.jpg for every slot and thumbs/<id>.jpg (the
// cover picture 480 pixels wide). The pictures come out the same on every run: random motion is
// drawn from fixed seeds (the process's system random source is the system's again afterwards).
struct Painted {
    QJsonObject entry; // the theme's catalogue entry, with every file's SHA-256 digest and size
    QString error;     // what failed; empty on success
};
Painted paintTheme(const QString& folder, QSize size, const Theme& theme);

// Writes `entries` as the catalogue `folder`/themes.json; returns what failed, or nothing.
std::optional<QString> writeCatalogue(const QString& folder, const QJsonArray& entries);

// Paints `themes` one after another, then writes their catalogue; returns what failed, or nothing.
// An old catalogue is removed first, so a run that fails leaves none behind.
std::optional<QString> paint(const QString& folder, QSize size, const std::vector<Theme>& themes = all());

} // namespace flurrin::PaintedThemes
