#include "platform/sdl/ImageGeometry.h"

#include "runtime/Render.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hx::sdl {
namespace {

constexpr float kDegToRad = 0.017453292f;

// A vertex of the band in the image's own units (-0.5 .. 0.5 on both axes,
// y up) with the band's strength there.
struct BandPoint {
    float x, y, a;
};
using BandPolygon = std::array<BandPoint, 16>;

// Keeps the part of `in` on the inner side of one edge of the unit square
// (`axis` 0 for x, 1 for y; `sign` +1 keeps coordinates <= 0.5, -1 keeps >= -0.5).
int ClipBand(const BandPolygon& in, int n, BandPolygon& out, int axis, float sign) {
    auto coord = [axis](const BandPoint& p) { return axis == 0 ? p.x : p.y; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const BandPoint& p = in[static_cast<std::size_t>(i)];
        const BandPoint& q = in[static_cast<std::size_t>((i + 1) % n)];
        const bool pin = sign * coord(p) <= 0.5f;
        const bool qin = sign * coord(q) <= 0.5f;
        if (pin && m < 16) out[static_cast<std::size_t>(m++)] = p;
        if (pin != qin && m < 16) {
            float t = (sign * 0.5f - coord(p)) / (coord(q) - coord(p));
            out[static_cast<std::size_t>(m++)] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t,
                                                  p.a + (q.a - p.a) * t};
        }
    }
    return m;
}

float Value(const Material& m, const char* name, float fallback) {
    auto it = m.floats.find(name);
    return it != m.floats.end() ? it->second : fallback;
}

}  // namespace

void HorizontalFill(const ImageFrame& f, float fill, SDL_Color color,
                    std::vector<SDL_Vertex>& verts, std::vector<int>& indices) {
    const int base = static_cast<int>(verts.size());
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {fill, 0.0f}, {fill, 1.0f}, {0.0f, 1.0f}}) {
        verts.push_back({f.At(u, v), color, {u, v}});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void RadialFill(const ImageFrame& f, float fill, float aspect, SDL_Color color,
                std::vector<SDL_Vertex>& verts, std::vector<int>& indices) {
    // The fan's rim runs along the rectangle's edges, so its corners are
    // vertices of their own. Angles are clockwise from straight up.
    const float hx = 0.5f;
    const float hy = 0.5f * aspect;
    const float corner = std::atan2(hx, hy) / kDegToRad;
    const float end = fill * 360.0f;
    std::array<float, 6> angles{};
    std::size_t n = 0;
    angles[n++] = 0.0f;
    for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner}) {
        if (a < end) angles[n++] = a;
    }
    angles[n++] = end;
    const int base = static_cast<int>(verts.size());
    verts.push_back({f.At(0.5f, 0.5f), color, {0.5f, 0.5f}});
    for (std::size_t i = 0; i < n; ++i) {
        const float a = angles[i] * kDegToRad;
        const float dx = std::sin(a);
        const float dy = std::cos(a);
        const float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        const float u = 0.5f + dx * t / (2.0f * hx);
        const float v = 0.5f - dy * t / (2.0f * hy);
        verts.push_back({f.At(u, v), color, {u, v}});
        if (i > 0) {
            const int k = base + static_cast<int>(i);
            indices.insert(indices.end(), {base, k, k + 1});
        }
    }
}

bool Shine::From(const Material& m, Shine& out) {
    auto c = m.colors.find("_LightColor");
    if (c == m.colors.end()) return false;
    out.color = c->second;
    out.power = std::max(0.0f, Value(m, "_LightPower", 1.0f));
    out.scale = std::max(0.05f, Value(m, "_LightScale", 1.0f));
    out.angle = std::clamp(Value(m, "_LightAngle", 45.0f), 10.0f, 170.0f);
    out.offset = Value(m, "_LightOffSetX", 0.0f);
    return true;
}

void ShineBand(const ImageFrame& f, const Shine& s, float aspect, float pass, float alpha,
               std::vector<SDL_Vertex>& verts, std::vector<int>& indices) {
    // The band's edges lean by `angle` on screen; in the image's own units
    // (width and height both 1) that is a shift of `slant` per half height.
    const float slant = aspect * 0.5f / std::tan(s.angle * kDegToRad);
    const float half = 0.125f * s.scale;
    const float reach = 0.5f + half + std::fabs(slant);
    const float mid = -reach + 2.0f * reach * pass + s.offset;
    const float strength = std::min(1.0f, s.color.a * s.power * alpha);
    const Color32 k = Color{s.color.r, s.color.g, s.color.b, 1.0f}.To32();
    for (int side = 0; side < 2; ++side) {
        // One half of the band: from its faded edge to its bright middle.
        const float edge = side == 0 ? mid - half : mid + half;
        BandPolygon poly{};
        poly[0] = {edge - slant, -0.5f, 0.0f};
        poly[1] = {mid - slant, -0.5f, 1.0f};
        poly[2] = {mid + slant, 0.5f, 1.0f};
        poly[3] = {edge + slant, 0.5f, 0.0f};
        BandPolygon tmp{};
        int n = ClipBand(poly, 4, tmp, 0, 1.0f);
        n = ClipBand(tmp, n, poly, 0, -1.0f);
        n = ClipBand(poly, n, tmp, 1, 1.0f);
        n = ClipBand(tmp, n, poly, 1, -1.0f);
        if (n < 3) continue;
        const int base = static_cast<int>(verts.size());
        for (int i = 0; i < n; ++i) {
            const BandPoint& p = poly[static_cast<std::size_t>(i)];
            const auto a =
                static_cast<Uint8>(std::clamp(p.a * strength, 0.0f, 1.0f) * 255.0f + 0.5f);
            const float u = p.x + 0.5f;
            const float v = 0.5f - p.y;
            verts.push_back({f.At(u, v), {k.r, k.g, k.b, a}, {u, v}});
            if (i >= 2) indices.insert(indices.end(), {base, base + i - 1, base + i});
        }
    }
}

}  // namespace hx::sdl
