/*
 * Small value types for positions and colours, computed inline. Vec3 arithmetic works on all three
 * axes, so lengths and distances include z. Color and Color32 convert into each other, and a byte
 * colour survives the round trip unchanged.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace hx {

// A point or direction in world units. The game is 2D; z only orders drawing.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Exact comparison without tolerance: results of different calculations may differ in the last
    // bit.
    constexpr bool operator==(const Vec3& o) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
};

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// A colour with 8 bits a channel, as the scene stores colours.
struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

// A colour in the renderer's 0..1 range.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color From(Color32 c) {
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
    // Clamps before scaling, because a value outside 0..255 would not fit the byte; 0.5 becomes
    // 127.5 and rounds to 128.
    Color32 To32() const {
        auto ch = [](float v) {
            float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            return static_cast<std::uint8_t>(std::lround(c * 255.0f));
        };
        return {ch(r), ch(g), ch(b), ch(a)};
    }
};

}  // namespace hx
