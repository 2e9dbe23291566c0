// Opening and leaving the guided first game: by itself on a first start, and
// from the help button over a game.
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "board/GuidedGame.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <cassert>

namespace hx {
namespace {
void Show(GameObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}
}  // namespace

void Board::OnShowHelpDir() {
    assert(helpBoard != nullptr && "the scene wires the tutorial into the board");
    bIsNewPlayerHelpUIShow = true;  // nothing is saved until the tutorial is left
    DelRandomBtnMoveRightDir();
    ShowGameOverGirl(false);
    Show(panelPauseBtn, false);
    ShowHelpBtn(false);
    if (btnRandomHelp != nullptr) {
        btnRandomHelp->gameObject().SetActive(true);
        btnRandomHelp->interactable = false;
    }
    TableMoveUpDir();
    Show(gameHelpBoard, true);
    helpBoard->HelpStart();
}

void Board::OnGamePauseFromHelp() {
    if (gamePauseImm) {
        OnGameResumeFromHelp();
        return;
    }
    assert(helpBoard != nullptr && "the scene wires the tutorial into the board");
    gamePauseImm = true;
    leavingHelp_ = false;
    DelRandomBtnMoveRight();
    if (!isGameing) ShowGameOverGirl(false);
    Show(panelPauseBtn, false);
    ShowHelpBtn(false);
    TableMoveUp();
    Show(gameHelpBoard, true);
    helpBoard->HelpStart();
}

void Board::OnGameResumeFromHelp() {
    // Only an open tutorial can be left, and only once: a second press on the
    // way back would deal or slide again.
    const bool open = bIsNewPlayerHelpUIShow || gamePauseImm;
    if (!open || leavingHelp_) return;
    leavingHelp_ = true;
    guidedOpen_ = false;
    if (bIsNewPlayerHelpUIShow) {
        bIsNewPlayerHelpUIShow = false;  // saving works again
        skills->SetGems(15);
        skills->ShowGems();
        ReNew(false);
    }
    DelRandomMoveReturn();
    ShowHelpBtn(false);
    if (btnRandomHelp != nullptr) btnRandomHelp->gameObject().SetActive(false);
    TableMoveDown();
}

}  // namespace hx
