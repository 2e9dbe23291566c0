#pragma once

#include "rules/DateTime.h"

#include <functional>

namespace hx {

// The device's local clock. Tests replace it to make time-dependent rules
// reproducible.
class LocalClock {
  public:
    using Source = std::function<DateTime()>;
    static DateTime Now();
    static void Set(Source source);  // empty restores the system clock
    static DateTime SystemNow();
};

}  // namespace hx
