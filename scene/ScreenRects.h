#pragma once

#include "runtime/Object.h"

#include <optional>
#include <string>

namespace hx {

class Scene;
struct MainSceneRefs;

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const ScreenRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool Inside(float width, float height) const {
        return x >= -0.5f && y >= -0.5f && x + w <= width + 0.5f && y + h <= height + 0.5f;
    }
};

// Roughly how wide a line of the game's bold font is, in units of its height.
float TextWidthPerEm(const std::string& text);

// A rectangle in world units.
struct WorldRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where `o` and everything shown below it is drawn now (sprites, texts,
// images, buttons), through the main camera; none when nothing of it shows.
std::optional<ScreenRect> RectOnScreen(const Scene& s, const GameObject& o);
// The same in world units.
std::optional<WorldRect> RectInWorld(const GameObject& o);

// Whether a control can take a tap now: shown, answering, on screen, not
// under another control (a dialog, the pause dim), and the scene taking taps
// on its controls at all (not while the strike is chosen).
bool Pressable(const Scene& s, const GameObject& o);

// One line of JSON: the view's size, the board, the preview row, every cell,
// every control shown now (by its pressing name or its role) and every
// floating score text shown now.
std::string LayoutJson(const Scene& s, const MainSceneRefs& refs);

}  // namespace hx
