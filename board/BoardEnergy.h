#pragma once

#include <vector>

namespace hx {

class Random;

// The choice of the energy bar's skill, without a scene.

// The values from 1 to 4 that the most blocks hold, in increasing order;
// all four when no block holds one. `cellValues` has one value a cell, 0 for
// an empty cell; other values are ignored.
std::vector<int> MostFrequentLowValues(const std::vector<int>& cellValues);
// The value the energy bar's skill removes: one of MostFrequentLowValues,
// each with equal chance (one draw from `rnd`).
int PickLowValue(const std::vector<int>& cellValues, Random& rnd);

}  // namespace hx
