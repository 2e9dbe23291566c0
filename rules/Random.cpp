/*
 * Draws reproducible numbers: Seed expands one 64-bit seed into the four state words, Next steps
 * them, and the two range methods turn Next's output into a bounded value.
 */
#include "rules/Random.h"

namespace hx {
namespace {
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t z = seed;
    for (auto& s : s_) {
        z += 0x9E3779B97F4A7C15ull;
        std::uint64_t v = z;
        v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
        v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
        s = v ^ (v >> 31);
    }
}

std::uint64_t Random::Next() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int lo, int hi) {
    // An empty range returns before any draw, so the sequence does not move.
    if (hi <= lo) return lo;
    // Widening first keeps a span wider than int from overflowing.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::RangeF(float lo, float hi) {
    // The top 53 bits fill a double's precision exactly, giving a unit in [0, 1).
    double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(lo + (hi - lo) * unit);
}

}  // namespace hx
