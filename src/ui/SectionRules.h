#pragma once

#include <QString>

namespace flurrin {

// Decisions of the snow, surprises and settings sections, as pure functions of the model.

// The snow-mode tiles take clicks only while snow falls and the real weather does not choose the mode.
bool weatherTilesEnabled(bool realWeather, bool snowfall);
// The line under "Snow like outside": the live summary while it is on, else what it does.
QString realWeatherDetail(bool realWeather, const QString& summary);
// The footer's product and version.
QString footerVersion(const QString& version);

} // namespace flurrin
