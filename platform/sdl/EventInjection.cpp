/*
 * Builds SDL events by hand and puts them into SDL's own queue, where the program's event loop
 * meets them like real input. Each public function fills a zeroed event, so fields it doesn't name
 * are 0, and passes it to Push.
 */
#include "platform/sdl/EventInjection.h"

#include <SDL.h>

namespace hx::sdl {
namespace {

void Push(SDL_Event& e) {
    // Stamped at the moment of queueing. SDL_PushEvent copies the event, so the callers' local
    // variables may go out of scope at once.
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

}  // namespace

void PushMouseButton(bool down, int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL_TOUCH_MOUSEID is the id SDL gives mouse events it makes from touches, so a receiver can
    // tell the two apart.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushMouseMotion(int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

// The position is passed on as given. SDL's finger events use 0 to 1 across the window, unlike the
// pixels of the mouse events above.
void PushFinger(FingerPhase phase, long long fingerId, float x, float y) {
    SDL_Event e{};
    // Any phase other than Down or Up is sent as motion.
    e.type = phase == FingerPhase::Down
                 ? SDL_FINGERDOWN
                 : (phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION);
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
    Push(e);
}

void PushKeyUp(Key key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    // Stays in place for a value that matches no case below.
    SDL_Keycode code = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    switch (key) {
        case Key::E:
            code = SDLK_e;
            break;
        case Key::B:
            code = SDLK_b;
            break;
        case Key::G:
            code = SDLK_g;
            break;
        case Key::F11:
            code = SDLK_F11;
            break;
        case Key::Escape:
            code = SDLK_ESCAPE;
            break;
        case Key::Space:
            code = SDLK_SPACE;
            break;
        case Key::Left:
            code = SDLK_LEFT;
            break;
        case Key::Right:
            code = SDLK_RIGHT;
            break;
        case Key::Up:
            code = SDLK_UP;
            break;
        case Key::Down:
            code = SDLK_DOWN;
            break;
        case Key::Return:
            code = SDLK_RETURN;
            break;
        case Key::Tab:
            code = SDLK_TAB;
            break;
        case Key::BackTab:
            // SDL has no key code for a backward Tab; it is Tab with Shift held.
            code = SDLK_TAB;
            mod = KMOD_LSHIFT;
            break;
        case Key::BackSpace:
            code = SDLK_BACKSPACE;
            break;
        case Key::Undo:
            code = SDLK_z;
            mod = KMOD_LCTRL;
            break;
    }
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    // Looked up from the key code through the current keyboard layout, so both fields name the
    // same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    Push(e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

void PushEnterBackground() {
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Push(e);
}

void PushWindowExposed() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(e);
}

}  // namespace hx::sdl
