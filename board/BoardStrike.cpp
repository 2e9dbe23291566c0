// The electric-pole strike's side of the board: its targets and its effect.
#include "board/BoardStrike.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"

namespace hx {

std::vector<int> StrikeTargets(const std::vector<int>& values) {
    std::vector<int> result;
    std::vector<int> top;  // the cells of the highest value of 5 or more so far
    int topValue = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        const int cell = static_cast<int>(k);
        if (v <= 0) continue;
        if (v <= 4) {
            result.push_back(cell);
        } else if (top.empty()) {
            top = {cell};
            topValue = v;
        } else if (v > topValue) {
            result.insert(result.end(), top.begin(), top.end());
            top = {cell};
            topValue = v;
        } else if (v == topValue) {
            top.push_back(cell);
        } else {
            result.push_back(cell);
        }
    }
    return result;
}

std::vector<BlockGrid*> Board::GetGridsExceptMaxVal() const {
    std::vector<int> values;
    values.reserve(blockGrids.size());
    for (const BlockGrid* g : blockGrids)
        values.push_back(g->block != nullptr ? g->block->blockValue : 0);
    std::vector<BlockGrid*> out;
    for (int k : StrikeTargets(values)) out.push_back(blockGrids[static_cast<std::size_t>(k)]);
    return out;
}

void Board::DelBlockWithSnd(BlockGrid* grid) {
    if (grid == nullptr || grid->block == nullptr) return;
    PlayBlockGoSnd(gameObject().Position());
    DelBlock(grid);
    NewGameIfEmptied();
}

}  // namespace hx
