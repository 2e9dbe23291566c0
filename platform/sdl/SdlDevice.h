#pragma once

namespace hx::sdl {

// Makes the device's clipboard (SDL's; the browser's in a page) and, in a
// page on a touch screen with the Vibration API, its vibration the game's
// (runtime/Device.h). Once a window is open; stays for the process's life.
void UseThisDevice();

}  // namespace hx::sdl
