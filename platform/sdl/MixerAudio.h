#pragma once

#include "runtime/Audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace hx::sdl {

// Sound output through the mixer: every Play gets a channel of its own. Clips
// are converted to the device's format once and kept.
class MixerAudio final : public AudioOut {
  public:
    static constexpr int kChannels = 32;

    // Opens the default sound device; null, with one log line, when there is
    // none (the game then plays silently). SDL's audio subsystem is started
    // here and, when a device opened, stopped again by the destructor.
    static std::unique_ptr<MixerAudio> Open();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Voice ids carry the channel and how often it was used, so that a Stop or
    // SetVolume with an old id never touches a newer sound on that channel.
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    // True while the sound of `voice` is still playing.
    bool IsPlaying(int voice) const;
    // Clips converted so far.
    std::size_t CachedClips() const { return chunks_.size(); }
    // Seconds of sound in the device's format that `clip` was converted to; 0
    // before it was first played.
    float ConvertedLength(const AudioClip& clip) const;

  private:
    MixerAudio() = default;
    struct Chunk {
        std::string name;
        std::size_t samples = 0;
        int sampleRate = 0;
        int channels = 0;
        std::vector<std::uint8_t> data;  // in the device's format
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    // The channel of a voice whose sound is the one that id started, or -1.
    int ChannelOf(int voice) const;

    int deviceRate_ = 0;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    int uses_[kChannels] = {};
};

}  // namespace hx::sdl
