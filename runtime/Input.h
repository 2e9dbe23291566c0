#pragma once

#include "runtime/Math.h"

#include <algorithm>
#include <vector>

namespace hx {

// Keys the game reads: the developer keys, full screen, and the keys that
// play without a pointer (the arrows, Enter, Space, Tab and Shift+Tab,
// Backspace, and Undo for Ctrl+Z).
enum class Key {
    E,
    B,
    G,
    F11,
    Escape,
    Space,
    Left,
    Right,
    Up,
    Down,
    Return,
    Tab,
    BackTab,
    BackSpace,
    Undo
};

// The primary pointer (mouse button or a single touch) and the keys released
// this frame. Positions are in screen pixels, origin at the bottom left.
// The front end fills it before a frame step; the scene clears the per-frame
// flags after it.
struct InputState {
    Vec2 pointer;
    bool pointerDown = false;  // pressed this frame
    bool pointerHeld = false;  // down now
    bool pointerUp = false;    // released this frame
    // A control took this frame's release: nothing under it acts on it.
    bool pointerTaken = false;
    std::vector<Key> keysUp;

    bool KeyUp(Key k) const { return std::find(keysUp.begin(), keysUp.end(), k) != keysUp.end(); }
    void EndFrame() {
        pointerDown = false;
        pointerUp = false;
        pointerTaken = false;
        keysUp.clear();
    }
};

}  // namespace hx
