/*
 * Lists a hex cell's neighbours by index arithmetic, and readies the search's scratch arrays so
 * that old distances lapse without being cleared.
 */
#include "rules/PathSearch.h"

#include <algorithm>

namespace hx {

int HexNeighbours(int cols, int rows, int k, std::array<int, 6>& out) {
    assert(cols > 0 && rows > 0 && k >= 0 && k < cols * rows && "cell out of range");
    const int i = k / cols;
    const int j = k % cols;
    const int h = cols;
    int n = 0;
    auto add = [&](int cell) { out[static_cast<std::size_t>(n++)] = cell; };
    if (j % 2 == 0) {
        if (i > 0) add(k - h);
        if (i > 0 && j > 0) add(k - h - 1);
        if (j > 0) add(k - 1);
        if (i + 1 < rows) add(k + h);
        if (j + 1 < cols) add(k + 1);
        if (i > 0 && j + 1 < cols) add(k - h + 1);
    } else {
        if (i > 0) add(k - h);
        // An odd column is at least 1, so the cell to the left exists without a check.
        add(k - 1);
        if (i + 1 < rows) add(k + h - 1);
        if (i + 1 < rows) add(k + h);
        if (i + 1 < rows && j + 1 < cols) add(k + h + 1);
        if (j + 1 < cols) add(k + 1);
    }
    return n;
}

void PathSearch::Begin(int cellCount) {
    const auto cells = static_cast<std::size_t>(cellCount);
    if (mark_.size() < cells) {
        mark_.resize(cells, 0);
        dist_.resize(cells, 0);
        queue_.reserve(cells);
        path_.reserve(cells);
    }
    // A new stamp makes every old mark stale at once. 0 is skipped because freshly added marks
    // hold 0 and would read as reached.
    if (++stamp_ == 0) {
        // After 2^32 searches the marks start over.
        std::fill(mark_.begin(), mark_.end(), 0u);
        stamp_ = 1;
    }
}

}  // namespace hx
