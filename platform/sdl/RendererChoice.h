#pragma once

#include <cstdint>
#include <string>

namespace hx::sdl {

// How the window's renderer is made.
enum class RendererPlan {
    AsAsked,         // SDL_RENDER_DRIVER names one: SDL makes that one
    Software,        // SDL's software renderer at once: no GL is ever loaded
    TryAccelerated,  // an accelerated one, replaced by the software renderer
                     // when its GL turns out to draw on the processor
};

// What is known before any renderer exists.
struct RendererFacts {
    bool driverNamed = false;         // SDL_RENDER_DRIVER is set
    bool graphicsDevice = true;       // the machine shows a graphics device (see below)
    bool rememberedSoftware = false;  // an earlier start on this display found a GL
                                      // that draws on the processor
};

// Decides without making a renderer: a machine without a graphics device, or
// a display where GL was found to draw on the processor before, gets the
// software renderer straight away, which draws only what changed, without
// loading a GL library.
RendererPlan ChooseRenderer(const RendererFacts& facts);

// Whether `devDir` (normally /dev) holds a device a GL driver draws with: a
// DRM node (dri/card*, dri/renderD*) or a device of NVIDIA's own driver
// (nvidia0, nvidiactl). Without one, any GL there is a software rasterizer.
bool HasGraphicsDevice(const std::string& devDir = "/dev");

// A short memory, in a small file, of the displays whose GL drew on the
// processor, so that later starts there need not make a GL renderer to find
// out. A display is named by the video driver and the display's name (say
// "x11 :0"); `now` is in seconds since 1970. What was found more than
// kRendererMemoryDays ago is forgotten, so that a driver installed since is
// tried again. A missing or unreadable file, or a line that does not parse,
// remembers nothing.
inline constexpr int kRendererMemoryDays = 30;
bool RemembersSoftwareGl(const std::string& file, const std::string& display, std::int64_t now);
// Adds (or renews) `display`, keeping a few others; false when the file
// cannot be written (nothing else happens then).
bool RememberSoftwareGl(const std::string& file, const std::string& display, std::int64_t now);

}  // namespace hx::sdl
