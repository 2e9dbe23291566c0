#include "scene/Palette.h"

namespace hx::palette {

// Values 1 to 19 are the everyday colours, clear and mid-light. From 20 on
// they turn deep and saturated, like cut stones, so a high block reads as
// rare at a glance. Values one or two apart (a merge raises a block by two)
// differ most; every entry keeps more than 3:1 contrast with the white
// numbers, and none looks like an empty cell.
std::vector<Color32> BlockColors() {
    return {
        {128, 128, 136, 255},  // 0 (never dealt)
        {73, 136, 242, 255},   // 1 sky blue
        {0, 158, 89, 255},     // 2 green
        {155, 138, 25, 255},   // 3 old gold
        {255, 57, 38, 255},    // 4 vermilion
        {146, 69, 251, 255},   // 5 violet
        {232, 20, 112, 255},   // 6 raspberry
        {34, 146, 128, 255},   // 7 teal
        {109, 140, 0, 255},    // 8 leaf green
        {184, 131, 1, 255},    // 9 ochre
        {107, 108, 234, 255},  // 10 periwinkle
        {239, 34, 77, 255},    // 11 red
        {169, 105, 34, 255},   // 12 caramel
        {34, 151, 2, 255},     // 13 grass green
        {228, 11, 160, 255},   // 14 magenta
        {11, 115, 195, 255},   // 15 cerulean
        {129, 111, 28, 255},   // 16 olive
        {199, 33, 207, 255},   // 17 orchid
        {47, 142, 177, 255},   // 18 petrol
        {201, 89, 31, 255},    // 19 rust
        {173, 1, 48, 255},     // 20 ruby
        {4, 76, 248, 255},     // 21 sapphire
        {2, 109, 28, 255},     // 22 emerald
        {131, 76, 12, 255},    // 23 amber
        {114, 6, 232, 255},    // 24 amethyst
        {0, 88, 101, 255},     // 25 tourmaline
        {154, 1, 102, 255},    // 26 rubellite
        {42, 3, 179, 255},     // 27 indigo
        {57, 87, 3, 255},      // 28 peridot
        {131, 9, 59, 255},     // 29 garnet
        {48, 11, 103, 255},    // 30 midnight violet
    };
}

}  // namespace hx::palette
