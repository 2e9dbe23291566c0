#include "app/App.h"

#ifdef HEXRISE_HAVE_WINDOW
#include "platform/sdl/SdlFrontEnd.h"
#endif

int main(int argc, char** argv) {
#ifdef HEXRISE_HAVE_WINDOW
    auto factory = [](const hx::FrontEndSpec& spec) {
        return hx::sdl::CreateFrontEnd(spec.width, spec.height, spec.offscreen, spec.withAudio);
    };
    return hx::RunApp(argc, argv, factory);
#else
    return hx::RunApp(argc, argv);
#endif
}
