#include "scene/Art.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

namespace hx::art {
namespace {

constexpr float kPpu = 100.0f;

// Coverage of a signed distance (pixels, negative inside) with one pixel of
// antialiasing.
float Cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance to a flat-topped regular hexagon of circumradius r
// (scaled vertically by `squash`).
float HexDist(float x, float y, float r, float squash) {
    y /= squash;
    const float k = 0.8660254f;  // sqrt(3)/2
    x = std::fabs(x);
    y = std::fabs(y);
    // Flat top/bottom: the apothem along y is r*k; vertices at (+-r, 0).
    float d1 = y - r * k;
    float d2 = (x * k + y * 0.5f) - r * k;
    return std::max(d1, d2) * squash;
}

float RoundRectDist(float x, float y, float hw, float hh, float rad) {
    float qx = std::fabs(x) - (hw - rad);
    float qy = std::fabs(y) - (hh - rad);
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

// std::lround(v) for v in [0, 255] (checked for every float there), without
// a call into the C library for each channel: v + 0.5 is exact in double,
// and truncation rounds it down as it is not negative.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

// One pixel of a picture as straight-alpha bytes: `c` (grey or colour, and
// alpha) laid over nothing, premultiplied and divided back as a canvas of
// floats would hold and store it, float for float.
void StoreCoat(const float c[4], std::uint8_t* d) {
    const float a = std::clamp(c[3], 0.0f, 1.0f);
    float q[4];
    for (int k = 0; k < 3; ++k) q[k] = c[k] * a + 0.0f * (1.0f - a);
    q[3] = a + 0.0f * (1.0f - a);
    for (int k = 0; k < 3; ++k) {
        const float v = q[3] > 0.0f ? q[k] / q[3] : 0.0f;
        d[k] = Byte(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    }
    d[3] = Byte(std::clamp(q[3], 0.0f, 1.0f) * 255.0f);
}

// A picture being painted, straight into its straight-alpha bytes. Every
// picture here is one coat: one Paint.
struct Canvas {
    int w, h;
    std::vector<std::uint8_t>& rgba;
    bool painted = false;

    // Paints `shade(x, y) -> (grey or colour, alpha)` over the clear canvas;
    // x, y from the centre, y up.
    void Paint(const std::function<void(float x, float y, float rgba[4])>& shade) {
        PaintWithPlain([](float, float) { return false; }, [](float) { return 0.0f; }, shade);
    }

    // As Paint, but a pixel where `plain(x, y)` holds is an opaque grey
    // `grey(y)` without a call of `shade` (which must give just that there):
    // a large picture that is mostly plain is painted for the price of its
    // edges.
    template <class Plain, class Grey>
    void PaintWithPlain(Plain plain, Grey grey,
                        const std::function<void(float x, float y, float rgba[4])>& shade) {
        assert(!painted && "a picture is painted in one coat");
        painted = true;
        for (int j = 0; j < h; ++j) {
            const float y = static_cast<float>(h) * 0.5f - (static_cast<float>(j) + 0.5f);
            const std::uint8_t g = Byte(std::clamp(grey(y), 0.0f, 1.0f) * 255.0f);
            std::uint8_t* row =
                &rgba[static_cast<std::size_t>(j) * static_cast<std::size_t>(w) * 4];
            for (int i = 0; i < w; ++i) {
                const float x = static_cast<float>(i) + 0.5f - static_cast<float>(w) * 0.5f;
                std::uint8_t* d = row + static_cast<std::size_t>(i) * 4;
                if (plain(x, y)) {
                    d[0] = d[1] = d[2] = g;
                    d[3] = 255;
                    continue;
                }
                float c[4] = {0, 0, 0, 0};
                shade(x, y, c);
                StoreCoat(c, d);
            }
        }
    }
};

// A `w` x `h` sprite whose pixels `draw` paints on a fresh canvas the first
// time they are asked for (see Sprite::Pixels); `draw` must keep what it
// needs by value.
SpriteRef PaintLater(const std::string& name, int w, int h, std::function<void(Canvas&)> draw) {
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.pixelsPerUnit = kPpu;
    s.painter = [w, h, draw = std::move(draw)](std::vector<std::uint8_t>& rgba) {
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        Canvas cv{w, h, rgba};
        draw(cv);
    };
    return MakeSprite(std::move(s));
}

void Set(float c[4], float v, float a) {
    c[0] = c[1] = c[2] = v;
    c[3] = a;
}

}  // namespace

SpriteRef HexCell(int w, int h) {
    return PaintLater("cell", w, h, [=](Canvas& cv) {
        const float r = static_cast<float>(w) * 0.5f - 2.0f;
        const float squash = (static_cast<float>(h) - 4.0f) / (2.0f * r * 0.8660254f);
        cv.Paint([&](float x, float y, float c[4]) {
            float d = HexDist(x, y, r, squash);
            float cover = Cover(d);
            if (cover <= 0.0f) return;
            // Inset surface: darker top rim, lighter bottom rim (a shallow well).
            float depth = std::clamp(-d / (r * 0.16f), 0.0f, 1.0f);
            float rim = 1.0f - depth;
            float light = 0.80f + 0.10f * (y / r);
            float v = light - rim * 0.18f * (y > 0 ? 1.0f : -0.6f);
            Set(c, std::clamp(v, 0.0f, 1.0f), cover);
        });
    });
}

SpriteRef HexBlock(int w, int h) {
    return PaintLater("block", w, h, [=](Canvas& cv) {
        const float r = static_cast<float>(w) * 0.5f - 3.0f;
        const float squash = (static_cast<float>(h) - 6.0f) / (2.0f * r * 0.8660254f);
        cv.Paint([&](float x, float y, float c[4]) {
            // Soft drop shadow below the piece.
            float ds = HexDist(x, y + 4.0f, r, squash);
            float shadow = std::clamp(0.5f - ds / 5.0f, 0.0f, 1.0f) * 0.35f;
            float d = HexDist(x, y, r, squash);
            float cover = Cover(d);
            if (cover <= 0.0f) {
                c[0] = c[1] = c[2] = 0.0f;
                c[3] = shadow;
                return;
            }
            float edge = std::clamp(-d / (r * 0.14f), 0.0f, 1.0f);
            float v = 0.86f + 0.10f * (y / r);  // light from above
            v -= (1.0f - edge) * 0.22f * (y < 0 ? 1.0f : 0.3f);
            float gloss = std::clamp(
                1.0f - std::hypot(x / (r * 0.7f), (y - r * 0.45f) / (r * 0.32f)), 0.0f, 1.0f);
            v = v + gloss * 0.14f;
            Set(c, std::clamp(v, 0.0f, 1.0f), std::max(cover, shadow));
        });
    });
}

SpriteRef HexRing(int w, int h) {
    return PaintLater("ring", w, h, [=](Canvas& cv) {
        const float r = static_cast<float>(w) * 0.5f - 3.0f;
        const float squash = (static_cast<float>(h) - 6.0f) / (2.0f * r * 0.8660254f);
        cv.Paint([&](float x, float y, float c[4]) {
            float d = std::fabs(HexDist(x, y, r - 4.0f, squash));
            float a = std::clamp(1.0f - d / 6.0f, 0.0f, 1.0f);
            Set(c, 1.0f, a * a);
        });
    });
}

SpriteRef HexHalo(int w, int h, int inner, int innerH, float inside) {
    return PaintLater("halo", w, h, [=](Canvas& cv) {
        // The same outline as HexBlock at `inner` x `innerH`.
        const float r = static_cast<float>(inner) * 0.5f - 3.0f;
        const float squash = (static_cast<float>(innerH) - 6.0f) / (2.0f * r * 0.8660254f);
        const float margin = std::max(1.0f, (static_cast<float>(w - inner)) * 0.5f - 1.0f);
        cv.Paint([&](float x, float y, float c[4]) {
            float d = HexDist(x, y, r, squash);
            if (d >= 0.0f) {
                float a = std::clamp(1.0f - d / margin, 0.0f, 1.0f);
                Set(c, 1.0f, a * std::sqrt(a) * (w > inner ? 1.0f : 0.0f));
            } else {
                float a = std::clamp(1.0f + d / std::max(inside, 1.0f), 0.0f, 1.0f);
                Set(c, 1.0f, a * a);
            }
        });
    });
}

SpriteRef HexShadow(int w, int h) {
    return PaintLater("shadow", w, h, [=](Canvas& cv) {
        const float blur = static_cast<float>(w) * 0.08f;
        const float r = static_cast<float>(w) * 0.5f - blur;
        const float squash = (static_cast<float>(h) - 2.0f * blur) / (2.0f * r * 0.8660254f);
        cv.Paint([&](float x, float y, float c[4]) {
            float d = HexDist(x, y, r - blur, squash);
            float a = std::clamp(1.0f - (d + blur) / (2.0f * blur), 0.0f, 1.0f);
            c[0] = c[1] = c[2] = 0.0f;
            c[3] = a * a * (3.0f - 2.0f * a);
        });
    });
}

SpriteRef Cross(int size) {
    return PaintLater("cross", size, size, [=](Canvas& cv) {
        const float arm = static_cast<float>(size) * 0.5f - 2.0f;
        const float half = static_cast<float>(size) * 0.11f;
        // Distance to the segment from -e to e along the unit direction (ux, uy).
        auto bar = [&](float x, float y, float ux, float uy) {
            float t = std::clamp(x * ux + y * uy, -(arm - half), arm - half);
            return std::hypot(x - t * ux, y - t * uy) - half;
        };
        cv.Paint([&](float x, float y, float c[4]) {
            const float k = 0.70710678f;
            float d = std::min(bar(x, y, k, k), bar(x, y, k, -k));
            Set(c, 1.0f, Cover(d));
        });
    });
}

SpriteRef Dot(int size) {
    return PaintLater("dot", size, size, [=](Canvas& cv) {
        float r = static_cast<float>(size) * 0.5f;
        cv.Paint([&](float x, float y, float c[4]) {
            float d = std::hypot(x, y) / r;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            Set(c, 1.0f, a * a * (3.0f - 2.0f * a));
        });
    });
}

SpriteRef Panel(int w, int h, int radius) {
    const float hw = static_cast<float>(w) * 0.5f - 2.0f;
    const float hh = static_cast<float>(h) * 0.5f - 2.0f;
    const float rad = static_cast<float>(radius);
    // The border and the antialiased rim lie within 5.5 pixels of the edge.
    // In the cross between the corners, kept 6 pixels from the edge, a pixel
    // is the plain face (for a radius clear of that): opaque, its grey set by
    // the height alone. Only the rim and the corners are shaded.
    constexpr float kRim = 6.0f;
    const bool plainMiddle = rad >= kRim;
    return PaintLater("panel", w, h, [=](Canvas& cv) {
        cv.PaintWithPlain(
            [=](float x, float y) {
                const float ax = std::fabs(x), ay = std::fabs(y);
                return plainMiddle &&
                       ((ax <= hw - rad && ay <= hh - kRim) || (ay <= hh - rad && ax <= hw - kRim));
            },
            [=](float y) { return 0.92f + 0.06f * (y / hh); },
            [=](float x, float y, float c[4]) {
                float d = RoundRectDist(x, y, hw, hh, rad);
                float cover = Cover(d);
                if (cover <= 0.0f) return;
                float border = std::clamp(1.0f - std::fabs(d + 3.0f) / 2.5f, 0.0f, 1.0f);
                float v = 0.92f + 0.06f * (y / hh);
                v = v * (1.0f - border) + 1.0f * border;
                Set(c, v, cover);
            });
    });
}

SpriteRef Flat(int size) {
    return PaintLater("flat", size, size, [](Canvas& cv) {
        cv.Paint([](float, float, float c[4]) { Set(c, 1.0f, 1.0f); });
    });
}

SpriteRef RoundButton(int size) {
    return PaintLater("button", size, size, [=](Canvas& cv) {
        float r = static_cast<float>(size) * 0.5f - 3.0f;
        cv.Paint([&](float x, float y, float c[4]) {
            float ds = std::hypot(x, y + 3.0f) - r;
            float shadow = std::clamp(0.5f - ds / 4.0f, 0.0f, 1.0f) * 0.3f;
            float d = std::hypot(x, y) - r;
            float cover = Cover(d);
            float v = 0.9f + 0.1f * (y / r) -
                      std::clamp((d + r * 0.15f) / (r * 0.15f), 0.0f, 1.0f) * 0.15f;
            if (cover <= 0.0f) {
                c[3] = shadow;
                return;
            }
            Set(c, std::clamp(v, 0.0f, 1.0f), std::max(cover, shadow));
        });
    });
}

SpriteRef Icon(const std::string& name, int size) {
    return PaintLater("icon-" + name, size, size, [=](Canvas& cv) {
        const float s = static_cast<float>(size) / 100.0f;  // icons drawn on a 100-unit grid
        cv.Paint([&](float x, float y, float c[4]) {
            float ux = x / s;
            float uy = y / s;
            float d = 1e9f;
            auto box = [&](float cx, float cy, float hw, float hh, float rr) {
                d = std::min(d, RoundRectDist(ux - cx, uy - cy, hw, hh, rr));
            };
            auto tri = [&](float ax, float ay, float bx, float by, float cx, float cy) {
                // Signed distance to a triangle (approximate: max of edge distances).
                auto edge = [&](float px0, float py0, float px1, float py1) {
                    float ex = px1 - px0, ey = py1 - py0;
                    float len = std::hypot(ex, ey);
                    return ((ux - px0) * ey - (uy - py0) * ex) / len;
                };
                // Inside means on the same side of all three edges, whichever
                // way round the corners are given.
                float e1 = edge(ax, ay, bx, by);
                float e2 = edge(bx, by, cx, cy);
                float e3 = edge(cx, cy, ax, ay);
                d = std::min(d, std::min(std::max({e1, e2, e3}), std::max({-e1, -e2, -e3})));
            };
            auto ring = [&](float cx, float cy, float rad, float width) {
                d = std::min(d, std::fabs(std::hypot(ux - cx, uy - cy) - rad) - width);
            };
            if (name == "pause") {
                box(-13, 0, 8, 26, 3);
                box(13, 0, 8, 26, 3);
            } else if (name == "play") {
                tri(-16, 26, 26, 0, -16, -26);
            } else if (name == "sound" || name == "mute") {
                box(-22, 0, 9, 11, 2);
                tri(-20, 11, 2, 28, 2, -28);
                if (name == "sound") {
                    float a = std::atan2(uy, ux - 4);
                    if (std::fabs(a) < 0.8f) {
                        d = std::min(d, std::fabs(std::hypot(ux - 4, uy) - 18) - 3.5f);
                        d = std::min(d, std::fabs(std::hypot(ux - 4, uy) - 30) - 3.5f);
                    }
                } else {
                    float l1 = std::fabs((ux - 22) + (uy)) / 1.4142f - 4;
                    float l2 = std::fabs((ux - 22) - (uy)) / 1.4142f - 4;
                    if (std::fabs(ux - 22) < 14 && std::fabs(uy) < 14) d = std::min({d, l1, l2});
                }
            } else if (name == "music" || name == "nomusic") {
                box(-10, -22, 11, 8, 7);
                box(18, -16, 11, 8, 7);
                box(-1, 4, 3, 26, 1);
                box(27, 10, 3, 26, 1);
                box(13, 28, 17, 5, 2);
                if (name == "nomusic") {
                    float l = std::fabs(ux + uy) / 1.4142f - 4;
                    if (std::fabs(ux) < 36 && std::fabs(uy) < 36) d = std::min(d, l);
                }
            } else if (name == "undo") {
                // A U-turn arrow: from its head on the left over the top,
                // round the right-hand side and back along the bottom.
                const float a = std::atan2(uy - 2, ux - 6);
                if (std::fabs(a) < 1.5708f) ring(6, 2, 17, 5);
                box(-4, 19, 10, 5, 1);
                box(-3, -15, 9, 5, 1);
                tri(-30, 19, -12, 35, -12, 3);
            } else if (name == "daily") {
                // A calendar leaf: its frame, its head, two rings and today's square.
                d = std::min(d, std::fabs(RoundRectDist(ux, uy + 4, 30, 26, 6)) - 3.5f);
                box(0, 14, 30, 8, 3);
                box(-14, 27, 3.5f, 8, 2);
                box(14, 27, 3.5f, 8, 2);
                box(10, -12, 7, 7, 2);
            } else if (name == "vibrate" || name == "novibrate") {
                // A phone between the marks of its shaking.
                d = std::min(d, std::fabs(RoundRectDist(ux, uy, 13, 25, 5)) - 3.5f);
                box(0, -17, 4, 2.5f, 1.5f);
                if (name == "vibrate") {
                    for (float side : {-1.0f, 1.0f}) {
                        box(side * 25, 0, 3, 13, 2);
                        box(side * 35, 0, 3, 8, 2);
                    }
                } else {
                    float l = std::fabs(ux + uy) / 1.4142f - 4;
                    if (std::fabs(ux) < 36 && std::fabs(uy) < 36) d = std::min(d, l);
                }
            } else if (name == "renew") {
                float a = std::atan2(uy, ux);
                if (a > -2.3f) ring(0, 0, 24, 5);
                tri(-34, -2, -10, -2, -22, -22);
            } else if (name == "chart") {
                // Three bars rising to the right on a base line.
                box(-20, -12, 7, 16, 2);
                box(0, -4, 7, 24, 2);
                box(20, 6, 7, 34, 2);
                box(0, -32, 32, 3, 1.5f);
            }
            Set(c, 1.0f, Cover(d * s));
        });
    });
}

SpriteRef Shard(int size) {
    return PaintLater("shard", size, size, [=](Canvas& cv) {
        float r = static_cast<float>(size) * 0.5f - 1.0f;
        cv.Paint([&](float x, float y, float c[4]) {
            float d = std::max({-y - r * 0.5f, (x * 0.866f + y * 0.5f) - r * 0.5f,
                                (-x * 0.866f + y * 0.5f) - r * 0.5f});
            Set(c, 1.0f, Cover(d));
        });
    });
}

SpriteRef Text(const std::string& name, const std::string& text, float height) {
    Sprite s;
    s.name = name;
    s.text = text;
    s.textHeight = height;
    s.pixelsPerUnit = kPpu;
    // A nominal box for bounds: glyphs are about 0.6 of the height wide.
    s.width =
        static_cast<int>(std::lround(height * kPpu * 0.62f * static_cast<float>(text.size())));
    s.height = static_cast<int>(std::lround(height * kPpu));
    return MakeSprite(std::move(s));
}

// ---- level badge and gems ---------------------------------------------------

namespace {

// Signed distance to a five-pointed star of outer radius `r`, point up;
// `rf` is the inner radius as a fraction of the outer one.
float StarDist(float x, float y, float r, float rf) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    x = std::fabs(x);
    float d1 = std::max(k1x * x + k1y * y, 0.0f) * 2.0f;
    x -= d1 * k1x;
    y -= d1 * k1y;
    float d2 = std::max(k2x * x + k2y * y, 0.0f) * 2.0f;
    x -= d2 * k2x;
    y -= d2 * k2y;
    x = std::fabs(x);
    y -= r;
    const float bax = rf * -k1y, bay = rf * k1x - 1.0f;
    const float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
    const float dx = x - bax * h, dy = y - bay * h;
    const float side = y * bax - x * bay;
    return std::hypot(dx, dy) * (side < 0.0f ? -1.0f : 1.0f);
}

// Distance from (x, y) to the segment a-b.
float SegmentDist(float x, float y, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    const float t =
        len2 > 0.0f ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (ax + ex * t), y - (ay + ey * t));
}

}  // namespace

SpriteRef Star(int size) {
    return PaintLater("star", size, size, [=](Canvas& cv) {
        const float r = static_cast<float>(size) * 0.5f - 2.0f;
        const float round = static_cast<float>(size) * 0.03f;
        cv.Paint([&](float x, float y, float c[4]) {
            // The star's centre sits a little low so that it looks centred.
            const float d = StarDist(x, y + r * 0.06f, r - round, 0.47f) - round;
            const float cover = Cover(d);
            if (cover <= 0.0f) return;
            // Lit from the top left, with a faint crease towards the tips.
            const float depth = std::clamp(-d / (r * 0.18f), 0.0f, 1.0f);
            float v = 0.86f + 0.12f * ((y - x * 0.4f) / r) + 0.08f * depth;
            Set(c, std::clamp(v, 0.0f, 1.0f), cover);
        });
    });
}

SpriteRef RingBand(int size, int band, bool upperHalf) {
    return PaintLater(upperHalf ? "ring-band-upper" : "ring-band", size, size, [=](Canvas& cv) {
        const float outer = static_cast<float>(size) * 0.5f - 1.0f;
        const float mid = outer - static_cast<float>(band) * 0.5f;
        cv.Paint([&](float x, float y, float c[4]) {
            float d = std::fabs(std::hypot(x, y) - mid) - static_cast<float>(band) * 0.5f;
            if (upperHalf) d = std::max(d, -y);
            const float cover = Cover(d);
            if (cover <= 0.0f) return;
            Set(c, 1.0f, cover);
        });
    });
}

SpriteRef Medal(int size) {
    return PaintLater("medal", size, size, [=](Canvas& cv) {
        const float r = static_cast<float>(size) * 0.5f - 2.0f;
        cv.Paint([&](float x, float y, float c[4]) {
            const float dist = std::hypot(x, y);
            const float cover = Cover(dist - r);
            if (cover <= 0.0f) return;
            const float rim = r * 0.16f;
            float v;
            if (dist > r - rim) {
                // The rim: rounded, lit from above.
                const float u = (dist - (r - rim)) / rim;
                v = 0.78f + 0.16f * (y / r) + 0.1f * std::sin(3.14159265f * u);
            } else {
                // The face: a soft dome with a groove just inside the rim.
                const float groove = std::clamp(
                    1.0f - std::fabs(dist - (r - rim * 1.4f)) / (rim * 0.35f), 0.0f, 1.0f);
                v = 0.93f + 0.07f * (y / r) - 0.05f * (dist / r) - 0.12f * groove;
            }
            Set(c, std::clamp(v, 0.0f, 1.0f), cover);
        });
    });
}

SpriteRef Bolt(int size, unsigned seed) {
    return PaintLater("bolt-" + std::to_string(seed), size, size, [=](Canvas& cv) {
        const float half = static_cast<float>(size) * 0.5f;
        const float base = half * 0.78f;
        // The arc: points round the circle, each pushed in or out at random.
        std::uint32_t state = seed * 2654435761u + 12345u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        constexpr int kPoints = 30;
        std::vector<float> px(kPoints + 1), py(kPoints + 1);
        for (int k = 0; k <= kPoints; ++k) {
            const float a = 6.2831853f * static_cast<float>(k % kPoints) / kPoints;
            const float rad = base + (next() - 0.5f) * half * 0.22f;
            px[static_cast<std::size_t>(k)] = std::cos(a) * rad;
            py[static_cast<std::size_t>(k)] = std::sin(a) * rad;
        }
        px[kPoints] = px[0];
        py[kPoints] = py[0];
        const float core = static_cast<float>(size) * 0.008f + 0.6f;
        const float glow = static_cast<float>(size) * 0.035f;
        cv.Paint([&](float x, float y, float c[4]) {
            float d = 1e9f;
            for (int k = 0; k < kPoints; ++k) {
                const auto i = static_cast<std::size_t>(k);
                d = std::min(d, SegmentDist(x, y, px[i], py[i], px[i + 1], py[i + 1]));
            }
            const float a = std::max(Cover(d - core), 0.55f * std::exp(-(d * d) / (glow * glow)));
            if (a <= 0.0f) return;
            Set(c, 1.0f, a);
        });
    });
}

SpriteRef Gleam(int w, int h) {
    return PaintLater("gleam", w, h, [=](Canvas& cv) {
        const float hw = static_cast<float>(w) * 0.5f;
        const float hh = static_cast<float>(h) * 0.5f;
        cv.Paint([&](float x, float y, float c[4]) {
            // Soft across and fading towards both ends.
            const float across = x / (hw * 0.55f);
            const float along = y / hh;
            const float a =
                std::exp(-across * across * 2.0f) * std::clamp(1.0f - along * along, 0.0f, 1.0f);
            if (a <= 0.002f) return;
            Set(c, 1.0f, a);
        });
    });
}

SpriteRef Gem(int size) {
    return PaintLater("gem", size, size, [=](Canvas& cv) {
        const float s = static_cast<float>(size) / 100.0f;  // drawn on a 100-unit grid
        // Outline: table corners, girdle corners, the point at the bottom.
        const float tx = 22, ty = 30, gx = 46, gy = 10, by = -42;
        cv.Paint([&](float x, float y, float c[4]) {
            const float ux = x / s, uy = y / s;
            const float ax = std::fabs(ux);
            // Convex outline as the largest of its edges' signed distances.
            auto edge = [&](float x0, float y0, float x1, float y1) {
                const float ex = x1 - x0, ey = y1 - y0;
                return ((ax - x0) * ey - (uy - y0) * ex) / std::hypot(ex, ey);
            };
            const float d = std::max({uy - ty, edge(gx, gy, tx, ty), edge(0, by, gx, gy)});
            const float cover = Cover(d * s);
            if (cover <= 0.0f) return;
            float v;
            if (uy >= gy) {
                // Crown: the table in the middle, bevels beside it.
                v = ax < tx * (uy - gy) / (ty - gy) + (1.0f - (uy - gy) / (ty - gy)) * 10.0f ? 0.98f
                                                                                             : 0.8f;
                if (ux < 0.0f && v < 0.9f) v = 0.88f;
            } else {
                // Pavilion: facets meeting at the point.
                const float k = ax / (gx * (uy - by) / (gy - by) + 1e-3f);
                v = k < 0.45f ? 0.74f : 0.9f;
                if (ux > 0.0f) v -= 0.14f;
            }
            if (std::fabs(uy - gy) < 1.2f) v = 1.0f;  // the girdle catches the light
            Set(c, v, cover);
        });
    });
}

// ---- electric-pole strike -----------------------------------------------------

SpriteRef ChargePole(int w, int h) {
    return PaintLater("chargePole", w, h, [=](Canvas& cv) {
        // Drawn on a 64 x 150 grid, scaled to the picture.
        const float sx = static_cast<float>(w) / 64.0f;
        const float sy = static_cast<float>(h) / 150.0f;
        const float s = std::min(sx, sy);
        cv.Paint([&](float x, float y, float c[4]) {
            const float ux = x / sx, uy = y / sy;
            // Mast, tapering upwards.
            const float t = std::clamp((uy + 60.0f) / 94.0f, 0.0f, 1.0f);
            const float half = 6.5f - 2.5f * t;
            float d = std::max(std::fabs(ux) - half, std::fabs(uy + 13.0f) - 47.0f);
            // Insulator rings.
            for (float ry : {20.0f, 4.0f, -12.0f}) {
                d = std::min(d, RoundRectDist(ux, uy - ry, 13.0f - 0.08f * ry, 3.6f, 3.0f));
            }
            // Foot.
            d = std::min(d, RoundRectDist(ux, uy + 64.0f, 20.0f, 7.0f, 4.0f));
            // Orb on top.
            const float orb = std::hypot(ux, uy - 50.0f) - 17.0f;
            const float body = std::min(d, orb);
            const float cover = Cover(body * s);
            if (cover <= 0.0f) return;
            float v = 0.78f + 0.12f * std::clamp(-ux / 14.0f, -1.0f, 1.0f);  // lit from the left
            if (orb <= d) {
                const float gloss =
                    std::clamp(1.0f - std::hypot(ux + 6.0f, uy - 56.0f) / 9.0f, 0.0f, 1.0f);
                v = 0.86f + 0.14f * gloss;
            }
            const float rim = std::clamp(1.0f + body / 2.5f, 0.0f, 1.0f);  // darker outline
            Set(c, std::clamp(v - 0.22f * rim, 0.0f, 1.0f), cover);
        });
    });
}

SpriteRef Beam(int w, int h) {
    return PaintLater("beam", w, h, [=](Canvas& cv) {
        const float hw = static_cast<float>(w) * 0.5f;
        const float hh = static_cast<float>(h) * 0.5f;
        // A fixed zigzag: the bolt's x at evenly spaced heights, ends on the axis.
        static const float kZig[] = {0.0f,  0.42f,  -0.30f, 0.55f,  -0.48f,
                                     0.20f, -0.56f, 0.38f,  -0.22f, 0.0f};
        constexpr int kN = static_cast<int>(sizeof kZig / sizeof kZig[0]) - 1;
        cv.Paint([&](float x, float y, float c[4]) {
            const float f = std::clamp((y + hh) / (2.0f * hh), 0.0f, 1.0f) * static_cast<float>(kN);
            // Distance to the bolt: the segments around this height.
            float d = 1e9f;
            const int k0 = std::clamp(static_cast<int>(f) - 1, 0, kN - 1);
            for (int k = k0; k <= std::min(k0 + 2, kN - 1); ++k) {
                const float ax = kZig[k] * hw * 0.6f,
                            ay = -hh + 2.0f * hh * static_cast<float>(k) / kN;
                const float bx = kZig[k + 1] * hw * 0.6f,
                            by = -hh + 2.0f * hh * static_cast<float>(k + 1) / kN;
                const float ex = bx - ax, ey = by - ay;
                const float t =
                    std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                d = std::min(d, std::hypot(x - ax - t * ex, y - ay - t * ey));
            }
            const float core = Cover(d - hw * 0.07f);
            const float u = x / hw;
            const float glow = std::min(0.8f, std::exp(-(d * d) / (hw * hw * 0.05f)) * 0.55f +
                                                  std::exp(-(u * u) / 0.12f) * 0.3f);
            const float end = std::clamp((hh - std::fabs(y)) / (hh * 0.06f), 0.0f, 1.0f);
            // A white core in a pale blue glow.
            const float a = std::min(1.0f, core + glow * (1.0f - core));
            const float k = a > 0.0f ? core / a : 0.0f;
            c[0] = 0.6f + 0.4f * k;
            c[1] = 0.88f + 0.12f * k;
            c[2] = 1.0f;
            c[3] = a * end;
        });
    });
}

SpriteRef Reticle(int size) {
    return PaintLater("reticle", size, size, [=](Canvas& cv) {
        const float r = static_cast<float>(size) * 0.5f;
        cv.Paint([&](float x, float y, float c[4]) {
            const float dist = std::hypot(x, y);
            const float ring = std::fabs(dist - r * 0.78f) - r * 0.045f;
            // Ticks on the four axes, from inside the ring towards the middle.
            const float ax = std::fabs(x), ay = std::fabs(y);
            const float tickH = std::max(ay - r * 0.035f, std::fabs(ax - r * 0.62f) - r * 0.1f);
            const float tickV = std::max(ax - r * 0.035f, std::fabs(ay - r * 0.62f) - r * 0.1f);
            const float d = std::min({ring, tickH, tickV});
            const float line = Cover(d);
            const float disc = dist < r * 0.78f ? 0.1f : 0.0f;
            const float glow =
                std::exp(-std::pow(dist - r * 0.78f, 2.0f) / (r * r * 0.006f)) * 0.35f;
            Set(c, 1.0f, std::min(1.0f, line + std::max(disc, glow)));
        });
    });
}

// ---- energy gauge -------------------------------------------------------------

namespace {

// Signed distance to an upright capsule of radius r whose round ends are
// centred hh - r above and below the middle.
float CapsuleDist(float x, float y, float r, float hh) {
    const float q = std::max(std::fabs(y) - (hh - r), 0.0f);
    return std::hypot(x, q) - r;
}

// Signed distance to a simple polygon (negative inside).
float PolygonDist(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    float d = 1e9f;
    bool inside = false;
    const std::size_t n = pts.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto [ax, ay] = pts[j];
        const auto [bx, by] = pts[i];
        const float ex = bx - ax, ey = by - ay;
        const float len2 = ex * ex + ey * ey;
        const float t =
            len2 > 0.0f ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f) : 0.0f;
        d = std::min(d, std::hypot(x - ax - t * ex, y - ay - t * ey));
        if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
    }
    return inside ? -d : d;
}

}  // namespace

