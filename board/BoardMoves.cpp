// The main board's input gate and what gives its input back.
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "runtime/Scene.h"

namespace hx {
namespace {

bool Shown(const GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

}  // namespace

void Board::Update(float) {
    ElapseTo(scene().Timers().Now());
    ReadPointer();
    ReadDeveloperKeys();
    // A record raised by a score change since the last write: a skill's
    // removal of many blocks writes once. In a turn the merge's own record
    // check writes it.
    if (recordsDirty_ && !loading_ && !TurnRunning()) WriteBestScoreInfo();
}

bool Board::InputHeld() const {
    return paused_ || gamePauseImm || skills->ModalShown();
}

bool Board::InputClosed() const {
    // The strike's choice takes the pointer while it is open.
    return InputHeld() || Shown(SelBoard);
}

bool Board::TakeTap(BlockGrid* grid) {
    Play(act::Tap{grid->gridIdx});
    return true;
}

void Board::SetClickEnable(bool can) {
    canClick = can;
    if (can) {
        if (comboNum >= 2) ProgressShow(1 - comboNum, true);
        bool released = skills->ReleaseEnergy();
        if (!released) SaveGameData();
    }
    comboNum = 0;
}

}  // namespace hx
