// What the statistics learn from the board: each turn's merges and chain,
// the strikes and removals, and how each game ends.
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <string>

namespace hx {

int Board::TopBlockValue() const {
    int top = 0;
    for (const BlockGrid* g : blockGrids) {
        if (g->block != nullptr) top = std::max(top, g->block->blockValue);
    }
    return top;
}

void Board::LoadStats() {
    const int lastBlock = std::max(0, static_cast<int>(numSprites.size()) - 1);
    stats.Load(Storage::PrivatePath() + "/" + StatsFile::kFileName, lastBlock);
}

StatsTurn Board::TakeStatsTurn() {
    StatsTurn turn = statsTurn_;
    statsTurn_ = {};
    turn.moved = true;
    return turn;
}

void Board::FeedStats(StatsTurn turn, int topBefore) {
    turn.topBlock = std::max({turn.topBlock, topBefore, TopBlockValue()});
    turn.score = std::max(turn.score, score);
    stats.Turn(turn);
}

void Board::EndStatsGame(GameEnd how) {
    stats.EndGame(how, score, TopBlockValue(), dailyDay);
}

}  // namespace hx
