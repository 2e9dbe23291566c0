/*
 * Runs a scripted first game on its own board and reports each stage of it to the main board.
 * HelpStart empties the cells, deals the starting blocks and points the finger at the first cell
 * of moveStepPos; TakeTap then accepts a tap just on the cell at curStepIdx and moves on by one.
 * When the steps run out, MoveFingerToRandomBtn shuts the board and opens the removal button, and
 * BtnRandomPress leads to the end mask. While that mask is active InputClosed is true, until
 * HelpStart hides it again.
 */
#include "tutorial/HelpBoard.h"

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <cassert>

namespace hx {
namespace {

void Show(GameObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}

// The cells the final removal takes, in this order.
constexpr int kRemovalCells[] = {2, 3, 38};

}  // namespace

// ---- what the tutorial takes from the main board ------------------------------

bool HelpBoard::SoundOn() const {
    return mainBoard != nullptr && mainBoard->isSoundPlay;
}

float HelpBoard::SoundVolume() const {
    return mainBoard != nullptr ? mainBoard->sndVolume : 1.0f;
}

GameMode HelpBoard::Mode() const {
    return mainBoard != nullptr ? mainBoard->GMode : GameMode::Default;
}

// Returns a reference, so the empty fallback is static and outlives the call.
const std::vector<Color32>& HelpBoard::BlockColors() const {
    static const std::vector<Color32> kNone;
    return mainBoard != nullptr ? mainBoard->blockColors : kNone;
}

// ---- the rules where the tutorial differs ---------------------------------------

bool HelpBoard::InputClosed() const {
    return areaMask != nullptr && areaMask->ActiveSelf();
}

bool HelpBoard::TakeTap(BlockGrid* grid) {
    const auto step = static_cast<std::size_t>(curStepIdx);
    // The range is tested before moveStepPos is read, so a tap after the last step is refused too.
    if (curStepIdx < 0 || step >= moveStepPos.size() || grid->gridIdx != moveStepPos[step])
        return false;
    // The tap consumes its step before anything else, whatever it turns out to do.
    PlayGuided(act::Tap{grid->gridIdx});
    // On the last scripted tap this already sets canClick to false, before the caller gets its
    // true.
    MoveToNextFingerPos();
    return true;
}

// ---- the script -------------------------------------------------------------------

void HelpBoard::PlayGuided(const Action& a) {
    // Each action goes out with rules_, so HelpStart must have filled them first. Without a main
    // board the tutorial still runs on screen and reports nothing.
    if (mainBoard != nullptr) mainBoard->PlayGuided(rules_, a);
}

void HelpBoard::HelpStart() {
    // Cells are built on the first start; a restart keeps them and just empties them below.
    if (!isReady) {
        BuildCells();
        isReady = true;
    }
    curStepIdx = 0;
    // The guided game's rules: the main board's with the script's differences.
    GuidedScript script;
    script.startCells = startBlockPos;
    script.startValues = startBlockVal;
    script.taps = moveStepPos;
    // Must come before GuidedDeal, which PlayGuided sends together with rules_.
    rules_ = RulesConfig::GuidedGame(script, hNum, vNum);
    PlayGuided(act::GuidedDeal{});
    Show(areaMask, false);
    Show(imgHandHelp, false);
    fromGrid = nullptr;
    scene().Routines().StopAll(gameObject().Id());  // an end mask still fading in
    if (preBlockBuffer != nullptr) preBlockBuffer->Clear();
    DropFlights();
    for (BlockGrid* g : blockGrids) {
        g->UpdateGrid();  // the main board's display mode may have changed meanwhile
        if (g->block == nullptr) continue;
        scene().Destroy(&g->block->gameObject());
        // The deal below skips a cell whose block is still set, so the pointer has to go with the
        // object.
        g->block = nullptr;
    }
    // A longer list is cut to the shorter: three cells with two values deal two blocks.
    const std::size_t n = std::min(startBlockPos.size(), startBlockVal.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int cell = startBlockPos[i];
        assert(cell >= 0 && static_cast<std::size_t>(cell) < blockGrids.size() &&
               "a starting block of the tutorial stands on one of its cells");
        if (cell < 0 || static_cast<std::size_t>(cell) >= blockGrids.size()) continue;
        BlockGrid* g = blockGrids[static_cast<std::size_t>(cell)];
        // When a cell is listed twice the first block stays. The index still counts, which leaves
        // a gap in the appearing rhythm.
        if (g->block != nullptr) continue;
        Block* blk = CreateBlockOn(g, startBlockVal[i]);
        blk->gameObject().localScale = {0.0f, 0.0f, 0.0f};
        // Sound and growth share the delay, so the fourth block (i = 3) pops up and sounds after
        // 0.3 s.
        const float delay = static_cast<float>(i) * 0.1f;
        PlaySnd(blockAppear, blk->gameObject().Position(), delay, SoundVolume());
        blk->ElasticToScale(1.0f, 1.0f, 1.5f, delay);
    }
    SetFocusOnGrid(nullptr);
    canClick = true;
    // A script without taps goes straight to the removal stage. That stage sets canClick to false,
    // so it has to follow the line above.
    if (moveStepPos.empty()) {
        MoveFingerToRandomBtn();
        return;
    }
    ShowHelpFinger(moveStepPos.front());
    ShowText(stepTexts.empty() ? std::string() : stepTexts.front());
}

void HelpBoard::ShowHelpFinger(int gidx) {
    const bool onBoard = gidx >= 0 && static_cast<std::size_t>(gidx) < blockGrids.size();
    assert(onBoard && "the tutorial's script taps its own cells");
    if (helpFinger == nullptr || !onBoard) return;
    const Vec3 at = blockGrids[static_cast<std::size_t>(gidx)]->Position();
    // Offset right and down from the cell's middle: a cell at (1, 2) puts the finger at (1.25,
    // 1.64).
    helpFinger->SetPosition({at.x + 0.25f, at.y - 0.36f, at.z});
    helpFinger->SetActive(true);
    fingerCell_ = gidx;
}

void HelpBoard::HideHelpFinger() {
    Show(helpFinger, false);
    fingerCell_ = -1;
}

void HelpBoard::MoveToNextFingerPos() {
    ++curStepIdx;
    const auto step = static_cast<std::size_t>(curStepIdx);
    // With three steps the index goes 0, 1, 2, 3, and the third call lands in the else branch. A
    // step without a text blanks the line, so the previous instruction doesn't linger.
    if (step < moveStepPos.size()) {
        ShowHelpFinger(moveStepPos[step]);
        ShowText(step < stepTexts.size() ? stepTexts[step] : std::string());
    } else {
        MoveFingerToRandomBtn();
    }
}

void HelpBoard::MoveFingerToRandomBtn() {
    canClick = false;
    HideHelpFinger();
    if (btnRandomHelp != nullptr) btnRandomHelp->interactable = true;
    Show(imgHandHelp, true);
    ShowText(removalText);
}

void HelpBoard::BtnRandomPress() {
    PlayGuided(act::GuidedRemoval{});
    Show(imgHandHelp, false);
    if (btnRandomHelp != nullptr) btnRandomHelp->interactable = false;
    for (int cell : kRemovalCells) {
        // A board with fewer than 39 cells skips cell 38.
        if (static_cast<std::size_t>(cell) < blockGrids.size())
            DelBlock(blockGrids[static_cast<std::size_t>(cell)]);
    }
    if (mainBoard != nullptr) mainBoard->PlayBlockGoSndEx();
    showMaskPanel();
}

// ---- the end mask -----------------------------------------------------------------

void HelpBoard::showMaskPanel() {
    // Also the answer to OnGuidedEnd, so it puts away finger, hand and button itself.
    canClick = false;
    Show(btnHelpPanel, false);
    HideHelpFinger();
    Show(imgHandHelp, false);
    if (btnRandomHelp != nullptr) btnRandomHelp->interactable = false;
    ShowText(endText);
    // Started under this object's id, the one HelpStart stops routines by.
    scene().Routines().Start(gameObject().Id(), AreaMaskFadeIn(1.0f));
}

RoutineRunner::Step HelpBoard::AreaMaskFadeIn(float time) {
    // The runner calls this once per step until it returns true; progress lives in the captured
    // copies. Drawing comes before the time is added, so with time 1 and dt 0.25 the calls show 0,
    // 0.25, 0.5, 0.75 and then 1. A time of 0 shows the full mask on the first call.
    return [this, time, started = false, elapsed = 0.0f, endScale = Vec3::One()](float dt) mutable {
        SpriteRenderer* sr =
            areaMask != nullptr ? areaMask->GetComponent<SpriteRenderer>() : nullptr;
        auto set = [&](float t) {
            if (sr != nullptr) sr->color = {0.0f, 0.0f, 0.0f, 0.8f * t};
            if (btnToPlay != nullptr) btnToPlay->localScale = endScale * t;
        };
        if (!started) {
            started = true;
            elapsed = 0.0f;
            Show(areaMask, true);
            // Read before set() first shrinks the button, as every later scale is a share of it.
            if (btnToPlay != nullptr) endScale = btnToPlay->localScale;
        }
        if (elapsed < time) {
            float t = time > 0.0f ? elapsed / time : 1.0f;
            set(t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
            elapsed += dt;
            return false;
        }
        set(1.0f);
        return true;
    };
}

void HelpBoard::ShowText(const std::string& text) {
    if (helpText != nullptr) helpText->text = text;
}

// ---- what the tutorial shows --------------------------------------------------------

bool HelpBoard::MaskShown() const {
    return areaMask != nullptr && areaMask->ActiveSelf();
}

bool HelpBoard::HandShown() const {
    return imgHandHelp != nullptr && imgHandHelp->ActiveSelf();
}

int HelpBoard::FingerCell() const {
    return helpFinger != nullptr && helpFinger->ActiveSelf() ? fingerCell_ : -1;
}

}  // namespace hx
