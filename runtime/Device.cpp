/*
 * Holds the device in use as a pointer, without ownership.
 */
#include "runtime/Device.h"

namespace hx {
namespace {
Device* current = nullptr;
}  // namespace

Device* Device::Current() {
    return current;
}

void Device::Set(Device* device) {
    current = device;
}

}  // namespace hx
