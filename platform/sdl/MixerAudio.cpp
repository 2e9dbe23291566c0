#include "platform/sdl/MixerAudio.h"

#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace hx::sdl {
namespace {

// Sound libraries print their device probing to standard error, which only
// confuses a player who starts the game from a terminal without a sound card.
// This keeps stderr closed while the device is being opened.
class QuietStderr {
  public:
    QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open() {
    std::string error;
    {
        QuietStderr quiet;
        // The mixer runs at the rate the clips are made at, whatever the
        // hardware's: SDL resamples the mixed stream on its audio thread,
        // instead of each clip being resampled on the frame thread when it
        // first plays (a minute of music took a sixth of a second).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 512, nullptr, 0) != 0) {
            // The audio subsystem stays up until SDL_Quit: closing it now would
            // wait about 100 ms for its device-watching thread, at start-up.
            error = Mix_GetError();
        }
    }
    if (!error.empty()) {
        Log::Warning("no sound device: " + error + "; playing silently");
        return nullptr;
    }
    std::unique_ptr<MixerAudio> out(new MixerAudio());
    Mix_QuerySpec(&out->deviceRate_, &out->deviceFormat_, &out->deviceChannels_);
    Mix_AllocateChannels(kChannels);
    return out;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) {
        const Chunk& c = it->second;
        if (c.name == clip.name && c.samples == clip.samples.size() &&
            c.sampleRate == clip.sampleRate && c.channels == clip.channels) {
            return c.chunk;
        }
        // Another clip now lives at this address; the mixer halts what still plays the old one.
        Mix_FreeChunk(c.chunk);
        chunks_.erase(it);
    }
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;
    if ((clip.channels != 1 && clip.channels != 2) ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
        Log::Warning("sound '" + clip.name + "' is neither mono nor whole stereo frames");
        return nullptr;
    }

    SDL_AudioCVT cvt;
    int built =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                          deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceRate_);
    if (built < 0) {
        Log::Warning("sound '" + clip.name + "' cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    Chunk c;
    c.name = clip.name;
    c.samples = clip.samples.size();
    c.sampleRate = clip.sampleRate;
    c.channels = clip.channels;
    const std::size_t bytes = clip.samples.size() * sizeof(std::int16_t);
    c.data.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(clip.samples.data()), bytes, c.data.begin());
    std::size_t finalBytes = bytes;
    if (built == 1) {
        cvt.buf = c.data.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("sound '" + clip.name + "' cannot be converted: " + SDL_GetError());
            return nullptr;
        }
        finalBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    c.data.resize(finalBytes);
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (c.chunk == nullptr) {
        Log::Warning("sound '" + clip.name + "' cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    // The node keeps `data` where it is: the chunk points into it.
    return chunks_.emplace(&clip, std::move(c)).first->second.chunk;
}

int MixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return -1;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return -1;
    // The volume goes on before the sound starts, so the first buffer is not too loud.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return -1;
    uses_[channel] = (uses_[channel] + 1) % (INT_MAX / kChannels);
    return uses_[channel] * kChannels + channel;
}

int MixerAudio::ChannelOf(int voice) const {
    if (voice < 0) return -1;
    int channel = voice % kChannels;
    return uses_[channel] == voice / kChannels ? channel : -1;
}

void MixerAudio::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudio::SetVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

float MixerAudio::ConvertedLength(const AudioClip& clip) const {
    auto it = chunks_.find(&clip);
    const int bytesPerSecond = deviceRate_ * deviceChannels_ * SDL_AUDIO_BITSIZE(deviceFormat_) / 8;
    if (it == chunks_.end() || bytesPerSecond <= 0) return 0.0f;
    return static_cast<float>(it->second.data.size()) / static_cast<float>(bytesPerSecond);
}

bool MixerAudio::IsPlaying(int voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace hx::sdl
