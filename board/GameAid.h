#pragma once

#include "runtime/Object.h"

#include <vector>

namespace hx {

class Block;
class BlockGrid;
class Board;

// Rates the blocks of the main board by their surroundings: a bad block stands
// alone among blocks of other values, a good one has many neighbours of its
// own value. It only answers with lists and changes nothing. Neighbours are
// found by index arithmetic for a board 5 cells wide (index = row * 5 +
// column), as the board's own neighbour lists give them on such a board.
class GameAid : public Component {
  public:
    static constexpr int kColumns = 5;

    Board* board = nullptr;

    // The block on the cell `chg` columns (-1, 0 or +1) beside cell `idx`, or
    // none: none when `idx` or the shifted cell lies off the board, the shift
    // leaves the row, or the cell is empty.
    Block* GetBlk(int idx, int chg) const;
    // Around the cell `grid`, which holds a block: neighbours of the block's
    // value (`samenum`) and of other values (`unsamenum`). With `ex`, also the
    // value most neighbours share (`maxval`) and how many other neighbours
    // share it with the first of them (`maxvalnum`, k - 1 for k neighbours);
    // both 0 without `ex` or when no two neighbours are equal.
    void SameBlkNum(const BlockGrid* grid, int& samenum, int& unsamenum, int& maxval,
                    int& maxvalnum, bool ex) const;
    // The blocks with no neighbour of their own value and, among those, the
    // most neighbours of other values, in cell order.
    std::vector<Block*> GetBadBlk() const;
    // The blocks with the most neighbours of their own value and, among those,
    // the fewest of other values, in cell order. When no block has a neighbour
    // of its own value: the blocks with no neighbours at all.
    std::vector<Block*> GetGoodBlk() const;
    // Always empty.
    std::vector<Block*> GetGoodChgBlk() const { return {}; }
};

}  // namespace hx