SpriteRef EnergyTube(int w, int h, TubePart part) {
    const char* names[] = {"tube-back", "tube-glass", "tube-glow"};
    return PaintLater(names[static_cast<int>(part)], w, h, [=](Canvas& cv) {
        const float margin = part == TubePart::Glow ? static_cast<float>(w) * 0.22f : 1.5f;
        const float r = static_cast<float>(w) * 0.5f - margin;
        const float hh = static_cast<float>(h) * 0.5f - margin;
        const float rim = std::max(2.0f, r * 0.16f);
        cv.Paint([&](float x, float y, float c[4]) {
            const float d = CapsuleDist(x, y, r, hh);
            const float border =
                std::clamp(1.0f - std::fabs(d + rim * 0.5f) / (rim * 0.5f), 0.0f, 1.0f);
            switch (part) {
                case TubePart::Back: {
                    const float cover = Cover(d);
                    if (cover <= 0.0f) return;
                    // A dark well, a little lighter towards its left wall.
                    float v = 0.20f - 0.06f * (x / r);
                    v = v * (1.0f - border) + 0.95f * border;
                    Set(c, std::clamp(v, 0.0f, 1.0f), cover);
                    break;
                }
                case TubePart::Glass: {
                    const float gx = (x + r * 0.42f) / (r * 0.16f);
                    const float gy = std::clamp(
                        1.0f - (std::fabs(y) - (hh - r * 1.6f)) / (r * 0.8f), 0.0f, 1.0f);
                    const float gloss = std::clamp(1.0f - gx * gx, 0.0f, 1.0f) * gy * 0.34f;
                    Set(c, 1.0f, std::max(border * Cover(d), d < 0.0f ? gloss : 0.0f));
                    break;
                }
                case TubePart::Glow: {
                    const float a = d <= 0.0f ? 1.0f : std::clamp(1.0f - d / margin, 0.0f, 1.0f);
                    Set(c, 1.0f, a * a * (3.0f - 2.0f * a) * 0.85f);
                    break;
                }
            }
        });
    });
}

