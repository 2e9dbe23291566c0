// Sound through the mixer on SDL's dummy device, which plays in real time
// into nothing: enough to see voices start and stop.

#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace hx::sdl {
namespace {

// Builds a sine wave of a known length. The phase moves on once per sample, not per frame, so a
// mono clip at 44100 Hz sounds at about 440 Hz, and the channels of one frame hold neighbouring
// points of the wave.
AudioClip Tone(const std::string& name, float seconds, int channels = 1, int rate = 44100) {
    AudioClip c;
    c.name = name;
    c.sampleRate = rate;
    c.channels = channels;
    // The frame count is cut to a whole number before it is multiplied by the channels, so the
    // buffer can't end inside a frame: 0.5 s at 22050 Hz in stereo is 11025 frames, 22050 samples.
    c.samples.resize(static_cast<std::size_t>(seconds * static_cast<float>(rate)) *
                     static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        c.samples[i] =
            static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.0627));
    }
    return c;
}

class Audio : public ::testing::Test {
  protected:
    // SDL reads the variable when its audio starts, so it must be set before a test calls Open. A
    // test that wants no device overwrites it in its own body.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(Audio, AStaleVoiceIdNeverStopsANewerSound) {
    auto out = MixerAudio::Open();
    ASSERT_NE(out, nullptr);
    AudioClip tone = Tone("tone", 5.0f);
    // Five seconds outlast the test, so a voice that is no longer playing was stopped and did not
    // just run out.
    int first = out->Play(tone, 0.5f, false);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(out->IsPlaying(first));
    out->Stop(first);
    EXPECT_FALSE(out->IsPlaying(first));

    // The freed channel is used again, under a new id.
    int second = out->Play(tone, 0.5f, true);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    // The remainder by kChannels stands for the channel: if the first id were 0, the second would
    // have to be a non-zero multiple of kChannels.
    EXPECT_EQ(second % MixerAudio::kChannels, first % MixerAudio::kChannels);
    out->Stop(first);
    out->SetVolume(first, 0.0f);
    EXPECT_TRUE(out->IsPlaying(second));
    out->Stop(second);
    EXPECT_FALSE(out->IsPlaying(second));
    // Both plays used one conversion of the clip.
    EXPECT_EQ(out->CachedClips(), 1u);
}

TEST_F(Audio, EverySimultaneousSoundGetsItsOwnVoice) {
    auto out = MixerAudio::Open();
    ASSERT_NE(out, nullptr);
    AudioClip a = Tone("a", 5.0f);
    AudioClip b = Tone("b", 5.0f);
    std::vector<int> voices;
    for (int k = 0; k < MixerAudio::kChannels; ++k)
        voices.push_back(out->Play(k % 2 ? a : b, 1.0f, false));
    for (int v : voices) EXPECT_TRUE(out->IsPlaying(v));
    // All channels busy: the next sound is refused rather than cutting one off.
    EXPECT_EQ(out->Play(a, 1.0f, false), -1);
    for (int v : voices) EXPECT_TRUE(out->IsPlaying(v));
    // The loop alternates between the two clips, so many voices still share two conversions.
    EXPECT_EQ(out->CachedClips(), 2u);
}

TEST_F(Audio, MonoAndStereoClipsKeepTheirLengthOnTheDevice) {
    auto out = MixerAudio::Open();
    ASSERT_NE(out, nullptr);
    struct Case {
        const char* what;
        AudioClip clip;
    };
    const Case cases[] = {
        {"mono", Tone("mono", 1.0f, 1)},
        {"stereo", Tone("stereo", 1.0f, 2)},
        {"stereo at another rate", Tone("slow", 0.5f, 2, 22050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(out->Play(c.clip, 0.0f, false), 0);
        // Mistaking stereo for mono, or 22050 Hz for 44100, would change a length by a factor of
        // two, far beyond these 2 ms, which leave room for rounding.
        EXPECT_NEAR(out->ConvertedLength(c.clip), c.clip.Length(), 0.002);
    }
}

TEST_F(Audio, AClipOfOtherChannelCountsIsRefusedWithAWarning) {
    auto out = MixerAudio::Open();
    ASSERT_NE(out, nullptr);
    std::vector<std::string> lines;
    auto old = Log::SetSink([&lines](LogLevel level, const std::string& msg) {
        if (level == LogLevel::Warning) lines.push_back(msg);
    });
    AudioClip surround = Tone("surround", 0.1f, 6);
    AudioClip torn = Tone("torn", 0.1f, 2);
    // 0.1 s in stereo is 8820 samples; 8819 can't be split into pairs.
    torn.samples.pop_back();  // half a frame at the end
    EXPECT_EQ(out->Play(surround, 1.0f, false), -1);
    EXPECT_EQ(out->Play(torn, 1.0f, false), -1);
    // The sink refers to the local `lines`, so the old one must be back before any ASSERT can
    // leave the test early.
    Log::SetSink(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'surround'"), std::string::npos) << lines[0];
    EXPECT_EQ(out->CachedClips(), 0u);
}

TEST_F(Audio, WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    auto old = Log::SetSink([&lines](LogLevel level, const std::string& msg) {
        if (level == LogLevel::Warning) lines.push_back(msg);
    });
    auto out = MixerAudio::Open();
    auto fe = CreateFrontEnd(64, 64, true, true);
    Log::SetSink(old);
    EXPECT_EQ(out, nullptr);
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->Audio(), nullptr);
    ASSERT_EQ(lines.size(), 2u);  // one for each attempt
    for (const auto& l : lines) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(l.rfind("no sound device: ", 0), 0u) << l;
        EXPECT_NE(l.find("; playing silently"), std::string::npos) << l;
    }
}

class CountingSink : public MixSink {
  public:
    // Atomic because the mixer can deliver from SDL's audio thread while the test runs on its own.
    void Write(const std::int16_t*, std::size_t count) override { frames += count; }
    std::atomic<std::size_t> frames{0};
};

TEST_F(Audio, ARecordingMixesEvenWithoutADeviceAndHearsWhatThePlayerWould) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto out = MixerAudio::Open(true);
    ASSERT_NE(out, nullptr) << "SDL's dummy device takes the mix";
    CountingSink sink;
    // Attached before Play so that the start of the tone is counted too.
    ASSERT_TRUE(out->SetSink(&sink));
    AudioClip tone = Tone("tone", 0.2f);
    const int voice = out->Play(tone, 1.0f, false);
    ASSERT_GE(voice, 0);
    // The device takes the sound in real time: the short tone ends there.
    for (int k = 0; k < 200 && out->IsPlaying(voice); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(out->IsPlaying(voice));
    // `sink` is destroyed before `out`, so it must be detached while both are alive.
    out->SetSink(nullptr);
    // A lower bound, since mixing doesn't stop exactly with the tone: 0.2 s of mono is 8820
    // samples.
    EXPECT_GE(sink.frames.load(), tone.samples.size());
    // Without a recording to make, no device is no sound.
    auto plain = MixerAudio::Open();
    // `out` is still open here, so its fallback to the dummy device must not carry over to a later
    // Open.
    EXPECT_EQ(plain, nullptr);
}

TEST_F(Audio, TheFrontEndOffersSoundWhenADeviceOpens) {
    auto fe = CreateFrontEnd(64, 64, true, true);
    ASSERT_NE(fe, nullptr);
    ASSERT_NE(fe->Audio(), nullptr);
    AudioClip tone = Tone("tone", 1.0f);
    EXPECT_GE(fe->Audio()->Play(tone, 1.0f, false), 0);
}

}  // namespace
}  // namespace hx::sdl
