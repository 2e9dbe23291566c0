#include "platform/sdl/WebHost.h"

#include "runtime/FrontEnd.h"
#include "runtime/Storage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <string>

extern "C" {
// From the page's JavaScript library: pulls in the browser helpers SDL's
// audio needs (see platform/web/library.js).
void hexrise_page_helpers();
}

// A performance mark, "hexrise:" and `what`, for tools that time the page.
EM_JS(void, hexrise_mark, (const char* what),
      { performance.mark('hexrise:' + UTF8ToString(what)); });

// The safe area's insets in CSS pixels, read through an invisible element
// padded by env(safe-area-inset-*), made on the first call.
EM_JS(void, hexrise_safe_insets, (float* out), {
    let probe = document.getElementById('hexrise-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'hexrise-safe-area';
        probe.style.cssText =
            'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
            'pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
            'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    const s = getComputedStyle(probe);
    HEAPF32[(out >> 2) + 0] = parseFloat(s.paddingLeft) || 0;
    HEAPF32[(out >> 2) + 1] = parseFloat(s.paddingTop) || 0;
    HEAPF32[(out >> 2) + 2] = parseFloat(s.paddingRight) || 0;
    HEAPF32[(out >> 2) + 3] = parseFloat(s.paddingBottom) || 0;
});

// The canvas's width on the page, CSS pixels.
EM_JS(float, hexrise_canvas_css_width, (),
      { return Module.canvas ? Module.canvas.getBoundingClientRect().width : 0; });

namespace hx::sdl {
namespace {

FrameLoop* running = nullptr;
bool ended = false;     // the game is over here: closed, or handed to another tab
bool sleeping = false;  // no frame callback until the timer below or an event
long wakeTimer = 0;
double longestFrameMs = 0.0;  // the longest frame callback since the page last asked

// A wait of at least this long is slept without frame callbacks (about two
// frames): shorter ones are the next frame anyway.
constexpr double kShortestSleep = 0.03;

void Wake(void* = nullptr) {
    if (!sleeping || ended) return;
    sleeping = false;
    if (wakeTimer != 0) emscripten_clear_timeout(wakeTimer);
    wakeTimer = 0;
    emscripten_resume_main_loop();
}

// Every event SDL queues (input, a resize, the page shown) wakes the loop;
// this runs inside the browser's event handler that queues it.
int WakeOnEvent(void*, SDL_Event*) {
    Wake();
    return 0;
}

void Frame(void*) {
    double wait = 0.0;
    const double start = emscripten_get_now();
    if (ended || running == nullptr || !running->Tick(wait)) {
        ended = true;
        emscripten_cancel_main_loop();
        return;
    }
    longestFrameMs = std::max(longestFrameMs, emscripten_get_now() - start);
    if (wait < kShortestSleep) return;
    // At rest, as the native loop sleeps in Wait: the browser calls nothing
    // until the loop's next timer is due or an event comes.
    sleeping = true;
    emscripten_pause_main_loop();
    wakeTimer = emscripten_set_timeout(Wake, wait * 1000.0, nullptr);
}

}  // namespace
}  // namespace hx::sdl

extern "C" {

EMSCRIPTEN_KEEPALIVE void hexrise_suspend() {
    if (hx::sdl::running != nullptr) hx::sdl::running->Suspend();
}

// The game goes on in another tab: this one never runs a frame again.
EMSCRIPTEN_KEEPALIVE void hexrise_stop() {
    hx::sdl::ended = true;
    if (hx::sdl::wakeTimer != 0) emscripten_clear_timeout(hx::sdl::wakeTimer);
    hx::sdl::wakeTimer = 0;
    emscripten_cancel_main_loop();
}

// The longest frame callback, in milliseconds, since the last call.
EMSCRIPTEN_KEEPALIVE double hexrise_longest_frame() {
    const double ms = hx::sdl::longestFrameMs;
    hx::sdl::longestFrameMs = 0.0;
    return ms;
}

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* hexrise_state() {
    static std::string state;
    state = hx::sdl::running != nullptr ? hx::sdl::running->State() : std::string("null");
    return state.c_str();
}

}  // extern "C"

namespace hx::sdl {

void RunInBrowser(FrameLoop& loop) {
    running = &loop;
    hexrise_page_helpers();
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    Storage::SetChangeListener([] {
        EM_ASM({
            if (Module.hexriseStore) Module.hexriseStore();
        });
    });
    // 0: the browser's own frame rate; 1: never come back here (the loop
    // lives on the heap, the caller's stack is gone).
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
    __builtin_unreachable();
}

void TellFirstPicture() {
    Mark("first frame");
    EM_ASM({
        if (Module.hexriseShown) Module.hexriseShown();
    });
}

float PagePixelRatio(int drawWidth) {
    const float css = hexrise_canvas_css_width();
    return css > 0.0f && drawWidth > 0 ? static_cast<float>(drawWidth) / css : 1.0f;
}

void PageSafeInsets(int drawWidth, float out[4]) {
    hexrise_safe_insets(out);
    const float k = PagePixelRatio(drawWidth);
    for (int i = 0; i < 4; ++i) out[i] *= k;
}

void Mark(const char* what) {
    hexrise_mark(what);
}

}  // namespace hx::sdl
