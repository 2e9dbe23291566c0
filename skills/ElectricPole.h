#pragma once

#include <vector>

#include "runtime/Object.h"

namespace hx {

// The time-charged strike. Not built yet: setting the poles does nothing.
class ElectricPole : public Component {
public:
    int SecForPoles = 90;
    bool isActive = false;            // all four poles lit: the strike can be used
    std::vector<GameObject*> Poles;   // the pole lights, lit in order
    void SetActivePole(int /*sec*/) {}
};

}  // namespace hx
