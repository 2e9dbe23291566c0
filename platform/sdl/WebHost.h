#pragma once

namespace hx {
class FrameLoop;
}

namespace hx::sdl {

// The page around the game: built for the browser only (WebHost.cpp).

// Hands `loop` to the browser, which calls its Tick once per animation frame
// while anything moves, and never returns. A Tick that asks to wait longer
// than a couple of frames gets no frame callback until that time is up or
// SDL queues an event. The page's script reaches the loop through the
// functions this file exports: hexrise_suspend (the page is hidden or
// closing: save now), hexrise_stop (another tab takes the game: no frame
// ever again), hexrise_state (the loop's State, for tools driving the page)
// and hexrise_longest_frame (the longest frame callback in milliseconds
// since the last call).
// Every change to the storage folder asks the page to copy it to lasting
// storage (Module.hexriseStore).
[[noreturn]] void RunInBrowser(FrameLoop& loop);

// Tells the page that the first picture is on the screen (Module.hexriseShown).
void TellFirstPicture();

// The page's safe area (CSS env(safe-area-inset-*)): pixels of the canvas's
// drawing buffer, `drawWidth` wide, cut off its left, top, right and bottom
// edges, written to `out`.
void PageSafeInsets(int drawWidth, float out[4]);

// Pixels of the canvas's drawing buffer, `drawWidth` wide, to one CSS pixel
// of the page (1 when the page tells no width).
float PagePixelRatio(int drawWidth);

// Leaves a performance mark named "hexrise:" + `what` on the page's timeline
// (milliseconds since navigation), for measuring the way to the first picture.
void Mark(const char* what);

}  // namespace hx::sdl
