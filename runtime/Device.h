#pragma once

#include <string>

namespace hx {

// What the device offers besides the screen, the sound and the storage: the
// system's clipboard and a vibration motor. The front end sets the one it
// has before the scene is built; without one there is neither.
class Device {
  public:
    virtual ~Device() = default;
    // Puts `text` on the system's clipboard; false when it could not.
    virtual bool CopyText(const std::string& text) = 0;
    // Whether Vibrate does anything here (a phone's browser with the
    // Vibration API).
    virtual bool CanVibrate() const = 0;
    // Vibrates for `ms` milliseconds, or does nothing.
    virtual void Vibrate(int ms) = 0;

    // The device in use, or null. `device` outlives its use; null removes it.
    static Device* Current();
    static void Set(Device* device);
};

}  // namespace hx
