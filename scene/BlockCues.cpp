#include "scene/BlockCues.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hx::art {
namespace {

struct Spot {
    float x, y;
};

// Where the pieces of a count stand, as on a die, in units of the spacing
// (x to the right, y up).
std::vector<Spot> DieSpots(int count) {
    switch (count) {
        case 1:
            return {{0, 0}};
        case 2:
            return {{-1, 1}, {1, -1}};
        case 3:
            return {{-1, 1}, {0, 0}, {1, -1}};
        case 4:
            return {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        case 5:
            return {{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}};
        default:
            return {{-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}};
    }
}

float SegmentDist(float x, float y, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    const float t =
        len2 > 0.0f ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - ax - t * ex, y - ay - t * ey);
}

// Signed distance (pixels at the block's usual size, negative inside) from a
// piece of `shape` centred on the origin.
float PieceDist(CueShape shape, float x, float y) {
    switch (shape) {
        case CueShape::Dot:
            return std::hypot(x, y) - 15.0f;
        case CueShape::Bar:
            return SegmentDist(x, y, -12.5f, 0.0f, 12.5f, 0.0f) - 7.5f;
        case CueShape::Triangle: {
            // Point up, its middle on the origin, corners slightly rounded.
            const float k = 0.8660254f;
            return std::max({-y, y * 0.5f + x * k, y * 0.5f - x * k}) - 8.5f - 2.5f;
        }
        case CueShape::Ring:
            return std::fabs(std::hypot(x, y) - 12.0f) - 5.0f;
        case CueShape::Cross: {
            // Turned by 45 degrees, so that crosses stacked three high keep apart.
            constexpr float kArm = 9.5f;  // along each axis
            return std::min(SegmentDist(x, y, -kArm, -kArm, kArm, kArm),
                            SegmentDist(x, y, -kArm, kArm, kArm, -kArm)) -
                   5.5f;
        }
    }
    return 1e9f;
}

}  // namespace

CueMarks MarksOf(int value) {
    const int v = std::clamp(value, 1, kCueValues) - 1;
    return {static_cast<CueShape>(v / 6), v % 6 + 1};
}

SpriteRef BlockCue(int value, int w, int h) {
    if (value < 1 || value > kCueValues || w <= 0 || h <= 0) return nullptr;
    const CueMarks marks = MarksOf(value);
    Sprite s;
    s.name = "cue" + std::to_string(value);
    s.width = w;
    s.height = h;
    s.pixelsPerUnit = 100.0f;
    s.painter = [w, h, marks](std::vector<std::uint8_t>& rgba) {
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        // Drawn for a block 176 pixels wide and scaled with the picture.
        const float k = static_cast<float>(w) / 176.0f;
        constexpr float kSpaceX = 26.0f, kSpaceY = 34.0f;
        constexpr float kRim = 3.0f;  // the dark rim around each piece
        std::vector<Spot> spots = DieSpots(marks.count);
        for (Spot& p : spots) p = {p.x * kSpaceX, p.y * kSpaceY};
        for (int j = 0; j < h; ++j) {
            const float y = (static_cast<float>(h) * 0.5f - (static_cast<float>(j) + 0.5f)) / k;
            for (int i = 0; i < w; ++i) {
                const float x = (static_cast<float>(i) + 0.5f - static_cast<float>(w) * 0.5f) / k;
                float d = 1e9f;
                for (const Spot& p : spots)
                    d = std::min(d, PieceDist(marks.shape, x - p.x, y - p.y));
                const float dp = d * k;  // in the picture's own pixels
                const float cover = std::clamp(0.5f - dp, 0.0f, 1.0f);
                const float rim = std::clamp(1.0f - dp / (kRim * k + 0.5f), 0.0f, 1.0f) * 0.4f;
                if (cover <= 0.0f && rim <= 0.0f) continue;
                // White over a faint dark rim, as straight alpha.
                const float a = cover + rim * (1.0f - cover);
                const float v = a > 0.0f ? (cover + 0.08f * rim * (1.0f - cover)) / a : 0.0f;
                std::uint8_t* px =
                    &rgba[(static_cast<std::size_t>(j) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(i)) *
                          4];
                const auto byte = [](float f) {
                    return static_cast<std::uint8_t>(
                        std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
                };
                px[0] = px[1] = px[2] = byte(v);
                px[3] = byte(a);
            }
        }
    };
    return MakeSprite(std::move(s));
}

}  // namespace hx::art
