// The sound effects as a listener would judge them: breaths of air that
// rustle rather than hiss and fade away, and a chain's answer that climbs.

#include "board/Board.h"
#include "scene/Music.h"
#include "scene/Sounds.h"
#include "tests/board/GameFixture.h"
#include "tests/support/SoundMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hx {
namespace {

class Sounds : public test::GameTest {
  protected:
    static void SetUpTestSuite() { sounds::MakeAllNow(); }
    static std::vector<double> Samples(const std::string& name) {
        ClipRef c = sounds::Get(name);
        EXPECT_NE(c, nullptr) << name;
        if (c == nullptr) return {};
        EXPECT_EQ(c->channels, 1) << name;
        return test::Channel(c->samples, 1, 0);
    }
};

// Every clip made of noise.
const char* const kBreaths[] = {"blockMove",    "progressGo", "dlgAppear",
                                "dlgDisappear", "blockGo",    "blockFly"};

TEST_F(Sounds, BreathsOfAirHoldLittleAboveEightKilohertz) {
    for (const char* name : kBreaths) {
        SCOPED_TRACE(name);
        const std::vector<double> x = Samples(name);
        ASSERT_FALSE(x.empty());
        // At full volume. The noise these were made of before reached the top
        // of hearing: -34 to -39 dBFS above 8 kHz, a tenth to a twentieth of
        // their energy.
        const double above = test::LevelAboveDbfs(x, 44100, 8000.0);
        const double all = test::LevelAboveDbfs(x, 44100, 0.0);
        EXPECT_LT(above, -70.0);
        EXPECT_LT(above - all, -40.0) << "share of the energy above 8 kHz, in dB";
    }
}

TEST_F(Sounds, BreathsOfAirAreShortAndFadeOutToSilence) {
    struct Case {
        const char* name;
        double longest;  // seconds
    };
    // The move and the energy run sound on every turn; they were 0.28 and
    // 0.5 s long.
    for (Case c : {Case{"blockMove", 0.2}, Case{"progressGo", 0.25}, Case{"blockFly", 0.2},
                   Case{"dlgAppear", 0.25}, Case{"dlgDisappear", 0.25}, Case{"blockGo", 0.3}}) {
        SCOPED_TRACE(c.name);
        const std::vector<double> x = Samples(c.name);
        ASSERT_GT(x.size(), 441u);
        EXPECT_LE(static_cast<double>(x.size()) / 44100.0, c.longest);
        // The loudest 10 ms come early; after them the sound only fades,
        // third by third, down to nothing at its end.
        const std::size_t w = 441;
        const auto rms = [&x](std::size_t from, std::size_t to) {
            double e = 0.0;
            for (std::size_t i = from; i < to; ++i) e += x[i] * x[i];
            return std::sqrt(e / static_cast<double>(to - from));
        };
        std::size_t loudest = 0;
        for (std::size_t at = 0; at + w <= x.size(); at += w / 4) {
            if (rms(at, at + w) > rms(loudest, loudest + w)) loudest = at;
        }
        const double top = rms(loudest, loudest + w);
        EXPECT_LE(loudest + w / 2, x.size() * 2 / 5);
        const std::size_t third = (x.size() - loudest - w) / 3;
        double before = top;
        for (int k = 0; k < 3; ++k) {
            const std::size_t from = loudest + w + static_cast<std::size_t>(k) * third;
            const double level = rms(from, from + third);
            EXPECT_LT(level, 0.9 * before) << "third " << k;
            before = level;
        }
        EXPECT_LT(before, 0.25 * top);
        double tail = 0.0;
        for (std::size_t i = x.size() - 110; i < x.size(); ++i)
            tail = std::max(tail, std::fabs(x[i]));
        EXPECT_LT(tail, 0.01 * top) << "the last 2.5 ms";
    }
}

TEST_F(Sounds, AChainAnswersEachFurtherMergeWithAChordAStepHigher) {
    StartGame();
    const std::vector<ClipRef>& combo = board().blockCombo;
    ASSERT_GE(combo.size(), 6u) << "a chain of seven merges still climbs";
    double previous = 0.0;
    for (const ClipRef& clip : combo) {
        SCOPED_TRACE(clip->name);
        ASSERT_FALSE(clip->samples.empty());
        // The chord's first note, before the second one comes in.
        std::vector<double> x = test::Channel(clip->samples, 1, 0);
        x.resize(static_cast<std::size_t>(0.045 * 44100));
        const double hz = test::StrongestHz(x, 44100, 200.0, 2000.0);
        EXPECT_GT(hz, previous * 1.05);
        previous = hz;
        // A chord, not a noise: next to nothing above 8 kHz.
        EXPECT_LT(test::LevelAboveDbfs(test::Channel(clip->samples, 1, 0), 44100, 8000.0), -60.0);
    }
}

TEST_F(Sounds, EveryClipKeepsTheLengthItHadBeforeItWasMade) {
    for (const ClipRef& clip : sounds::All()) {
        SCOPED_TRACE(clip->name);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_EQ(clip->samples.size() / static_cast<std::size_t>(clip->channels),
                  clip->silentFrames);
    }
    ASSERT_TRUE(sounds::MusicMade());
    EXPECT_EQ(sounds::Music()->samples.size(), 2 * sounds::MusicFrames());
    EXPECT_EQ(sounds::Music()->silentFrames, sounds::MusicFrames());
}

}  // namespace
}  // namespace hx
