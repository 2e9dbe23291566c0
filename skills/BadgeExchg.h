#pragma once

#include "runtime/Object.h"

namespace hx {

// The level badge driven by the score. Not built yet: its redraws do nothing.
class BadgeExchg : public Component {
public:
    int lvlScore = 10000;
    int curLvl = 0;

    void UpdateBadge(int /*score*/) {}
    void UpdateProgressBar(int /*sc*/) {}
    void DoUpdate(bool /*playsnd*/) {}
};

}  // namespace hx
