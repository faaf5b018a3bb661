#include "foundation/Lang.h"

#include <benchmark/benchmark.h>

using namespace flurrin;

namespace {

void textLookup(benchmark::State& state, Lang lang, const char16_t* key) {
    translate(key, lang); // builds the maps once, outside the measured loop
    for (auto _ : state)
        benchmark::DoNotOptimize(translate(key, lang));
}

BENCHMARK_CAPTURE(textLookup, german, Lang::de, u"Сніг сховався: %@");
BENCHMARK_CAPTURE(textLookup, italian, Lang::it, u"Сніг сховався: %@");
BENCHMARK_CAPTURE(textLookup, missingKey, Lang::fr, u"Немає такого тексту");

void textWithArguments(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fillPlaceholders(translate(u"Сніг сховався: %@", Lang::en), {QStringLiteral("video")}));
}
BENCHMARK(textWithArguments);

} // namespace
