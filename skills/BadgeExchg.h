#pragma once

#include <vector>

#include "runtime/Object.h"

namespace hx {

// The level badge driven by the score. Not built yet: its redraws do nothing.
class BadgeExchg : public Component {
public:
    int lvlScore = 10000;
    int curLvl = 0;
    bool isFull = false;                  // every star is lit
    std::vector<GameObject*> starFrames;  // the stars, lit in order
    // How many stars are lit now.
    int StarsLit() const { return 0; }

    void UpdateBadge(int /*score*/) {}
    void UpdateProgressBar(int /*sc*/) {}
    void DoUpdate(bool /*playsnd*/) {}
};

}  // namespace hx
