// The main board's input gate and what gives its input back.
#include "board/Board.h"
#include "runtime/Scene.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"

namespace hx {
namespace {

// Reads the pointer and the developer keys on each update, tells when a pause or dialog closes the
// input, and saves once the input gate reopens.
bool Shown(const GameObject* o) { return o != nullptr && o->ActiveInHierarchy(); }

}  // namespace

void Board::Update(float) {
    ReadPointer();
    ReadDeveloperKeys();
}

bool Board::InputClosed() const {
    if (gamePauseImm || (btnPause != nullptr && !Shown(btnPause)) || Shown(SelBoard)) return true;
    return GameController::instance != nullptr && Shown(GameController::instance->dlgIAP);  // modal
}

void Board::SetClickEnable(bool can) {
    canClick = can;
    if (can) {
        // A combo of 4 passes -3; combos of 0 and 1 pass nothing.
        if (comboNum >= 2) ProgressShow(1 - comboNum, true);
        bool released = enegyBar != nullptr && enegyBar->EnegySkillRelease();
        // A released energy skill skips this save.
        if (!released) SaveGameData();
    }
    comboNum = 0;
}

}  // namespace hx
