/*
 * Pure helpers for the sections; for example, footerVersion("") gives "Flurrin 1.0" and
 * footerVersion("2.3") gives "Flurrin 2.3".
 */
#include "ui/SectionRules.h"

#include "foundation/Lang.h"

namespace flurrin {

bool weatherTilesEnabled(bool realWeather, bool snowfall) {
    return !realWeather && snowfall;
}

QString realWeatherDetail(bool realWeather, const QString& summary) {
    return realWeather ? summary : L(u"Справжня погода у вашому місті: сніг, вітер, хуртовина.");
}

QString footerVersion(const QString& version) {
    return QStringLiteral("Flurrin ") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

} // namespace flurrin
