#pragma once

#include "board/GuidedGame.h"
#include "board/HexBoard.h"
#include "rules/Actions.h"
#include "rules/RulesConfig.h"
#include "runtime/Object.h"
#include "runtime/Scene.h"

#include <string>
#include <vector>

namespace hx {

class Board;
class Button;
class TextRenderer;

// The guided first game: a scripted game on a board of its own, below the
// main board. A finger points at the one cell the player may tap next; the
// taps are ordinary selections and moves under the board's rules, but nothing
// is scored or saved. After the last scripted tap a hand points at the
// tutorial's removal button, and a darkening mask with a control that leads
// to play ends it.
class HelpBoard : public HexBoard, public GuidedGame {
  public:
    // ---- the script (scene data) --------------------------------------------
    std::vector<int> startBlockVal;  // values of the starting blocks
    std::vector<int> startBlockPos;  // cell of each starting block, parallel to startBlockVal
    std::vector<int> moveStepPos;    // the cell of every tap the player must make, in order
    int curStepIdx = 0;              // next expected tap
    bool isReady = false;            // the cells have been built
    // One line of instruction for each step of moveStepPos, one for the
    // removal and one for the end, shown in `helpText`.
    std::vector<std::string> stepTexts;
    std::string removalText;
    std::string endText;

    // ---- scene references ---------------------------------------------------
    Board* mainBoard = nullptr;          // sounds, volume, colours and mode come from it
    GameObject* areaMask = nullptr;      // laid over the tutorial at the end; input stops meanwhile
    GameObject* helpFinger = nullptr;    // the pointer on the next scripted cell
    GameObject* btnHelpPanel = nullptr;  // hidden when the end mask shows
    GameObject* btnToPlay = nullptr;     // leaves the tutorial; grows in with the mask
    GameObject* imgHandHelp = nullptr;   // the hand pointing at the removal button
    Button* btnRandomHelp = nullptr;     // the tutorial's removal button
    TextRenderer* helpText = nullptr;    // the instruction line

    // (Re)starts the script: the starting blocks, the finger on the first
    // scripted cell, the mask and the hand hidden.
    void HelpStart() override;
    // The final removal: the blocks of cells 2, 3 and 38, unscored; then the mask.
    void BtnRandomPress();
    void ShowHelpFinger(int gidx);
    void HideHelpFinger();
    void MoveToNextFingerPos();
    void MoveFingerToRandomBtn();
    void showMaskPanel();
    // The mask darkens from clear to 80 % black while btnToPlay grows from
    // nothing to its own scale, both linearly over `time` seconds.
    RoutineRunner::Step AreaMaskFadeIn(float time);

    // What the tutorial shows now, for the scenario runner and the tests.
    bool MaskShown() const;
    bool HandShown() const;
    // The cell the finger points at, or -1 when it is hidden.
    int FingerCell() const;

    bool SoundOn() const override;
    float SoundVolume() const override;
    GameMode Mode() const override;
    const std::vector<Color32>& BlockColors() const override;

  protected:
    bool InputClosed() const override;
    bool TakeTap(BlockGrid* grid) override;
    void OnGuidedEnd() override { showMaskPanel(); }

  private:
    void ShowText(const std::string& text);
    // Applies `a` to the guided game the main board keeps.
    void PlayGuided(const Action& a);
    int fingerCell_ = -1;
};

}  // namespace hx
