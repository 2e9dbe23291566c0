#pragma once

#include "runtime/Math.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace hx::sdl {

// Mixes values into 64 bits that change whenever any of them does (for
// noticing change, not for security).
struct Fingerprint {
    std::uint64_t h = 0x84222325CBF29CE4ull;

    void U(std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
    // Bits by memcpy: the web's standard library has no std::bit_cast.
    void F(float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        U(u);
    }
    void D(double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        U(u);
    }
    void V(const Vec3& v) {
        F(v.x);
        F(v.y);
    }
    void C(const Color& c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
    void S(std::string_view s) {
        U(s.size());
        std::uint64_t word = 0;
        int n = 0;
        for (char ch : s) {
            word = word << 8 | static_cast<unsigned char>(ch);
            if (++n == 8) {
                U(word);
                word = 0;
                n = 0;
            }
        }
        U(word);
    }
};

}  // namespace hx::sdl
