// The game's mixer and the limiter on its master output, rendered by hand:
// what comes out for a given set of sounds, sample by sample.

#include "runtime/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace hx {
namespace {

constexpr int kRate = Mixer::kRate;
constexpr double kPi = 3.14159265358979323846;
const int kCeiling = static_cast<int>(std::ceil(Mixer::kCeiling * 32767.0f));

// A sine of `hz` at `amp` of full scale, mono or stereo (the right side a
// quarter period on).
AudioClip Sine(const std::string& name, double seconds, double hz, double amp, int channels = 1) {
    AudioClip c;
    c.name = name;
    c.channels = channels;
    const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t f = 0; f < frames; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
            const double phase = 2.0 * kPi * hz * static_cast<double>(f) / kRate + ch * kPi / 2;
            c.samples.push_back(
                static_cast<std::int16_t>(std::lround(32767.0 * amp * std::sin(phase))));
        }
    }
    return c;
}

std::vector<std::int16_t> Render(Mixer& m, double seconds) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(seconds * kRate));
    // In uneven pieces, as a device asks for them.
    std::size_t done = 0;
    for (std::size_t piece = 1; done < out.size() / 2; piece = piece * 7 % 1000 + 1) {
        const std::size_t n = std::min(piece, out.size() / 2 - done);
        m.Render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

int Peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST(Mixer, EverySoundAtOnceStaysUnderTheCeilingAndNeverClips) {
    struct Case {
        const char* what;
        int voices;
        double amp;
    };
    for (Case c : {Case{"every voice at full scale", Mixer::kVoices, 1.0},
                   Case{"two at three quarters", 2, 0.75}, Case{"one at full scale", 1, 1.0}}) {
        SCOPED_TRACE(c.what);
        Mixer m;
        std::vector<AudioClip> clips;
        for (int k = 0; k < c.voices; ++k) {
            clips.push_back(
                Sine("s" + std::to_string(k), 1.0, 220.0 * (1 + k % 5), c.amp, 1 + k % 2));
        }
        for (const AudioClip& clip : clips) ASSERT_GE(m.Play(clip, 1.0f, false), 0);
        const std::vector<std::int16_t> out = Render(m, 1.2);
        EXPECT_LE(Peak(out), kCeiling);
        EXPECT_GE(Peak(out), kCeiling - 2) << "the limiter holds the peaks at its ceiling";
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [](std::int16_t v) { return std::abs(v) >= 32767; }),
                  0);
        EXPECT_NEAR(m.Peak(), Mixer::kCeiling, 1e-3);
        EXPECT_GT(m.LimitedFrames(), 0u);
    }
}

TEST(Mixer, AMixUnderTheCeilingPassesUnchangedOnlyLate) {
    Mixer m;
    const AudioClip quiet = Sine("quiet", 0.5, 440.0, 0.3, 2);
    ASSERT_GE(m.Play(quiet, 1.0f, false), 0);
    const std::vector<std::int16_t> out = Render(m, 0.6);
    const std::size_t late = 2 * (Limiter::kLookAhead - 1);
    for (std::size_t i = 0; i < late; ++i) ASSERT_EQ(out[i], 0) << i;
    for (std::size_t i = 0; i < quiet.samples.size(); ++i) {
        ASSERT_NEAR(out[late + i], quiet.samples[i], 1) << i;
    }
    EXPECT_EQ(m.LimitedFrames(), 0u);
}

TEST(Mixer, ALoudBurstIsTurnedDownSmoothlyAndTheGainComesBackAfterIt) {
    // A quiet tone throughout, and a burst four times too loud for a tenth of
    // a second in the middle of it.
    Mixer m;
    const AudioClip tone = Sine("tone", 3.0, 300.0, 0.2);
    const AudioClip burst = Sine("burst", 0.1, 300.0, 1.0);
    ASSERT_GE(m.Play(tone, 1.0f, false), 0);
    std::vector<std::int16_t> out = Render(m, 0.5);
    const std::size_t burstAt = out.size() / 2;
    ASSERT_GE(m.Play(burst, 1.0f, false), 0);
    for (std::int16_t v : Render(m, 2.5)) out.push_back(v);
    EXPECT_LE(Peak(out), kCeiling);

    // The gain that each frame of the tone got: never a jump from one frame
    // to the next (a click), however sudden the burst.
    const std::size_t late = Limiter::kLookAhead - 1;
    double worstStep = 0.0;
    double lowest = 1.0;
    double prev = 1.0;
    for (std::size_t f = burstAt - 4 * late; f < out.size() / 2 - late; ++f) {
        const double in = 0.2 * 32767.0 * std::sin(2.0 * kPi * 300.0 * f / kRate) +
                          (f >= burstAt && f < burstAt + burst.samples.size()
                               ? static_cast<double>(burst.samples[f - burstAt])
                               : 0.0);
        if (std::fabs(in) < 2000.0) continue;  // too small to read a gain from
        const double gain = out[2 * (f + late)] / in;
        worstStep = std::max(worstStep, std::fabs(gain - prev));
        lowest = std::min(lowest, gain);
        prev = gain;
    }
    EXPECT_LT(lowest, 0.6) << "the burst was turned down";
    EXPECT_LT(worstStep, 0.05);
    // Two seconds after the burst the tone is back as it came in.
    const std::size_t back = 2 * (burstAt + kRate * 2);
    EXPECT_NEAR(Peak(out, back, back + 2 * kRate / 10), 0.2 * 32767, 2);
}

