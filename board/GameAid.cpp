/*
 * Rates the occupied cells of a hexagonal board by their neighbours' values and collects the
 * blocks that come out worst or best. Both list builders scan the cells in order and share one
 * counting step, which takes index and shift pairs from the neighbour table and resolves each to a
 * block or to none. Nothing is remembered between calls: the board is read afresh, and without a
 * board the lists are empty.
 */
#include "board/GameAid.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"

#include <array>
#include <cassert>
#include <utility>

namespace hx {
namespace {

constexpr int kW = GameAid::kColumns;

// The six neighbours of a cell as (index of the cell in the neighbour's row
// and this column, column shift), in the order the counts walk them.
std::array<std::pair<int, int>, 6> Around(int idx) {
    // Odd columns stand half a cell higher, so their diagonal neighbours lie in the same row and
    // the next; even columns use the same row and the one before. Cell 6 gets 5, 1, 7, 10, 11, 12;
    // cell 7 gets 1, 2, 3, 6, 8, 12.
    if ((idx % kW) % 2 != 0) {
        return {
            {{idx, -1}, {idx - kW, 0}, {idx, +1}, {idx + kW, -1}, {idx + kW, 0}, {idx + kW, +1}}};
    }
    return {{{idx - kW, -1}, {idx - kW, 0}, {idx - kW, +1}, {idx, -1}, {idx, +1}, {idx + kW, 0}}};
}

}  // namespace

Block* GameAid::GetBlk(int idx, int chg) const {
    // A row below the first has no cells (the remainder alone would make the
    // last cell of the first row a neighbour of the first).
    if (board == nullptr || idx < 0) return nullptr;
    const int column = idx % kW;
    if (column + chg < 0 || column + chg > kW - 1) return nullptr;
    const int target = idx + chg;
    if (target < 0 || target >= static_cast<int>(board->blockGrids.size())) return nullptr;
    return board->blockGrids[static_cast<std::size_t>(target)]->block;
}

void GameAid::SameBlkNum(const BlockGrid* grid, int& samenum, int& unsamenum, int& maxval,
                         int& maxvalnum, bool ex) const {
    samenum = unsamenum = maxval = maxvalnum = 0;
    assert(grid != nullptr && grid->block != nullptr && "the counts need a cell with a block");
    if (grid == nullptr || grid->block == nullptr) return;
    const int own = grid->block->blockValue;
    std::vector<const Block*> around;
    for (auto [idx, chg] : Around(grid->gridIdx)) {
        const Block* b = GetBlk(idx, chg);
        if (b == nullptr) continue;
        if (b->blockValue == own) {
            ++samenum;
        } else {
            ++unsamenum;
        }
        around.push_back(b);
    }
    if (!ex) return;
    for (std::size_t i = 0; i < around.size(); ++i) {
        int later = 0;
        for (std::size_t j = i + 1; j < around.size(); ++j) {
            later += around[j]->blockValue == around[i]->blockValue ? 1 : 0;
        }
        // Strictly greater, so on a tie the value met first stays: neighbours 2, 2, 4, 4 give
        // `maxval` 2 and `maxvalnum` 1. The block's own value takes part too.
        if (later > maxvalnum) {
            maxvalnum = later;
            maxval = around[i]->blockValue;
        }
    }
}

std::vector<Block*> GameAid::GetBadBlk() const {
    std::vector<Block*> out;
    if (board == nullptr) return out;
    int kept = 0;
    for (const BlockGrid* g : board->blockGrids) {
        if (g->block == nullptr) continue;
        int same = 0, unsame = 0, maxval = 0, maxvalnum = 0;
        SameBlkNum(g, same, unsame, maxval, maxvalnum, false);
        if (same > 0) continue;
        if (unsame == kept) {
            out.push_back(g->block);
        } else if (unsame > kept) {
            // A higher count restarts the list: counts 3, 5, 5 leave only the last two blocks.
            out.assign(1, g->block);
            kept = unsame;
        }
    }
    return out;
}

std::vector<Block*> GameAid::GetGoodBlk() const {
    std::vector<Block*> out;
    if (board == nullptr) return out;
    int keptSame = 0, keptUnsame = 0;
    for (const BlockGrid* g : board->blockGrids) {
        if (g->block == nullptr) continue;
        int same = 0, unsame = 0, maxval = 0, maxvalnum = 0;
        SameBlkNum(g, same, unsame, maxval, maxvalnum, false);
        if (same == keptSame && unsame == keptUnsame) {
            out.push_back(g->block);
        } else if (same == keptSame && unsame < keptUnsame) {
            out.assign(1, g->block);
            keptUnsame = unsame;
        } else if (same > keptSame) {
            // More equal neighbours win whatever the other count is, so both marks are replaced
            // together. Pairs (1,4), (2,5), (2,3) leave only the last block.
            out.assign(1, g->block);
            keptSame = same;
            keptUnsame = unsame;
        }
    }
    return out;
}

}  // namespace hx
