#include "platform/sdl/SdlDevice.h"

#include "runtime/Device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <string>

#ifdef __EMSCRIPTEN__
// clang-format off
// Vibration where the page runs on a touch screen and the browser has the
// Vibration API (a desktop browser may have the call and no motor).
EM_JS(int, hexrise_can_vibrate, (), {
    const touch = navigator.maxTouchPoints > 0 ||
                  (window.matchMedia && matchMedia('(pointer: coarse)').matches);
    return typeof navigator.vibrate == 'function' && touch ? 1 : 0;
});
EM_JS(void, hexrise_vibrate, (int ms), {
    try {
        navigator.vibrate(ms);
    } catch (e) {
        // A browser that refuses (no user gesture yet) vibrates nothing.
    }
});
// The browser's clipboard takes the text later; 0 when it has none.
EM_JS(int, hexrise_copy_text, (const char* text), {
    const t = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(t).catch(function(e) { return e; });
    return 1;
});
// clang-format on
#endif

namespace hx::sdl {
namespace {

class SdlDevice : public Device {
  public:
    bool CopyText(const std::string& text) override {
#ifdef __EMSCRIPTEN__
        return hexrise_copy_text(text.c_str()) != 0;
#else
        return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
#endif
    }
    bool CanVibrate() const override {
#ifdef __EMSCRIPTEN__
        return hexrise_can_vibrate() != 0;
#else
        return false;  // a desktop has no motor to drive
#endif
    }
    void Vibrate(int ms) override {
#ifdef __EMSCRIPTEN__
        hexrise_vibrate(ms);
#else
        (void)ms;
#endif
    }
};

}  // namespace

void UseThisDevice() {
    static SdlDevice device;
    Device::Set(&device);
}

}  // namespace hx::sdl
