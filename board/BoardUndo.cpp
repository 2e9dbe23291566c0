// Undo: the game as the last turn found it, and taking that turn back.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/Random.h"
#include "runtime/Scene.h"

#include <memory>
#include <vector>

namespace hx {

// What a restore from the save record needs, and the random source, which the
// record does not keep: the same move after an undo deals the same drops.
struct Board::UndoPoint {
    TurnRecord board;  // the cells, the preview row and the score
    bool previewOfThree = false;
    int energy = 0;
    BoardSkills::RemovalStock removal;
    int poleCharge = 0;
    Random random;
};

void Board::KeepUndoPoint(int poleCharge) {
    auto p = std::make_shared<UndoPoint>();
    p->board = RecordedBoard();
    p->previewOfThree = preBlockBuffer != nullptr && preBlockBuffer->bufferThree;
    p->energy = RecordedEnergy();
    p->removal = skills->Removal();
    p->poleCharge = poleCharge >= 0 ? poleCharge : curPolesSec;
    p->random = scene().Rand();
    undoPoint_ = std::move(p);
}

bool Board::CanUndo() const {
    return undoPoint_ != nullptr && isGameing && canClick && !bIsNewPlayerHelpUIShow &&
           !TurnRunning() && !TurnInFlight() && !InputClosed();
}

void Board::Undo() {
    if (!CanUndo()) return;
    const std::shared_ptr<const UndoPoint> p = std::move(undoPoint_);
    undoPoint_.reset();
    // The records take in the board as it is now before it goes back: they
    // never go down.
    UpdateBestScore();
    CancelProgressRun();
    scene().Rand() = p->random;

    // As a restore from the save record: the score, the badge and the energy,
    // the removal button's stock, the blocks, the preview row, the poles.
    score = p->board.score;
    ResetBadge();
    SetScore(score);
    skills->SetEnergy(p->energy);
    skills->ShowEnergy();
    skills->InitRemoval(p->removal.count, p->removal.size, p->removal.refill);
    RemoveAllBlocks();
    for (std::size_t i = 0; i < p->board.cells.size() && i < blockGrids.size(); ++i) {
        const int v = p->board.cells[i];
        if (v != 0) CreateBlockOn(blockGrids[i], v)->gameObject().localScale = Vec3::One();
    }
    if (preBlockBuffer != nullptr) {
        preBlockBuffer->RestoreBlocks(p->board.buffer);
        preBlockBuffer->bufferThree = p->previewOfThree;
    }
    curPolesSec = p->poleCharge;
    ReNew(true);
    SaveGameData();
}

}  // namespace hx
