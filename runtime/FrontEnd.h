#pragma once

#include <string>

#include "runtime/Input.h"
#include "runtime/Math.h"

namespace hx {

class Scene;
class AudioOut;

// What a front end (window, drawing, input, sound) offers the main loop.
// The game itself never sees it; it only sees the scene.
class FrontEnd {
public:
    enum class Event { None, Quit, Background };

    virtual ~FrontEnd() = default;
    // Screen size in pixels (drawable, so high-DPI screens are sharp).
    virtual Vec2 ScreenSize() const = 0;
    // Sound output, or null when there is none.
    virtual AudioOut* Audio() = 0;
    // Moves pending window and input events into `in`; Quit when the window
    // was closed, Background when the system sends the app away.
    virtual Event Pump(InputState& in, const Scene& scene) = 0;
    // Draws the scene and shows it.
    virtual void Render(const Scene& scene) = 0;
    // Draws the scene into a PNG file; false with a log line on failure.
    virtual bool Screenshot(const Scene& scene, const std::string& path) = 0;
    // Seconds since an arbitrary start, monotonic.
    virtual double Seconds() const = 0;
    // Sleeps until an event arrives or `seconds` pass.
    virtual void Wait(double seconds) = 0;
};

}  // namespace hx
