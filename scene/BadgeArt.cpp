#include "scene/BadgeArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hx::art {

SpriteRef StarPoint(int size, int point) {
    Sprite s;
    s.name = "starPoint" + std::to_string(point);
    s.width = size;
    s.height = size;
    s.pixelsPerUnit = 100.0f;
    s.painter = [size, point](std::vector<std::uint8_t>& rgba) {
        rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
        const float outer = static_cast<float>(size) * 0.5f - 1.5f;
        const float inner = outer * 0.5f;  // chunky, so that each point reads on its own
        const float gap = std::max(1.0f, static_cast<float>(size) * 0.02f);
        // The point turned upright: its tip straight up, its inner corners
        // 36 degrees either side.
        const float turn = 1.2566371f * static_cast<float>(point);  // 72 degrees a point
        const float ct = std::cos(turn), st = std::sin(turn);
        const float k36 = 0.6283185f;
        const float ix = inner * std::sin(k36), iy = inner * std::cos(k36);
        struct P {
            float x, y;
        };
        const P tip{0.0f, outer}, left{-ix, iy}, right{ix, iy}, mid{0.0f, 0.0f};
        // Signed distance to the edge a->b, negative on its left: inside, going round
        // anticlockwise.
        auto edge = [](float x, float y, P a, P b) {
            const float ex = b.x - a.x, ey = b.y - a.y;
            return ((x - a.x) * ey - (y - a.y) * ex) / std::hypot(ex, ey);
        };
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                const float px = static_cast<float>(i) + 0.5f - static_cast<float>(size) * 0.5f;
                const float py = static_cast<float>(size) * 0.5f - (static_cast<float>(j) + 0.5f);
                // Into the upright point's space (a clockwise turn undone).
                const float x = px * ct - py * st;
                const float y = px * st + py * ct;
                const float d = std::max({edge(x, y, mid, right), edge(x, y, right, tip),
                                          edge(x, y, tip, left), edge(x, y, left, mid)}) +
                                gap * 0.5f;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                // Two facets meeting along the ridge from the middle to the tip,
                // lit from the upper left of the whole star.
                const float facet = x < 0.0f ? 1.0f : 0.78f;
                const float lift = 0.06f * std::clamp(py / outer, -1.0f, 1.0f);
                const float v = std::clamp(facet + lift - 0.04f, 0.0f, 1.0f);
                std::uint8_t* o =
                    &rgba[(static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
                           static_cast<std::size_t>(i)) *
                          4];
                o[0] = o[1] = o[2] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
                o[3] = static_cast<std::uint8_t>(std::lround(cover * 255.0f));
            }
        }
    };
    return MakeSprite(std::move(s));
}

}  // namespace hx::art
