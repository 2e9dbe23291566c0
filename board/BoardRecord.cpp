// What a save records of the board while a turn may still be running.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <climits>

namespace hx {
Board::TurnRecord Board::RecordedBoard() const {
    TurnRecord r;
    r.cells.reserve(blockGrids.size());
    for (const BlockGrid* g : blockGrids)
        r.cells.push_back(g->block != nullptr ? g->block->blockValue : 0);
    auto put = [&r](const BlockGrid* g, int value) {
        if (g == nullptr || g->gridIdx < 0 ||
            static_cast<std::size_t>(g->gridIdx) >= r.cells.size())
            return;
        r.cells[static_cast<std::size_t>(g->gridIdx)] = value;
    };

    // A travelling block stands on the cell it is bound for. (When the scene
    // closes mid-turn its objects are already gone: the values are kept here.)
    for (const Flight& f : flights_) {
        if (!f.landed && f.to != nullptr && f.to->block == nullptr) put(f.to, f.value);
    }

    // A merge in flight counts as done: its blocks arrived and scored, the core
    // rose by two.
    long long score = this->score;
    if (mergeCore_ != nullptr) {
        for (const BlockGrid* g : mergeFlyers_) {
            if (g->block == nullptr) continue;
            score += ScoreGain(g->block->blockValue);
            put(g, 0);
        }
        if (mergeCore_->block != nullptr) {
            const int last = std::max(1, static_cast<int>(numSprites.size()) - 1);
            put(mergeCore_, std::min(mergeCore_->block->blockValue + 2, last));
        }
    }
    r.score = static_cast<int>(std::min<long long>(score, INT_MAX));

    // A dropping block stands on its cell; the rest of the row still waits.
    if (preBlockBuffer != nullptr) {
        for (const BlockBuffer::Drop& d : preBlockBuffer->dropping) {
            if (d.grid != nullptr && d.grid->block == nullptr) put(d.grid, d.value);
        }
        for (const Block* b : preBlockBuffer->blocks) {
            const ObjectId id = b->gameObject().Id();
            const bool leaving =
                std::any_of(preBlockBuffer->dropping.begin(), preBlockBuffer->dropping.end(),
                            [id](const BlockBuffer::Drop& d) { return d.blk == id; });
            if (!leaving) r.buffer.push_back(b->blockValue);
        }
    }
    return r;
}

}  // namespace hx
