#pragma once

#include "runtime/Object.h"

namespace hx {

// The time-charged strike. Not built yet: setting the poles does nothing.
class ElectricPole : public Component {
public:
    int SecForPoles = 90;
    void SetActivePole(int /*sec*/) {}
};

}  // namespace hx
