#include "scene/Palette.h"

namespace hx::palette {

// Values 1 to 19 are the everyday colours, clear and mid-light. From 20 on
// they turn deep and saturated, like cut stones, so a high block reads as
// rare at a glance. Values one or two apart (a merge raises a block by two)
// differ most, also for players who lack one kind of cone (red-, green- or
// blue-weak sight), and no two values share a colour for them; every entry
// keeps more than 3:1 contrast with the white numbers, and all are darker
// than the light empty cells of the colours-only mode.
std::vector<Color32> BlockColors() {
    return {
        {128, 128, 136, 255},  // 0 (never dealt)
        {73, 133, 255, 255},   // 1 sky blue
        {7, 146, 103, 255},    // 2 jade
        {141, 143, 43, 255},   // 3 citron
        {177, 46, 19, 255},    // 4 brick red
        {135, 76, 253, 255},   // 5 violet
        {255, 45, 150, 255},   // 6 hot pink
        {7, 149, 143, 255},    // 7 teal
        {73, 104, 0, 255},     // 8 fern
        {170, 129, 0, 255},    // 9 ochre
        {17, 106, 201, 255},   // 10 azure
        {206, 62, 99, 255},    // 11 rose
        {135, 86, 33, 255},    // 12 cinnamon
        {9, 159, 0, 255},      // 13 grass green
        {214, 4, 170, 255},    // 14 magenta
        {34, 107, 116, 255},   // 15 sea green
        {126, 108, 33, 255},   // 16 olive
        {221, 58, 252, 255},   // 17 orchid
        {12, 134, 168, 255},   // 18 cerulean
        {221, 103, 47, 255},   // 19 tangerine
        {110, 9, 84, 255},     // 20 plum
        {0, 68, 225, 255},     // 21 sapphire
        {8, 100, 63, 255},     // 22 emerald
        {105, 43, 0, 255},     // 23 amber
        {132, 0, 207, 255},    // 24 amethyst
        {0, 72, 62, 255},      // 25 tourmaline
        {164, 9, 87, 255},     // 26 rubellite
        {30, 9, 188, 255},     // 27 indigo
        {52, 66, 6, 255},      // 28 peridot
        {177, 0, 51, 255},     // 29 garnet
        {7, 63, 77, 255},      // 30 midnight teal
    };
}

}  // namespace hx::palette
