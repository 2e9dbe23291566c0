// The music loop as a listener would judge it: long, wide, never repeating
// within a short stretch, and at the level the sound effects' headroom was
// set for.

#include "runtime/Audio.h"
#include "runtime/Scene.h"
#include "scene/Music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace hx {
namespace {

class Music : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { clip = sounds::MakeMusic(); }
    static void TearDownTestSuite() { clip.reset(); }
    static std::size_t Frames() { return clip->samples.size() / 2; }
    static int Left(std::size_t f) { return clip->samples[2 * f]; }
    static int Right(std::size_t f) { return clip->samples[2 * f + 1]; }
    static ClipRef clip;
};
ClipRef Music::clip;

TEST_F(Music, IsAMinuteOrMoreOfStereoWhoseSidesDiffer) {
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->channels, 2);
    ASSERT_EQ(clip->samples.size() % 2, 0u);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->Length(), 60.0f);
    double sides = 0.0;
    double apart = 0.0;
    for (std::size_t f = 0; f < Frames(); ++f) {
        sides += std::abs(Left(f)) + std::abs(Right(f));
        apart += std::abs(Left(f) - Right(f));
    }
    // Voices placed apart and echoes that differ by side: far from mono.
    EXPECT_GT(apart, 0.25 * sides);
}

TEST_F(Music, PeaksWhereTheEffectsHeadroomExpectsIt) {
    int peak = 0;
    for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The effects' headroom is set for music peaking at about 54 % of full
    // scale.
    EXPECT_LE(peak, 0.56 * 32768);
    EXPECT_GE(peak, 0.50 * 32768);
}

TEST_F(Music, NoStretchRepeatsWithinHalfAMinute) {
    // A short loop tiled to length would match itself one period on; chords,
    // phrases and their echoes change all the way through instead.
    const std::size_t rate = static_cast<std::size_t>(clip->sampleRate);
    const std::size_t window = 8 * rate;
    double level = 0.0;
    for (std::size_t f = 0; f < window; ++f) level += std::abs(Left(f));
    for (std::size_t lag = 1; lag <= 30; ++lag) {
        double diff = 0.0;
        for (std::size_t f = 0; f < window; ++f) diff += std::abs(Left(f) - Left(f + lag * rate));
        EXPECT_GT(diff, 0.3 * level) << "the music repeats after " << lag << " s";
    }
}

// A frame thread without workers makes the music a piece a frame: many small
// pieces, and in the end the very clip that is made at once, the one the loop
// was made as before it came in pieces (an FNV-1a hash of its samples).
TEST_F(Music, MadeAPieceAtATimeIsTheSameClip) {
    sounds::MusicMaker maker;
    int pieces = 1;
    while (maker.MakeSome()) ++pieces;
    EXPECT_GE(pieces, 50) << "the music comes in pieces of about a bar of one voice";
    EXPECT_FALSE(maker.MakeSome()) << "nothing is left to make";
    const ClipRef pieced = maker.Clip();
    ASSERT_TRUE(pieced);
    EXPECT_EQ(pieced->sampleRate, clip->sampleRate);
    EXPECT_EQ(pieced->channels, clip->channels);
    EXPECT_TRUE(pieced->samples == clip->samples) << "the same samples, one for one";
    EXPECT_EQ(pieced->Frames(), sounds::MusicFrames());
    std::uint64_t hash = 1469598103934665603ull;
    for (std::int16_t v : pieced->samples) {
        hash ^= static_cast<std::uint16_t>(v);
        hash *= 1099511628211ull;
    }
    EXPECT_EQ(pieced->samples.size(), 6350400u);
    EXPECT_EQ(hash, 0xeb0d0f651a2d4e01ull);
}

TEST(StereoClip, PlaysForItsFramesNotItsSamples) {
    Scene s;
    GameObject& o = s.CreateObject("speaker");
    auto& src = o.AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 2;
    clip->samples.assign(2 * 44100, 0);  // one second of stereo
    src.clip = clip;
    s.AwakeAll();
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    src.Play();
    s.Step(0.9f);
    EXPECT_TRUE(src.IsPlaying());
    s.Step(0.2f);
    EXPECT_FALSE(src.IsPlaying());
}

}  // namespace
}  // namespace hx
