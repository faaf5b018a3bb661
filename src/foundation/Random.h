#pragma once

#include <cstdint>
#include <limits>

namespace flurrin {

// One xorshift step (13, 7, 17) on a 64-bit state; shared by the fast generator and SeededRNG.
constexpr std::uint64_t xorshift(std::uint64_t x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

// The shared fast generator for per-frame motion and texture speckles: main thread only, no locking,
// no allocation. Seeded on first use from the wall clock in milliseconds, lowest bit set.
double frand();
// a + frand() * (b - a); a and b may come in either order.
double rnd(double a, double b);
// Replaces the shared generator's state (tests use fixed seeds); the lowest bit is set as on first use.
void seedSharedRandom(std::uint64_t seed);

// A generator that gives the same sequence for the same seed, for art that must come out identical.
// Usable as a standard uniform random bit generator.
struct SeededRNG {
    using result_type = std::uint64_t;

    std::uint64_t s;

    explicit constexpr SeededRNG(std::uint64_t seed)
        : s(seed == 0 ? 0x9E3779B97F4A7C15ULL : seed) {}

    constexpr std::uint64_t next() {
        s = xorshift(s);
        return s;
    }
    constexpr std::uint64_t operator()() { return next(); }
    static constexpr std::uint64_t min() { return 0; }
    static constexpr std::uint64_t max() { return std::numeric_limits<std::uint64_t>::max(); }

    // A uniform draw from the closed range [lo, hi]; lo <= hi and a finite hi - lo are required.
    double r(double lo, double hi);
};

// The system's random source, for schedules and one-off choices. Injectable for tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next64() = 0;
    // Uniform in [lo, hi).
    double uniform(double lo, double hi);
    // Uniform integer in [lo, hi]; hi >= lo.
    std::int64_t uniformInt(std::int64_t lo, std::int64_t hi);
    bool chance(double probability) { return uniform(0, 1) < probability; }
};

// A RandomSource that replays a seeded sequence.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed)
        : rng_(seed) {}
    std::uint64_t next64() override { return rng_.next(); }

private:
    SeededRNG rng_;
};

RandomSource& systemRandom();
// Installs `replacement`; nullptr restores the system source. The caller keeps ownership.
void setSystemRandom(RandomSource* replacement);

} // namespace flurrin
