#pragma once

#include "runtime/Input.h"

namespace hx::sdl {

// Puts input into the event queue the way the system would deliver it, so
// that tests can drive a front end's Pump without a person at the screen.
// A front end must be open (the event queue lives with it).

// The left mouse button at window coordinates (pixels, origin top left).
// `fromTouch` marks the copy of a touch that the system makes for programs
// that only read the mouse.
void PushMouseButton(bool down, int x, int y, bool fromTouch = false);
void PushMouseMotion(int x, int y, bool fromTouch = false);
enum class FingerPhase { Down, Motion, Up };
// A finger at normalized window coordinates (0..1, origin top left).
void PushFinger(FingerPhase phase, long long fingerId, float x, float y);
void PushKeyUp(Key key);
void PushQuit();
// The system is about to send the app to the background.
void PushEnterBackground();
// The display lost what the window showed (another window was over it).
void PushWindowExposed();

}  // namespace hx::sdl
