#pragma once

#include <cstdint>

namespace hx {

// How blocks are drawn and scored; stored as a 32-bit integer.
enum class GameMode : std::int32_t {
    Default = 0,     // number and colour
    OnlyNumber = 1,  // number on one common colour
    OnlyColor = 2,   // colour without number
};

}  // namespace hx
