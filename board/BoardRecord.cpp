// What a save records of the board while a turn may still be running.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"

namespace hx {

Board::TurnRecord Board::RecordedBoard() const {
    TurnRecord r;
    r.cells.reserve(blockGrids.size());
    for (const BlockGrid* g : blockGrids) r.cells.push_back(g->block != nullptr ? g->block->blockValue : 0);
    if (preBlockBuffer != nullptr) {
        for (const Block* b : preBlockBuffer->blocks) r.buffer.push_back(b->blockValue);
    }
    return r;
}

}  // namespace hx
