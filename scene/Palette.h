#pragma once

#include <vector>

#include "runtime/Math.h"

namespace hx::palette {

// Block colours by value (entry value mod count): distinct hues that stay
// readable under a dark number, from cool to warm to vivid.
inline std::vector<Color32> BlockColors() {
    return {
        {255, 255, 255, 255},  // 0 (never dealt)
        {120, 200, 255, 255},  // 1 sky blue
        {120, 230, 170, 255},  // 2 mint
        {255, 214, 102, 255},  // 3 sunflower
        {255, 150, 120, 255},  // 4 coral
        {200, 150, 255, 255},  // 5 lavender
        {255, 120, 180, 255},  // 6 pink
        {80, 220, 220, 255},   // 7 turquoise
        {180, 230, 90, 255},   // 8 lime
        {255, 170, 60, 255},   // 9 orange
        {150, 170, 255, 255},  // 10 periwinkle
        {255, 95, 110, 255},   // 11 red
        {230, 200, 160, 255},  // 12 sand
        {100, 240, 120, 255},  // 13 green
        {240, 130, 255, 255},  // 14 orchid
        {255, 235, 150, 255},  // 15 pale gold
    };
}

inline const Color32 kSky[] = {
    {24, 30, 56, 255},
    {18, 46, 62, 255},
    {46, 28, 62, 255},
    {30, 30, 34, 255},
};
inline std::vector<Color32> SkyColors() { return {std::begin(kSky), std::end(kSky)}; }

inline constexpr Color32 kCellDefault{70, 84, 130, 255};
// With the numbers hidden, empty cells are a neutral grey: clear against every
// sky, and no block colour passes for one.
inline constexpr Color32 kCellOnlyColor{126, 126, 132, 255};
inline constexpr Color32 kOnlyNumberBlock{236, 238, 245, 255};
inline constexpr Color32 kFocus{255, 250, 210, 255};
inline constexpr Color32 kRipple{190, 215, 255, 255};
inline constexpr Color32 kNumberInk{34, 36, 58, 255};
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
