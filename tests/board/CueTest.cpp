// The marks that stand for the values while only colours are shown: every
// value's mark is a picture of its own, at a block's full size and as small
// as a block gets on a small screen, and each stays on the block's face.

#include "scene/BlockCues.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hx::test {
namespace {

constexpr int kW = 176;  // a block's picture
constexpr int kH = 154;

// Coverage of each pixel, 0 to 1, of a picture `factor` times smaller than
// it is painted (each output pixel the mean of a factor x factor square).
std::vector<float> Coverage(const Sprite& s, int factor, int& w, int& h) {
    const auto& px = s.Pixels();
    w = s.width / factor;
    h = s.height / factor;
    std::vector<float> out(static_cast<std::size_t>(w * h), 0.0f);
    for (int y = 0; y < h * factor; ++y) {
        for (int x = 0; x < w * factor; ++x) {
            const std::size_t p = (static_cast<std::size_t>(y) * s.width + x) * 4;
            // Ink is what is drawn white; the dark rim only helps it stand out.
            const float ink = px[p + 3] / 255.0f * (px[p] / 255.0f);
            out[static_cast<std::size_t>((y / factor) * w + x / factor)] +=
                ink / static_cast<float>(factor * factor);
        }
    }
    return out;
}

// How much ink lies where the other picture has none, and the other way
// round, in pixels of the picture.
float Apart(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0.0f;
    for (std::size_t k = 0; k < a.size(); ++k) d += std::fabs(a[k] - b[k]);
    return d;
}

TEST(BlockCues, EveryValueHasAPictureOfItsOwnAtEverySize) {
    std::vector<SpriteRef> cues;
    for (int v = 1; v <= art::kCueValues; ++v) {
        cues.push_back(art::BlockCue(v, kW, kH));
        ASSERT_TRUE(cues.back()) << v;
    }
    EXPECT_FALSE(art::BlockCue(0, kW, kH)) << "an empty cell has no mark";
    EXPECT_FALSE(art::BlockCue(art::kCueValues + 1, kW, kH));

    // The ink of one piece: the least that the marks of 1, 7, 13, 19 and 25 hold.
    float piece = 1e9f;
    for (int v = 1; v <= art::kCueValues; v += 6) {
        int w = 0, h = 0;
        const std::vector<float> one = Coverage(*cues[static_cast<std::size_t>(v - 1)], 1, w, h);
        piece = std::min(piece, Apart(one, std::vector<float>(one.size(), 0.0f)));
    }
    // At full size and a quarter of it (a block some 44 pixels wide), any two
    // marks differ by at least a third of the ink of one piece, wherever they differ.
    struct Size {
        int factor;
        float minApart;
    };
    for (const Size& size : {Size{1, piece / 3.0f}, Size{4, piece / 3.0f / 16.0f}}) {
        SCOPED_TRACE("1/" + std::to_string(size.factor) + " size");
        std::vector<std::vector<float>> ink;
        int w = 0, h = 0;
        for (const SpriteRef& c : cues) ink.push_back(Coverage(*c, size.factor, w, h));
        float closest = 1e9f;
        std::string closestPair;
        for (int v = 0; v < art::kCueValues; ++v) {
            for (int u = v + 1; u < art::kCueValues; ++u) {
                const float d =
                    Apart(ink[static_cast<std::size_t>(v)], ink[static_cast<std::size_t>(u)]);
                if (d < closest) {
                    closest = d;
                    closestPair = std::to_string(v + 1) + " and " + std::to_string(u + 1);
                }
            }
        }
        EXPECT_GE(closest, size.minApart) << "closest: " << closestPair;
    }
}

TEST(BlockCues, EachMarkIsClearlyInkedAndStaysOnTheBlocksFace) {
    // The face of the block picture: its hexagon, less the outer half of the
    // bevel at its rim.
    const float r = kW * 0.5f - 3.0f;
    const float squash = (kH - 6.0f) / (2.0f * r * 0.8660254f);
    auto insideFace = [&](float x, float y, float margin) {
        const float k = 0.8660254f;
        const float ax = std::fabs(x), ay = std::fabs(y / squash);
        return std::max(ay - r * k, ax * k + ay * 0.5f - r * k) <= -margin;
    };
    float least = 1e9f, most = 0.0f;
    for (int v = 1; v <= art::kCueValues; ++v) {
        const SpriteRef c = art::BlockCue(v, kW, kH);
        ASSERT_TRUE(c);
        const auto& px = c->Pixels();
        float ink = 0.0f;
        int outside = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::size_t p = (static_cast<std::size_t>(y) * kW + x) * 4;
                if (px[p + 3] == 0) continue;
                ink += px[p + 3] / 255.0f * (px[p] / 255.0f);
                if (!insideFace(x + 0.5f - kW * 0.5f, kH * 0.5f - (y + 0.5f), r * 0.07f)) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << v << " reaches the bevel of the block";
        least = std::min(least, ink);
        most = std::max(most, ink);
    }
    // Heavy enough to see on a small block, light enough to leave the colour the main thing.
    const float face = 3.0f * std::sqrt(3.0f) * 0.5f * r * r * squash;
    EXPECT_GE(least, 0.02f * face);
    EXPECT_LE(most, 0.30f * face);
}

}  // namespace
}  // namespace hx::test
