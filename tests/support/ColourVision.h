#pragma once

// Colours as players see them: CIELAB, where equal distances look about
// equally different, the CIEDE2000 difference, the contrast ratio of
// accessibility guides, and the common colour-vision deficiencies simulated
// at full severity (the matrices of Machado, Oliveira and Fernandes, 2009,
// applied in linear RGB).

#include "runtime/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace hx::test {

struct Lab {
    double L, a, b;
};

// How a player sees: with every cone type, or without the long-wave (protan),
// middle-wave (deutan) or short-wave (tritan) one.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                      Vision::Tritanopia};
inline constexpr Vision kDeficiencies[] = {Vision::Protanopia, Vision::Deuteranopia,
                                           Vision::Tritanopia};

inline const char* Name(Vision v) {
    switch (v) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

inline double Linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double Linear(std::uint8_t c) {
    return Linear(c / 255.0);
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double Luminance(Color32 c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

// The contrast ratio of two colours as accessibility guides define it, 1 to 21.
inline double Contrast(Color32 x, Color32 y) {
    double a = Luminance(x) + 0.05;
    double b = Luminance(y) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

struct LinearRgb {
    double r, g, b;
};

// The full-severity simulation matrix of `v` (rows give red, green, blue).
inline const double (&SimulationMatrix(Vision v))[3][3] {
    static const double kNormal[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const double kProtan[3][3] = {{0.152286, 1.052583, -0.204868},
                                         {0.114503, 0.786281, 0.099216},
                                         {-0.003882, -0.048116, 1.051998}};
    static const double kDeutan[3][3] = {{0.367322, 0.860646, -0.227968},
                                         {0.280085, 0.672501, 0.047413},
                                         {-0.011820, 0.042940, 0.968881}};
    static const double kTritan[3][3] = {{1.255528, -0.076749, -0.178779},
                                         {-0.078411, 0.930809, 0.147602},
                                         {0.004733, 0.691367, 0.303900}};
    switch (v) {
        case Vision::Protanopia:
            return kProtan;
        case Vision::Deuteranopia:
            return kDeutan;
        case Vision::Tritanopia:
            return kTritan;
        case Vision::Normal:
            break;
    }
    return kNormal;
}

// The colour `c` (sRGB bytes, scaled by `shade` as a lit picture draws it) as
// seen with `v`, in linear RGB clamped to the screen's range.
inline LinearRgb Seen(Color32 c, Vision v, double shade = 1.0) {
    const double in[3] = {Linear(c.r * shade / 255.0), Linear(c.g * shade / 255.0),
                          Linear(c.b * shade / 255.0)};
    const auto& m = SimulationMatrix(v);
    double out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    }
    return {out[0], out[1], out[2]};
}

// Linear RGB to CIELAB under the D65 white.
inline Lab ToLab(LinearRgb c) {
    const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// sRGB to CIELAB under the D65 white.
inline Lab ToLab(Color32 c) {
    return ToLab(Seen(c, Vision::Normal));
}

inline double Radians(double deg) {
    return deg * 3.14159265358979323846 / 180.0;
}
inline double Degrees(double rad) {
    return rad * 180.0 / 3.14159265358979323846;
}

// The CIEDE2000 colour difference: about 1 is just noticeable, 10 and more
// reads as another colour.
inline double DeltaE2000(const Lab& p, const Lab& q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cm7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = q.L - p.L;
    const double dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lm = (p.L + q.L) / 2;
    const double cm = (c1p + c2p) / 2;
    double hm = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) {
            hm = (h1 + h2) / 2;
        } else {
            hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(hm - 30)) + 0.24 * std::cos(Radians(2 * hm)) +
                     0.32 * std::cos(Radians(3 * hm + 6)) - 0.20 * std::cos(Radians(4 * hm - 63));
    const double theta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double cm7p = std::pow(cm, 7);
    const double rc = 2 * std::sqrt(cm7p / (cm7p + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    const double sc = 1 + 0.045 * cm;
    const double sh = 1 + 0.015 * cm * t;
    const double rt = -std::sin(Radians(2 * theta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

// How different `x` and `y` look with `v` (CIEDE2000).
inline double DeltaE(Color32 x, Color32 y, Vision v = Vision::Normal) {
    return DeltaE2000(ToLab(Seen(x, v)), ToLab(Seen(y, v)));
}

// The plain distance in CIELAB (CIE76), as a picture measured pixel by pixel gives it.
inline double DeltaE76(const Lab& p, const Lab& q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

inline std::string Show(Color32 c) {
    std::ostringstream s;
    s << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
    return s.str();
}

}  // namespace hx::test
