// The electric-pole strike's side of the board: its targets and its effect.
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/SkillChoices.h"

namespace hx {

// Picks the grids a strike may hit and carries out one hit. Empty cells go in as 0 to keep indices
// aligned with blockGrids: values 3, 0, 7 give only grid 0.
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
    // Taken before the block goes, since it may itself be the highest; FeedStats keeps the larger
    // of both tops.
    const int top = TopBlockValue();
    Play(act::Strike{grid->gridIdx});
    PlayBlockGoSnd(gameObject().Position());
    DelBlock(grid);
    StatsTurn struck;
    struck.moved = true;
    struck.strikes = 1;
    FeedStats(struck, top);
    NewGameIfEmptied();
}

}  // namespace hx
