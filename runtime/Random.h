#pragma once

#include <cstdint>

namespace hx {

// The game's single source of randomness. Every draw of the rules goes through
// one instance, so a seed reproduces a whole game. The generator is a fixed
// algorithm (xoshiro256**, seeded through splitmix64), so a seed gives the same
// sequence on every platform and standard library.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform integer in [lo, hi); lo when the range is empty.
    int Range(int lo, int hi);
    // Uniform float in [lo, hi).
    float RangeF(float lo, float hi);
    std::uint64_t Next();

  private:
    std::uint64_t s_[4];
};

}  // namespace hx
