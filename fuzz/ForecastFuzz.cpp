// A forecast answer of the weather service, and what the real weather makes of the entry it takes.
#include "FuzzInput.h"
#include "services/ForecastReading.h"
#include "services/RealWeather.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    QString problem;
    const auto reading = ForecastReading::parse(fuzz::bytes(data, size), 1'765'000'000, problem);
    if (!reading) return 0;
    (void)RealWeather::map(reading->symbol);
    const double wind = RealWeather::windAcross(reading->windFrom, reading->windSpeed);
    if (!(wind >= -1 && wind <= 1)) __builtin_trap();
    if (!(reading->cloud >= 0 && reading->cloud <= 1)) __builtin_trap();
    (void)RealWeather::temperatureText(reading->temperature);
    (void)std::llround(reading->windSpeed * 3.6);
    return 0;
}
