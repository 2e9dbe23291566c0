/*
 * Gives the drawing code its small shared conversions and tests: colours to SDL's forms, sorting
 * data out of a component, boxes around points, and an order for pointers. The functions keep no
 * state; Extent alone gathers data, growing with each Add until Rect turns it into whole pixels.
 */
#pragma once

// Small helpers shared by the scene drawer's files.

#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace hx::sdl::draw {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr int kDotSize = 64;

// The casts are unchecked, so `kind` must match the component's real type. Any value outside 0 to
// 4 is taken as a TrailRenderer.
inline Sorting SortingOf(const Component& c, int kind) {
    switch (kind) {
        case 0:
            return static_cast<const SpriteRenderer&>(c).sorting;
        case 1:
            return static_cast<const TextRenderer&>(c).sorting;
        case 2:
            return static_cast<const Image&>(c).sorting;
        case 3:
            return static_cast<const ParticleSystem&>(c).sorting;
        case 4:
            return static_cast<const LineRenderer&>(c).sorting;
        default:
            return static_cast<const TrailRenderer&>(c).sorting;
    }
}

inline std::uint32_t Rgb(const Color& c) {
    Color32 k = c.To32();
    return std::uint32_t{k.r} << 16 | std::uint32_t{k.g} << 8 | k.b;
}

inline SDL_Color ToSdl(const Color& c) {
    Color32 k = c.To32();
    return {k.r, k.g, k.b, k.a};
}

inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

inline bool Upright(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a < 0.01f || a > 359.99f;
}

// Grows a box around screen points.
struct Extent {
    // Starts inside out, so the first point sets all four sides.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(float x, float y, float r = 0.0f) {
        x0 = std::min(x0, x - r);
        y0 = std::min(y0, y - r);
        x1 = std::max(x1, x + r);
        y1 = std::max(y1, y + r);
    }
    bool Empty() const { return x1 < x0; }
    // Rounds outwards to cover partly touched pixels: 1.2 to 3.1 gives x = 1 and width 3. Ask
    // Empty first, as the starting values don't fit an int.
    SDL_Rect Rect() const {
        int x = static_cast<int>(std::floor(x0));
        int y = static_cast<int>(std::floor(y0));
        return {x, y, static_cast<int>(std::ceil(x1)) - x, static_cast<int>(std::ceil(y1)) - y};
    }
};

// Whether `inner` lies wholly inside `outer` (an empty `outer` holds nothing).
inline bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.w > 0 && outer.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// std::less orders unrelated pointers consistently, which a plain < does not promise.
inline bool Before(const void* a, const void* b) {
    return std::less<const void*>{}(a, b);
}

}  // namespace hx::sdl::draw
