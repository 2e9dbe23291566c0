#pragma once

#include "runtime/Math.h"

#include <vector>

namespace hx::palette {

// Block colours by value, entry 0 unused: every value from 1 to 30 has a
// colour of its own, readable under the white numbers and the marks of the
// colours-only mode. See Palette.cpp.
std::vector<Color32> BlockColors();

inline const Color32 kSky[] = {
    {24, 30, 56, 255},
    {18, 46, 62, 255},
    {46, 28, 62, 255},
    {30, 30, 34, 255},
};
inline std::vector<Color32> SkyColors() {
    return {std::begin(kSky), std::end(kSky)};
}

inline constexpr Color32 kCellDefault{70, 84, 130, 255};
// With the numbers hidden, empty cells are a pale grey, lighter than every
// block: clear against every sky, and no block passes for one, whatever
// colours a player sees.
inline constexpr Color32 kCellOnlyColor{226, 228, 236, 255};
inline constexpr Color32 kOnlyNumberBlock{112, 112, 118, 255};
inline constexpr Color32 kFocus{255, 250, 210, 255};
inline constexpr Color32 kRipple{190, 215, 255, 255};
inline constexpr Color32 kNumberInk{255, 255, 255, 255};
// The marks that stand for the values while the numbers are hidden.
inline constexpr Color32 kCueInk{255, 255, 255, 255};
inline constexpr Color32 kTray{50, 60, 100, 255};
inline constexpr Color32 kTextShadow{10, 12, 30, 200};
inline constexpr Color32 kCaption{170, 182, 220, 255};
inline constexpr Color32 kButton{92, 118, 210, 255};
inline constexpr Color32 kButtonWarm{240, 120, 90, 255};
inline constexpr Color32 kButtonOff{110, 112, 130, 255};
inline constexpr Color32 kIconInk{255, 255, 255, 255};
inline constexpr Color32 kPanel{240, 242, 250, 255};
inline constexpr Color32 kPanelInk{40, 46, 80, 255};
inline constexpr Color32 kShardLight{255, 255, 255, 255};

}  // namespace hx::palette
