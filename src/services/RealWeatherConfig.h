#pragma once

#include "foundation/MakerHost.h"

#include <QString>

namespace flurrin {

// Where the real weather asks, and how long it waits. The defaults are the public services; tests
// point the roots at a local server.
struct RealWeatherConfig {
    // Root of the forecast service (scheme and host, optionally a path), without a trailing slash.
    QString forecastRoot = QStringLiteral("https://api.met.no");
    // Root of the Nominatim-compatible place search.
    QString searchRoot = QStringLiteral("https://nominatim.openstreetmap.org");
    // The maker's contact web address, named in the User-Agent as the forecast service asks.
    QString contact = makerHost();
    // Time-out of each request, in milliseconds: an answer that stalls this long is dropped.
    int timeoutMs = 20000;
    // An answer that takes this long in all is dropped too.
    int deadlineMs = 60000;
    // A compact forecast is some tens of kilobytes and a place search less: a longer answer is dropped.
    qint64 largestAnswer = 1024 * 1024;
};

} // namespace flurrin
