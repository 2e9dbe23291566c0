#include "app/App.h"

#ifdef HEXRISE_HAVE_WINDOW
#include "platform/sdl/SdlFrontEnd.h"
#endif

int main(int argc, char** argv) {
#ifdef HEXRISE_HAVE_WINDOW
    // The app says what it wants (window size, offscreen, sound); the SDL front end opens it.
    auto factory = [](const auto& wanted) {
        return hx::sdl::CreateFrontEnd(wanted.width, wanted.height, wanted.offscreen,
                                       wanted.withAudio, wanted.recordAudio);
    };
    return hx::RunApp(argc, argv, factory);
#else
    return hx::RunApp(argc, argv);
#endif
}
