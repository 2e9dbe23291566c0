#pragma once

#include <vector>

namespace hx {

// The strike's targets on a board given as one value a cell in index order
// (0 for an empty cell): the indices of every block except those of the
// board's highest value when that value is 5 or more. In the order of the
// walk: cells in index order, and a top group (the highest value of 5 or more
// seen so far) that joins the result, in its order, when a higher value
// replaces it.
std::vector<int> StrikeTargets(const std::vector<int>& values);

}  // namespace hx
