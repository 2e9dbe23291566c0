// Taking the last turn back, and the screen rebuilt from the game.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/Undo.h"
#include "runtime/Scene.h"

#include <cstddef>

namespace hx {

bool Board::CanUndo() const {
    // Only while the board takes a tap: not in the guided game, under the
    // pause panel, the strike's choice or the gem dialog, nor while a turn
    // still plays.
    if (!isGameing || bIsNewPlayerHelpUIShow || gamePauseImm || !canClick || TurnRunning() ||
        TurnInFlight() || InputClosed())
        return false;
    return hx::CanUndo(undo_, State());
}

void Board::Undo() {
    if (!CanUndo()) return;
    state_ = hx::Undo(undo_, state_, rules_);
    // The poles' tick starts again on the rebuilt screen, as on a restore.
    if (state_.poleTick.running) state_.poleTick.due = state_.clock;
    ui_ = {};
    ShowState();
    SaveGameNow();
}

void Board::ShowState() {
    CancelProgressRun();
    RemoveAllBlocks();
    fromGrid = nullptr;
    touchLastGrid = nullptr;
    comboNum = 0;
    SetFocusOnGrid(nullptr);
    for (std::size_t k = 0; k < blockGrids.size() && k < state_.cells.size(); ++k) {
        const int v = state_.cells[k];
        if (v != 0) CreateBlockOn(blockGrids[k], v)->gameObject().localScale = Vec3::One();
    }
    if (preBlockBuffer != nullptr) {
        preBlockBuffer->RestoreBlocks(state_.preview);
        preBlockBuffer->bufferThree = state_.previewOfThree;
    }
    // The badge is rebuilt for the score before the score shows: silently.
    score = state_.score;
    ResetBadge();
    SetScore(state_.score);
    skills->SetEnergy(state_.energy);
    skills->ShowEnergy();
    skills->InitRemoval(state_.removal.count, state_.removal.size, state_.removal.refill);
    curPolesSec = state_.poleCharge;
    skills->ShowPoles(curPolesSec);
    // The screen's next draws are the game's: the same move deals the same drops.
    scene().Rand() = state_.random;
    isGameing = state_.running;
    canClick = state_.running;
}

}  // namespace hx
