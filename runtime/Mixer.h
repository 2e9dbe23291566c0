#pragma once

#include "runtime/Audio.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace hx {

// Holds the master output under a ceiling: every frame leaves at most
// `ceiling` (of full scale) on both sides, whatever comes in. It looks
// `kLookAhead` frames ahead, so the gain is already down when a peak arrives
// and comes back up smoothly after it; the output is that many frames late
// (less one). A signal that stays under the ceiling passes unchanged.
class Limiter {
  public:
    static constexpr int kLookAhead = 128;  // about 3 ms at 44100 Hz

    Limiter(float ceiling, float releaseSeconds, int rate);
    // One frame in; the frame of kLookAhead - 1 frames earlier out, in place.
    void Process(float& left, float& right);
    // The gain applied to the frame that came out last (1: untouched).
    float Gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;                // share of the way back to 1 the gain climbs each frame
    float reduction_ = 0.0f;       // 1 - the envelope
    double heldSum_ = kLookAhead;  // sum of `held_`
    float gain_ = 1.0f;
    std::size_t n_ = 0;  // frames processed
    std::array<float, kLookAhead> delayL_{};
    std::array<float, kLookAhead> delayR_{};
    std::array<float, kLookAhead> envelopes_{};  // by frame, for the minimum
    std::array<float, kLookAhead> held_{};       // by frame, for the mean
    // The minimum of the envelopes in the window, as a queue of frames whose
    // envelopes rise from front to back.
    std::array<std::size_t, kLookAhead + 1> minQueue_{};
    std::size_t minFront_ = 0;
    std::size_t minBack_ = 0;
};

// The game's mixer: every Play gets a voice of its own, mixed in floating
// point at 44100 Hz stereo; the sum goes through a Limiter, so that no sample
// ever clips and peaks stay at kCeiling however many sounds play at once.
// Stopping a sound (or muting it) fades it out over a few milliseconds
// instead of cutting it off with a click.
//
// Clips are converted to the mixer's rate once, on their first Play, and
// kept. Play, Stop, SetVolume and SetSink belong to one thread (the frame
// thread); Render may run on another (the sound device's).
class Mixer final : public AudioOut {
  public:
    static constexpr int kRate = 44100;
    static constexpr int kVoices = 32;
    // About -3.2 dBFS: a little under -3, so that rounding never crosses it.
    static constexpr float kCeiling = 0.69f;

    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Voice ids carry the voice and how often it was used, so that a Stop or
    // SetVolume with an old id never touches a newer sound on that voice.
    // With every voice busy a new sound is refused (-1) rather than cutting
    // one off.
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool SetSink(MixSink* sink) override;
    // True while the sound of `voice` is still playing.
    bool IsPlaying(int voice) const;

    // Mixes the next `frames` frames into `out` (interleaved left, right) and
    // hands them to the sink.
    void Render(std::int16_t* out, std::size_t frames);

    // Clips converted so far.
    std::size_t CachedClips() const { return cache_.size(); }
    // Seconds of sound that `clip` was converted to; 0 before it first played.
    float ConvertedLength(const AudioClip& clip) const;
    // The loudest sample rendered so far, of full scale, and how many frames
    // the limiter turned down.
    float Peak() const;
    std::uint64_t LimitedFrames() const;

  private:
    struct Converted {
        std::string name;
        std::size_t samples = 0;  // of the clip it was made from
        int sampleRate = 0;
        int channels = 0;
        std::vector<std::int16_t> data;  // at kRate, `channels` interleaved
        std::size_t frames = 0;
    };
    using ConvertedRef = std::shared_ptr<const Converted>;
    struct Voice {
        ConvertedRef clip;
        std::size_t pos = 0;  // next frame
        float volume = 0.0f;  // where the gain is heading
        float gain = 0.0f;
        bool loop = false;
        bool fadingOut = false;  // ends when the gain reaches 0
    };
    // Voices slots [0, kVoices) are the ones ids name; the rest hold sounds
    // that were stopped and are fading out.
    static constexpr int kSlots = 2 * kVoices;

    ConvertedRef ConvertedFor(const AudioClip& clip);
    int VoiceOf(int id) const;
    void MixVoice(Voice& v, float* left, float* right, std::size_t frames);

    std::unordered_map<const AudioClip*, ConvertedRef> cache_;  // frame thread only
    mutable std::mutex mutex_;                                  // guards everything below
    std::array<Voice, kSlots> voices_{};
    std::array<int, kVoices> uses_{};
    Limiter limiter_;
    MixSink* sink_ = nullptr;
    float peak_ = 0.0f;
    std::uint64_t limited_ = 0;
};

}  // namespace hx
