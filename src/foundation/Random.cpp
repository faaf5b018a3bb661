#include "foundation/Random.h"

#include "foundation/Clock.h"

#include <QRandomGenerator>
#include <cassert>
#include <cmath>

namespace flurrin {
namespace {

constexpr double twoToMinus53 = 1.0 / 9007199254740992.0;

// The full 128-bit product of two 64-bit numbers.
__extension__ typedef unsigned __int128 u128;

std::uint64_t& rngState() {
    static std::uint64_t state = [] {
        const auto ms = static_cast<std::int64_t>(std::floor(clock().wall() * 1000.0));
        return static_cast<std::uint64_t>(ms) | 1U;
    }();
    return state;
}

class SystemRandomSource final : public RandomSource {
public:
    std::uint64_t next64() override { return QRandomGenerator::system()->generate64(); }
};

SystemRandomSource systemSource;
RandomSource* currentSource = &systemSource;

} // namespace

double frand() {
    auto& x = rngState();
    x = xorshift(x);
    return static_cast<double>(x >> 11) * twoToMinus53;
}

double rnd(double a, double b) {
    return a + frand() * (b - a);
}

void seedSharedRandom(std::uint64_t seed) {
    rngState() = seed | 1U;
}

double SeededRNG::r(double lo, double hi) {
    assert(lo <= hi && std::isfinite(hi - lo));
    // Multiply-and-reject draw of an integer uniform over 0 ... 2^53 (Lemire's method).
    constexpr std::uint64_t n = (std::uint64_t{1} << 53) + 1;
    u128 m = static_cast<u128>(next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
        const std::uint64_t t = (0 - n) % n;
        while (low < t) {
            m = static_cast<u128>(next()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    const auto c = static_cast<std::uint64_t>(m >> 64);
    if (c == (std::uint64_t{1} << 53)) return hi;
    return lo + (hi - lo) * (static_cast<double>(c) * twoToMinus53);
}

double RandomSource::uniform(double lo, double hi) {
    return lo + static_cast<double>(next64() >> 11) * twoToMinus53 * (hi - lo);
}

std::int64_t RandomSource::uniformInt(std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(next64());
    const auto m = static_cast<u128>(next64()) * span;
    return lo + static_cast<std::int64_t>(static_cast<std::uint64_t>(m >> 64));
}

RandomSource& systemRandom() {
    return *currentSource;
}
void setSystemRandom(RandomSource* replacement) {
    currentSource = replacement ? replacement : &systemSource;
}

} // namespace flurrin