TEST(Mixer, StoppingASoundFadesItOutAndFreesItsVoiceAtOnce) {
    Mixer m;
    const AudioClip tone = Sine("tone", 1.0, 200.0, 0.5);
    const int first = m.Play(tone, 1.0f, true);
    ASSERT_GE(first, 0);
    std::vector<std::int16_t> out = Render(m, 0.25);
    m.Stop(first);
    EXPECT_FALSE(m.IsPlaying(first));
    const int second = m.Play(tone, 0.0f, false);
    EXPECT_EQ(second % Mixer::kVoices, first % Mixer::kVoices) << "the voice is free again";
    const std::size_t stoppedAt = out.size();
    for (std::int16_t v : Render(m, 0.1)) out.push_back(v);
    // What was playing goes on for a few milliseconds, getting quieter, then
    // nothing; no sample leaps as a cut would.
    const std::size_t late = 2 * (Limiter::kLookAhead - 1);
    const std::size_t after = stoppedAt + late;
    EXPECT_GT(Peak(out, after, after + 2 * 44), 1000) << "not cut off";
    EXPECT_EQ(Peak(out, after + 2 * kRate / 100, out.size()), 0) << "gone within 10 ms";
    int leap = 0;
    for (std::size_t i = stoppedAt + 2; i < out.size(); ++i)
        leap = std::max(leap, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(leap, 1000);  // a 200 Hz tone at half scale moves at most ~470 a frame
}

TEST(Mixer, ClipsWithoutSamplesOrOfAnotherRateAreHandled) {
    Mixer m;
    AudioClip silent;
    silent.name = "stand-in";
    silent.silentFrames = kRate;
    EXPECT_EQ(m.Play(silent, 1.0f, false), -1) << "a clip nobody made never starts";
    EXPECT_EQ(m.CachedClips(), 0u);

    // Half the rate: it plays at its own pitch and length.
    AudioClip slow;
    slow.name = "slow";
    slow.sampleRate = kRate / 2;
    for (int f = 0; f < kRate / 4; ++f) {
        slow.samples.push_back(
            static_cast<std::int16_t>(8000.0 * std::sin(2.0 * kPi * 500.0 * f / (kRate / 2))));
    }
    const int v = m.Play(slow, 1.0f, false);
    ASSERT_GE(v, 0);
    EXPECT_NEAR(m.ConvertedLength(slow), 0.5f, 1e-3);
    const std::vector<std::int16_t> out = Render(m, 0.6);
    int crossings = 0;
    for (std::size_t i = 2; i < out.size(); i += 2) crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 2 * 500 * 0.5, 4);
    EXPECT_FALSE(m.IsPlaying(v));
}

class CountingSink : public MixSink {
  public:
    void Write(const std::int16_t* frames, std::size_t count) override {
        for (std::size_t i = 0; i < 2 * count; ++i) got.push_back(frames[i]);
    }
    std::vector<std::int16_t> got;
};

TEST(Mixer, TheSinkGetsExactlyWhatWasRendered) {
    Mixer m;
    CountingSink sink;
    const AudioClip tone = Sine("tone", 0.3, 500.0, 0.4, 2);
    m.Play(tone, 0.7f, false);
    Render(m, 0.01);  // before the sink
    ASSERT_TRUE(m.SetSink(&sink));
    const std::vector<std::int16_t> out = Render(m, 0.2);
    ASSERT_TRUE(m.SetSink(nullptr));
    Render(m, 0.01);
    EXPECT_EQ(sink.got, out);
}

}  // namespace
}  // namespace hx