SpriteRef LightningIcon(int size) {
    return PaintLater("lightning", size, size, [=](Canvas& cv) {
        const float s = static_cast<float>(size) / 100.0f;  // drawn on a 100-unit grid
        static const std::vector<std::pair<float, float>> kFlash = {{14, 46},   {-24, -2}, {-3, -2},
                                                                    {-14, -46}, {24, 6},   {3, 6}};
        cv.Paint([&](float x, float y, float c[4]) {
            Set(c, 1.0f, Cover(PolygonDist(x / s, y / s, kFlash) * s));
        });
    });
}

// ---- the guided first game ------------------------------------------------------

namespace {

// The hand pointing straight up, on a 100-unit grid about the picture's
// centre: the index finger, the fist with two knuckles of the curled
// fingers, the thumb along its left side and the cuff below.
struct HandShape {
    static constexpr float kTipX = -6.0f, kTipY = 48.5f;
    static float Finger(float x, float y) {
        const float q = std::clamp(y, 8.0f, 40.0f);
        return std::hypot(x + 6.0f, y - q) - 8.5f;
    }
    static float Thumb(float x, float y) {
        const float q = std::clamp(y, -20.0f, -2.0f);
        return std::hypot(x + 18.0f - 0.1f * (q + 2.0f), y - q) - 6.5f;
    }
    static float Fist(float x, float y) {
        float d = RoundRectDist(x - 4.0f, y + 12.0f, 21.0f, 17.0f, 9.0f);
        d = std::min(d, std::hypot(x - 9.0f, y - 3.0f) - 7.5f);
        return std::min(d, std::hypot(x - 20.0f, y - 1.0f) - 7.0f);
    }
    static float Cuff(float x, float y) {
        return RoundRectDist(x - 4.0f, y + 36.0f, 19.0f, 7.0f, 3.0f);
    }
    static float All(float x, float y) {
        return std::min({Finger(x, y), Thumb(x, y), Fist(x, y), Cuff(x, y)});
    }
    // A lower bound of All away from the hand: no part reaches out of this
    // box (a unit to spare), and each part's value outside it is at least
    // its distance from the part, so at least the distance from the box.
    static float Far(float x, float y) {
        const float dx = std::max({-28.0f - x, x - 28.0f, 0.0f});
        const float dy = std::max({-44.0f - y, y - 50.0f, 0.0f});
        return std::sqrt(dx * dx + dy * dy);
    }
};

}  // namespace

