#pragma once

#include "runtime/Audio.h"
#include "runtime/Mixer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace hx::sdl {

// Sound output on SDL's audio device, mixed by the game's own Mixer on the
// device's thread (16-bit stereo at 44100 Hz; SDL converts to what the
// hardware takes).
class MixerAudio final : public AudioOut {
  public:
    static constexpr int kChannels = Mixer::kVoices;

    // Opens the default sound device; null, with one log line, when there is
    // none (the game then plays silently). With `anyDevice`, a machine
    // without a sound device gets SDL's dummy device instead, which takes the
    // sound in real time and plays it nowhere: for a recording of the mix.
    // SDL's audio subsystem is started here and, when a device opened,
    // stopped again by the destructor.
    static std::unique_ptr<MixerAudio> Open(bool anyDevice = false);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    int Play(const AudioClip& clip, float volume, bool loop) override {
        return mixer_.Play(clip, volume, loop);
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    void SetVolume(int voice, float volume) override { mixer_.SetVolume(voice, volume); }
    bool SetSink(MixSink* sink) override { return mixer_.SetSink(sink); }
    // True while the sound of `voice` is still playing.
    bool IsPlaying(int voice) const { return mixer_.IsPlaying(voice); }
    // Clips converted so far.
    std::size_t CachedClips() const { return mixer_.CachedClips(); }
    // Seconds of sound that `clip` was converted to; 0 before it first played.
    float ConvertedLength(const AudioClip& clip) const { return mixer_.ConvertedLength(clip); }

  private:
    MixerAudio() = default;
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    Mixer mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace hx::sdl
