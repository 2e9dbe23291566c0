#pragma once

#include "runtime/Input.h"
#include "runtime/Math.h"

#include <string>

namespace hx {

class Scene;
class AudioOut;

// The main loop's state and its one pass, which a front end runs: in a loop
// that sleeps between passes, or from a browser's frame callback.
class FrameLoop {
  public:
    virtual ~FrameLoop() = default;
    // One pass: events, game time brought to the present, and a picture when
    // it changed. Never blocks. `wait` receives the seconds until the next
    // pass is due (0: as soon as possible); an event may end it sooner.
    // False when the game is over: the window was closed.
    virtual bool Tick(double& wait) = 0;
    // The app may not run again (a page hidden or being closed): the game is
    // saved now, whatever it is doing.
    virtual void Suspend() = 0;
    // The game's state and where its parts are on the screen, as one line of
    // JSON, for tools that drive a page.
    virtual std::string State() const = 0;
};

// What a front end (window, drawing, input, sound) offers the main loop.
// The game itself never sees it; it only sees the scene.
class FrontEnd {
  public:
    enum class Event { None, Quit, Background };

    virtual ~FrontEnd() = default;
    // Screen size in pixels (drawable, so high-DPI screens are sharp).
    virtual Vec2 ScreenSize() const = 0;
    // Sound output, or null when there is none (yet: a front end may open it
    // after the first picture).
    virtual AudioOut* Audio() = 0;
    // Moves pending window and input events into `in`; Quit when the window
    // was closed, Background when the system sends the app away.
    virtual Event Pump(InputState& in, const Scene& scene) = 0;
    // Draws the scene and shows it.
    virtual void Render(const Scene& scene) = 0;
    // Whether the last Render changed what the screen shows (a change of
    // something off the screen does not); a front end that cannot tell says so.
    virtual bool LastPictureChanged() const { return true; }
    // Draws the scene into a PNG file; false with a log line on failure.
    virtual bool Screenshot(const Scene& scene, const std::string& path) = 0;
    // Seconds since an arbitrary start, monotonic.
    virtual double Seconds() const = 0;
    // Sleeps until an event arrives or `seconds` pass.
    virtual void Wait(double seconds) = 0;
    // Runs `loop` until its Tick returns false, sleeping in Wait between
    // passes. A browser's front end hands the loop to the browser instead
    // and never returns: `loop` must then outlive the caller's stack (keep it
    // on the heap).
    virtual void Run(FrameLoop& loop) {
        double wait = 0.0;
        while (loop.Tick(wait)) Wait(wait);
    }
};

}  // namespace hx
