// A place-search answer for the city of the real weather.
#include "FuzzInput.h"
#include "services/FoundPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flurrin;
    QString problem;
    const auto place = FoundPlace::parse(fuzz::bytes(data, size), QStringLiteral("Kyiv"), problem);
    // Stored as settings whose range the store checks: only real coordinates may come out.
    if (place && !(place->lat >= -90 && place->lat <= 90 && place->lon >= -180 && place->lon <= 180))
        __builtin_trap();
    return 0;
}
