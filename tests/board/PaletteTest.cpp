// The block colours as a player sees them: measured in CIELAB, where equal
// distances look about equally different, and against the white numbers.

#include "scene/Palette.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace hx::test {
namespace {

constexpr int kHighest = 30;  // the last value a block reaches
constexpr int kRare = 20;     // from this value on, the colours are the deep ones

struct Lab {
    double L, a, b;
};

double Linear(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(Color32 c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

// The contrast ratio of two colours as accessibility guides define it, 1 to 21.
double Contrast(Color32 x, Color32 y) {
    double a = Luminance(x) + 0.05;
    double b = Luminance(y) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// sRGB to CIELAB under the D65 white.
Lab ToLab(Color32 c) {
    const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Radians(double deg) {
    return deg * 3.14159265358979323846 / 180.0;
}
double Degrees(double rad) {
    return rad * 180.0 / 3.14159265358979323846;
}

// The CIEDE2000 colour difference: about 1 is just noticeable, 10 and more
// reads as another colour.
double DeltaE2000(const Lab& p, const Lab& q) {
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

double DeltaE(Color32 x, Color32 y) {
    return DeltaE2000(ToLab(x), ToLab(y));
}

// How pure the colour is, 0 (grey) to 1 (no white mixed in).
double Saturation(Color32 c) {
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    return hi == 0 ? 0.0 : static_cast<double>(hi - lo) / hi;
}

std::string Show(Color32 c) {
    std::ostringstream s;
    s << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
    return s.str();
}

TEST(ColourMeasures, AgreeWithPublishedValues) {
    // Pairs from the published CIEDE2000 test data.
    const std::tuple<Lab, Lab, double> pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& [p, q, want] : pairs) {
        EXPECT_NEAR(DeltaE2000(p, q), want, 1e-4);
        EXPECT_NEAR(DeltaE2000(q, p), want, 1e-4);
    }
    const Lab red = ToLab({255, 0, 0, 255});
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    EXPECT_NEAR(Contrast({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({255, 255, 255, 255}, {118, 118, 118, 255}), 4.54, 0.01);
}

TEST(Palette, EveryValueHasAColourOfItsOwn) {
    const std::vector<Color32> colours = palette::BlockColors();
    // A block's colour is entry (value mod size): no value up to the highest may wrap.
    ASSERT_GT(static_cast<int>(colours.size()), kHighest);
    double closest = 1e9;
    std::string closestPair;
    for (int v = 1; v <= kHighest; ++v) {
        for (int w = v + 1; w <= kHighest; ++w) {
            const double d = DeltaE(colours[v], colours[w]);
            // Values side by side, and a merged block rising by two, must
            // be told apart at a glance.
            if (w - v <= 2) {
                EXPECT_GE(d, 20.0) << v << " and " << w;
            }
            if (d < closest) {
                closest = d;
                closestPair = std::to_string(v) + " " + Show(colours[v]) + " and " +
                              std::to_string(w) + " " + Show(colours[w]);
            }
        }
        // With the numbers hidden, a block must not pass for an empty cell.
        for (Color32 cell : {palette::kCellDefault, palette::kCellOnlyColor}) {
            EXPECT_GE(DeltaE(colours[v], cell), 12.0)
                << v << " " << Show(colours[v]) << " looks like the cell " << Show(cell);
        }
    }
    EXPECT_GE(closest, 10.0) << "closest: " << closestPair;
}

TEST(Palette, TheNumbersStayReadableOnEveryBlock) {
    const std::vector<Color32> colours = palette::BlockColors();
    // 3:1 is the usual floor for large bold text; the glyphs fill most of a block.
    for (int v = 1; v <= kHighest && v < static_cast<int>(colours.size()); ++v) {
        EXPECT_GE(Contrast(palette::kNumberInk, colours[v]), 3.3) << v << " " << Show(colours[v]);
    }
    EXPECT_GE(Contrast(palette::kNumberInk, palette::kOnlyNumberBlock), 3.3)
        << "the plain body of the numbers-only mode";
    EXPECT_GE(Luminance(palette::kNumberInk), 0.9) << "the numbers are drawn white";
}

TEST(Palette, HighValuesLookDeeperAndRicherThanLowOnes) {
    const std::vector<Color32> colours = palette::BlockColors();
    ASSERT_GT(static_cast<int>(colours.size()), kHighest);
    double darkestLow = 100;
    double lowPurity = 0;
    for (int v = 1; v < kRare; ++v) {
        darkestLow = std::min(darkestLow, ToLab(colours[v]).L);
        lowPurity += Saturation(colours[v]) / (kRare - 1);
    }
    double highPurity = 0;
    for (int v = kRare; v <= kHighest; ++v) {
        EXPECT_LT(ToLab(colours[v]).L, darkestLow - 2.0)
            << v << " is not deeper than every low value";
        EXPECT_GE(Saturation(colours[v]), 0.88) << v << " " << Show(colours[v]) << " is washed out";
        highPurity += Saturation(colours[v]) / (kHighest - kRare + 1);
    }
    EXPECT_GT(highPurity, lowPurity + 0.05);
}

class PaletteOnBoard : public GameTest {};

TEST_F(PaletteOnBoard, EachValueOnTheBoardAndTheBestBlockShowItsOwnColour) {
    StartEmpty(5, 8);
    const std::vector<Color32> colours = palette::BlockColors();
    for (int v = 1; v <= kHighest; ++v) ASSERT_TRUE(session->Place(v - 1, v)) << v;
    std::set<std::tuple<int, int, int>> seen;
    for (int v = 1; v <= kHighest; ++v) {
        const Color32 c = cell(v - 1)->block->blockColor;
        EXPECT_EQ(c, colours[static_cast<std::size_t>(v)]) << v;
        seen.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kHighest));

    board().UpdateBestScore();
    ASSERT_EQ(board().bestBlockValue, kHighest);
    EXPECT_EQ(board().bestScoreBlk->color, Color::From(colours[kHighest]));
    board().RefreshBestScore();  // as the next start shows it
    EXPECT_EQ(board().bestScoreBlk->color, Color::From(colours[kHighest]));
}

}  // namespace
}  // namespace hx::test
