#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hx {

// A sound made in code: 16-bit samples, mono or stereo (interleaved left,
// right). A clip nobody hears may come without its samples: it then lasts
// `silentFrames` frames, the length its samples would have, so that the game
// times it the same way.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    std::size_t silentFrames = 0;  // the length while `samples` is empty
    std::size_t Frames() const {
        if (channels <= 0) return 0;
        return samples.empty() ? silentFrames : samples.size() / static_cast<std::size_t>(channels);
    }
    // Duration in seconds.
    float Length() const {
        if (sampleRate <= 0) return 0.0f;
        return static_cast<float>(Frames()) / static_cast<float>(sampleRate);
    }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Receives the mixed output as it is made: 16-bit stereo frames (interleaved
// left, right) at 44100 Hz, `count` frames a call, on the thread that mixes.
class MixSink {
  public:
    virtual ~MixSink() = default;
    virtual void Write(const std::int16_t* frames, std::size_t count) = 0;
};

// What the front end provides to make sound. Without one the game is silent
// (a scene asked to can still record what would have played).
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    // Returns a voice id, or -1 when the clip could not be started (a clip
    // without samples never starts).
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Sends a copy of everything mixed from now on to `sink` (null: to none).
    // Once it returns, the previous sink receives nothing more. False when
    // this output cannot give its mix.
    virtual bool SetSink(MixSink* sink) {
        (void)sink;
        return false;
    }
};

// One start of a clip, as the scene recorded it.
struct PlayRecord {
    double time = 0.0;  // game seconds when it started
    std::string clip;
    float volume = 1.0f;
    Vec3 position;
    bool loop = false;
    double stoppedAt = -1.0;  // game seconds when it was stopped, -1 while not stopped
};

class AudioSource : public Component {
  public:
    ClipRef clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;

    void Play();
    // Starts after `delay` game seconds; a Stop before then cancels it.
    void PlayDelayed(float delay);
    void Stop();
    void SetMute(bool m);
    bool IsPlaying() const;
    void OnDestroy() override;

  private:
    int voice_ = -1;
    std::int64_t record_ = -1;
    double startedAt_ = -1.0;
};

}  // namespace hx
