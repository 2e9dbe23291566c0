#include "platform/sdl/MixerAudio.h"

#include "runtime/Log.h"

#include <SDL.h>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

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

}  // namespace

void MixerAudio::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<MixerAudio*>(self);
    audio->mixer_.Render(reinterpret_cast<std::int16_t*>(stream),
                         static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

std::unique_ptr<MixerAudio> MixerAudio::Open(bool anyDevice) {
    std::unique_ptr<MixerAudio> out(new MixerAudio());
    std::string error;
    {
        QuietStderr quiet;
        // The device runs at the mixer's rate and format, whatever the
        // hardware's: SDL converts the mixed stream on its audio thread.
        SDL_AudioSpec want{};
        want.freq = Mixer::kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &MixerAudio::Fill;
        want.userdata = out.get();
        const auto open = [&] {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            return out->device_ != 0;
        };
        if (!open()) {
            error = SDL_GetError();
            if (anyDevice) {
                // SDL's dummy driver is only ever used by name.
                if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                open();
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            }
        }
        // Without a device the audio subsystem stays up until SDL_Quit:
        // closing it now would wait about 100 ms for its device-watching
        // thread, at start-up.
    }
    if (out->device_ == 0) {
        Log::Warning("no sound device: " + error + "; playing silently");
        return nullptr;
    }
    if (!error.empty()) {
        Log::Info("no sound device: " + error + "; mixing for the recording only");
    }
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

MixerAudio::~MixerAudio() {
    if (device_ != 0) {
        // Waits for the device's thread to leave the mixer.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace hx::sdl
