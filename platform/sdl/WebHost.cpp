#include "platform/sdl/WebHost.h"

#include "runtime/FrontEnd.h"
#include "runtime/Storage.h"

#include <emscripten.h>

#include <string>

extern "C" {
// From the page's JavaScript library: pulls in the browser helpers SDL's
// audio needs (see platform/web/library.js).
void hexrise_page_helpers();
}

// A performance mark, "hexrise:" and `what`, for tools that time the page.
EM_JS(void, hexrise_mark, (const char* what),
      { performance.mark('hexrise:' + UTF8ToString(what)); });

namespace hx::sdl {
namespace {

FrameLoop* running = nullptr;

void Frame(void*) {
    double wait = 0.0;
    if (running != nullptr && !running->Tick(wait)) emscripten_cancel_main_loop();
}

}  // namespace
}  // namespace hx::sdl

extern "C" {

EMSCRIPTEN_KEEPALIVE void hexrise_suspend() {
    if (hx::sdl::running != nullptr) hx::sdl::running->Suspend();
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

void Mark(const char* what) {
    hexrise_mark(what);
}

}  // namespace hx::sdl
