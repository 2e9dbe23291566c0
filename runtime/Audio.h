#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hx {

// A sound made in code: 16-bit samples, mono or stereo (interleaved left,
// right).
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    // Duration in seconds.
    float Length() const {
        if (sampleRate <= 0 || channels <= 0) return 0.0f;
        const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
        return static_cast<float>(frames) / static_cast<float>(sampleRate);
    }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// What the front end provides to make sound. Without one the game is silent
// (a scene asked to can still record what would have played).
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    // Returns a voice id, or -1 when the clip could not be started.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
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
