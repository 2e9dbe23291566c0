// The block colours as players see them, with every common colour-vision
// deficiency too: measured in CIELAB, where equal distances look about
// equally different, and against the white numbers.

#include "scene/Palette.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ColourVision.h"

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

// How pure the colour is, 0 (grey) to 1 (no white mixed in).
double Saturation(Color32 c) {
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    return hi == 0 ? 0.0 : static_cast<double>(hi - lo) / hi;
}

// How the middle of a block and of an empty cell are lit in their pictures.
constexpr double kBlockShade = 0.86;
constexpr double kCellShade = 0.80;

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

TEST(ColourMeasures, SimulatedDeficienciesKeepGreysAndFoldTheirConfusionLines) {
    for (Vision v : kVisions) {
        SCOPED_TRACE(Name(v));
        // Each row of a simulation adds up to one: white, black and every grey stay as they are.
        for (const auto& row : SimulationMatrix(v))
            EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 2e-3);
        for (std::uint8_t g : {0, 60, 128, 200, 255}) {
            const LinearRgb seen = Seen({g, g, g, 255}, v);
            EXPECT_NEAR(seen.r, seen.g, 3e-3);
            EXPECT_NEAR(seen.g, seen.b, 3e-3);
        }
    }
    // Red and green fold together without long- or middle-wave cones, blue
    // and green without short-wave ones; with all three, both pairs are far apart.
    const Color32 red{200, 60, 40, 255}, green{90, 110, 40, 255};
    const Color32 blue{40, 110, 200, 255}, teal{40, 140, 130, 255};
    EXPECT_GT(DeltaE(red, green), 30.0);
    EXPECT_GT(DeltaE(blue, teal), 20.0);
    EXPECT_LT(DeltaE(red, green, Vision::Protanopia), 0.5 * DeltaE(red, green));
    EXPECT_LT(DeltaE(red, green, Vision::Deuteranopia), 0.5 * DeltaE(red, green));
    EXPECT_GT(DeltaE(red, green, Vision::Tritanopia), 0.7 * DeltaE(red, green));
    EXPECT_LT(DeltaE(blue, teal, Vision::Tritanopia), 0.5 * DeltaE(blue, teal));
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
            // Measured plainly on the lit pictures, as a screenshot shows them.
            EXPECT_GE(DeltaE76(ToLab(Seen(colours[v], Vision::Normal, kBlockShade)),
                               ToLab(Seen(colours[w], Vision::Normal, kBlockShade))),
                      15.0)
                << v << " " << Show(colours[v]) << " and " << w << " " << Show(colours[w]);
        }
    }
    EXPECT_GE(closest, 12.0) << "closest: " << closestPair;
}

// Colour alone cannot keep thirty values apart for a player without one kind
// of cone (the colours-only mode adds a mark of each value for that), but
// the values a player meets side by side, a block and the one it merges
// into, stay apart, no two colours become one, and no block looks like an
// empty cell.
TEST(Palette, NeighbouringValuesAndEmptyCellsStayApartWithEveryColourVision) {
    const std::vector<Color32> colours = palette::BlockColors();
    ASSERT_GT(static_cast<int>(colours.size()), kHighest);
    for (Vision vision : kVisions) {
        SCOPED_TRACE(Name(vision));
        double closest = 1e9;
        std::string closestPair;
        for (int v = 1; v <= kHighest; ++v) {
            for (int w = v + 1; w <= kHighest; ++w) {
                const double d = DeltaE(colours[v], colours[w], vision);
                if (w - v <= 2) {
                    EXPECT_GE(d, vision == Vision::Normal ? 20.0 : 12.5)
                        << v << " " << Show(colours[v]) << " and " << w << " " << Show(colours[w]);
                }
                if (d < closest) {
                    closest = d;
                    closestPair = std::to_string(v) + " and " + std::to_string(w);
                }
            }
            // With the numbers hidden the cells are light and no block is; with
            // the numbers shown (on every block) they are the board's dark wells.
            const Lab block = ToLab(Seen(colours[v], vision, kBlockShade));
            const double onlyColor =
                DeltaE2000(block, ToLab(Seen(palette::kCellOnlyColor, vision, kCellShade)));
            const double withNumbers =
                DeltaE2000(block, ToLab(Seen(palette::kCellDefault, vision, kCellShade)));
            EXPECT_GE(onlyColor, 15.0) << v << " " << Show(colours[v])
                                       << " looks like an empty cell of the colours-only mode";
            EXPECT_GE(withNumbers, vision == Vision::Normal ? 12.0 : 6.0)
                << v << " " << Show(colours[v]) << " looks like an empty cell";
        }
        EXPECT_GE(closest, vision == Vision::Normal ? 12.0 : 2.5) << "closest: " << closestPair;
    }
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
