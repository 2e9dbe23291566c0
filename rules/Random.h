#pragma once

#include <array>
#include <cstdint>

namespace hx {

// A seedable source of random draws: the game's own (every draw of the rules
// goes through the one a game state holds, so a seed reproduces a whole game)
// and the effects' (looks only). The generator is a fixed algorithm
// (xoshiro256**, seeded through splitmix64), so a seed gives the same
// sequence on every platform and standard library. A copy goes on from where
// the original stood; two sources are equal when they give the same draws.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform integer in [lo, hi); lo when the range is empty. A range of one
    // value still takes a draw.
    int Range(int lo, int hi);
    // Uniform float in [lo, hi).
    float RangeF(float lo, float hi);
    std::uint64_t Next();

    bool operator==(const Random&) const = default;

  private:
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace hx
