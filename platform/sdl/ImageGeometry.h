#pragma once

#include "runtime/Math.h"

#include <SDL.h>

#include <vector>

namespace hx {
struct Material;
}

namespace hx::sdl {

// An image's rectangle on screen: its centre and the vectors from the centre
// to the middle of its right edge and of its top edge.
struct ImageFrame {
    SDL_FPoint centre;
    SDL_FPoint right;
    SDL_FPoint up;
    // u from the left edge (0) to the right (1), v from the top (0) to the bottom (1).
    SDL_FPoint At(float u, float v) const {
        float a = 2.0f * u - 1.0f;
        float b = 1.0f - 2.0f * v;
        return {centre.x + right.x * a + up.x * b, centre.y + right.y * a + up.y * b};
    }
};

// Triangles (appended to `verts` / `indices`, texture coordinates across the
// whole picture) of the part of an image that its fill amount shows.
// Horizontal: the left `fill` of it.
void HorizontalFill(const ImageFrame& f, float fill, SDL_Color color,
                    std::vector<SDL_Vertex>& verts, std::vector<int>& indices);
// Radial: clockwise from the top, `fill` of a full turn; `aspect` is the
// image's height over its width on screen.
void RadialFill(const ImageFrame& f, float fill, float aspect, SDL_Color color,
                std::vector<SDL_Vertex>& verts, std::vector<int>& indices);

// A light band that sweeps across an image, from the material's "_Light..."
// values (when it passes: ShinePass).
struct Shine {
    Color color;
    float power = 1.0f;
    float scale = 1.0f;   // band width, 1 = a quarter of the image
    float angle = 45.0f;  // degrees from the image's x axis
    float offset = 0.0f;  // shift along x, in image widths

    // False when the material asks for no shine.
    static bool From(const Material& m, Shine& out);
};
// The band's triangles `pass` of the way through a pass (0 to 1, as
// ShinePass gives it), for additive drawing over the image's own texture.
// `alpha` scales its strength.
void ShineBand(const ImageFrame& f, const Shine& s, float aspect, float pass, float alpha,
               std::vector<SDL_Vertex>& verts, std::vector<int>& indices);

}  // namespace hx::sdl