SpriteRef PointingHand(int size, int height, float degrees) {
    const std::string name = "hand-" + std::to_string(static_cast<int>(std::lround(degrees)));
    return PaintLater(name, size, height, [=](Canvas& cv) {
        const float s = static_cast<float>(size) / 100.0f;
        const float a = degrees * 3.14159265f / 180.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        // Picture space to the upright hand's space.
        auto upright = [&](float px, float py, float& hx, float& hy) {
            hx = px * ca + py * sa;
            hy = -px * sa + py * ca;
        };
        constexpr float kLine = 3.4f;  // outline width, grid units
        cv.Paint([&](float x, float y, float c[4]) {
            float hx = 0.0f, hy = 0.0f;
            upright(x / s, y / s, hx, hy);
            // The shadow falls down and to the right whichever way the hand points.
            float sx = 0.0f, sy = 0.0f;
            upright(x / s - 3.0f, y / s + 4.0f, sx, sy);
            // Clear where neither the hand (a pixel off) nor its shadow
            // (which fades out 2.5 units off) reaches.
            if (HandShape::Far(hx, hy) * s >= 1.0f && HandShape::Far(sx, sy) >= 3.0f) return;
            const float d = HandShape::All(hx, hy);
            const float shadow =
                std::clamp(0.5f - HandShape::All(sx, sy) / 5.0f, 0.0f, 1.0f) * 0.32f;
            const float cover = Cover(d * s);
            if (cover <= 0.0f) {
                Set(c, 0.0f, shadow);
                return;
            }
            const bool cuff =
                HandShape::Cuff(hx, hy) <= 0.0f && HandShape::Fist(hx, hy) > -kLine * 0.5f;
            float v = cuff ? 0.80f : 0.98f;
            v -= 0.10f *
                 std::clamp(1.0f + (d + kLine) / 7.0f, 0.0f, 1.0f);  // a soft bevel inside the rim
            v += 0.03f * std::clamp(hy / 50.0f, -1.0f, 1.0f);
            // Dark lines: the outline, the thumb and cuff seams, the creases
            // between the curled fingers.
            float line = std::fabs(d + kLine * 0.5f) - kLine * 0.5f;
            line = std::min(line, std::fabs(HandShape::Thumb(hx, hy)) - kLine * 0.45f);
            if (hy > -29.0f)
                line = std::min(line, std::fabs(HandShape::Cuff(hx, hy)) - kLine * 0.45f);
            line = std::min(line, SegmentDist(hx, hy, 15.0f, -5.0f, 15.0f, 5.0f) - kLine * 0.4f);
            line = std::min(line, SegmentDist(hx, hy, 2.5f, -3.0f, 2.5f, 8.0f) - kLine * 0.4f);
            const float ink = Cover(line * s);
            v = v * (1.0f - ink) + 0.17f * ink;
            Set(c, v, std::max(cover, shadow));
        });
    });
}

Vec2 PointingHandTip(int size, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float k = static_cast<float>(size) / 100.0f / kPpu;
    const float x = HandShape::kTipX * std::cos(a) - HandShape::kTipY * std::sin(a);
    const float y = HandShape::kTipX * std::sin(a) + HandShape::kTipY * std::cos(a);
    return {x * k, y * k};
}

}  // namespace hx::art
