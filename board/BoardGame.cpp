// New games, dealt values, display modes, sky colours, the board-rest check,
// game over and the best records.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "persist/SaveData.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"

#include <string>

namespace hx {
namespace {
void Show(GameObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}
}  // namespace

// ---- new game ---------------------------------------------------------------

void Board::ReNew(bool restore) {
    Play(restore ? Action{act::Resume{}} : Action{AskedNewGame()});
    DealOnScreen(restore);
}

void Board::DealOnScreen(bool restore) {
    renewOnResume_ = false;
    if (!restore) {
        EndStatsGame(GameEnd::Replaced);
        dailyDay.clear();
    }
    // The old game's score counts for the record before the new one resets it.
    UpdateBestScore();
    if (!restore) BeginGameById();
    canClick = false;
    comboNum = 0;
    isGameing = true;
    touchLastGrid = nullptr;
    fromGrid = nullptr;

    paused_ = false;
    Show(btnPause, true);
    Show(btnResume, false);
    PanelPauseHide();
    ShowGameOverGirl(false);
    UpdateGameMode();

    if (restore) {
        SetFocusOnGrid(nullptr);
        UpdateBestScore();
        SetClickEnable(true);
    } else {
        curPolesSec = 0;
        skills->InitRemoval(-1, scene().Rand().Range(3, 6), LocalClock::Now());
        CancelProgressRun();
        skills->ClearEnergy();
        SetScore();
        ResetBadge();
        if (preBlockBuffer != nullptr) preBlockBuffer->Clear();
        isNewBestScore = false;
        RemoveAllBlocks();
        Deal();
        SetFocusOnGrid(nullptr);
        UpdateBestScore();
        int dealt = startBlockNum > 0 ? startBlockNum : 0;
        scene().Timers().Cancel(gameObject().Id(), "TimerCallCanClick");
        scene().Timers().Invoke(gameObject().Id(), "TimerCallCanClick", dealt * 0.1,
                                [this] { TimerCallCanClick(); });
    }
    skills->ShowPoles(curPolesSec);
}

void Board::NewGameIfEmptied() {
    for (const BlockGrid* g : blockGrids) {
        if (g->block != nullptr) return;
    }
    // Dealt under the pause panel, the new game would take the panel away
    // while the camera still looks at it.
    if (Paused()) {
        renewOnResume_ = true;
        return;
    }
    DealOnScreen(false);
}

void Board::ResetBadge() {
    skills->InitBadge(score);
}

void Board::RemoveAllBlocks() {
    // Blocks in flight stand on no cell, so the loop below would not find them.
    DropFlights();
    for (BlockGrid* g : blockGrids) {
        if (g->block == nullptr) continue;
        scene().Destroy(&g->block->gameObject());
        g->block = nullptr;
    }
}

void Board::Deal() {
    const int n = static_cast<int>(blockGrids.size());
    std::vector<int> candidates;
    for (int k = 0; k < n; ++k) candidates.push_back(k);
    if (startBlockNum > n) startBlockNum = n - 1;
    Random& rnd = scene().Rand();
    for (int k = 0; k < startBlockNum && !candidates.empty(); ++k) {
        int pos = rnd.Range(0, static_cast<int>(candidates.size()));
        int target = candidates[static_cast<std::size_t>(pos)];
        candidates.erase(candidates.begin() + pos);
        int value = GetNewBlockValue(target);
        DealBlock(blockGrids[static_cast<std::size_t>(target)], value,
                  static_cast<float>(k) * 0.1f);
    }
}

void Board::DealBlock(BlockGrid* cell, int value, float delay) {
    Block* blk = CreateBlockOn(cell, value);
    // Starts at zero size, so the block stays unseen until its growth begins after the same delay
    // as its sound.
    blk->gameObject().localScale = {0.0f, 0.0f, 0.0f};
    PlaySnd(blockAppear, blk->gameObject().Position(), delay, sndVolume);
    blk->ElasticToScale(1.0f, 1.0f, 1.5f, delay);
}

int Board::GetNewBlockValue(int idx) {
    int numberMax = preBlockBuffer != nullptr ? preBlockBuffer->numberMax : 5;
    std::vector<int> allowed;
    const BlockGrid* cell = idx >= 0 && idx < static_cast<int>(blockGrids.size())
                                ? blockGrids[static_cast<std::size_t>(idx)]
                                : nullptr;
    for (int v = 1; v < numberMax; ++v) {
        bool taken = false;
        if (cell != nullptr) {
            for (const BlockGrid* n : cell->adjoinBlocks) {
                if (n->block != nullptr && n->block->blockValue == v) taken = true;
            }
        }
        if (!taken) allowed.push_back(v);
    }
    if (allowed.empty()) return numberMax + 1;
    return allowed[static_cast<std::size_t>(
        scene().Rand().Range(0, static_cast<int>(allowed.size())))];
}

void Board::ReNewTest() {
    canClick = false;
    comboNum = 0;
    isGameing = true;
    touchLastGrid = nullptr;
    fromGrid = nullptr;
    SetScore();
    ResetBadge();
    if (preBlockBuffer != nullptr) preBlockBuffer->Clear();
    isNewBestScore = false;
    RemoveAllBlocks();
    startBlockNum = 38;
    const int n = std::min(38, static_cast<int>(blockGrids.size()));
    if (n < 38) Log::Warning("developer deal needs 38 cells; the board has " + std::to_string(n));
    for (int k = 0; k < n; ++k) {
        DealBlock(blockGrids[static_cast<std::size_t>(k)], (k / 2) % 19 + 1,
                  static_cast<float>(k) * 0.1f);
    }
    SetFocusOnGrid(nullptr);
    scene().Timers().Invoke(gameObject().Id(), "TimerCallCanClick", 3.8,
                            [this] { TimerCallCanClick(); });
}

// ---- modes and sky ----------------------------------------------------------

void Board::UpdateGameMode() {
    for (BlockGrid* g : blockGrids) {
        if (g->block != nullptr) g->block->UpdateBlock();
        g->UpdateGrid();
    }
    // Blocks in the preview row stand on no cell, so they need their own pass.
    if (preBlockBuffer != nullptr) {
        for (Block* b : preBlockBuffer->blocks) b->UpdateBlock();
    }
}

void Board::ChangeGameMode() {
    Play(act::ChangeMode{});
    switch (GMode) {
        case GameMode::Default:
            GMode = GameMode::OnlyColor;
            break;
        case GameMode::OnlyColor:
            GMode = GameMode::OnlyNumber;
            break;
        default:
            GMode = GameMode::Default;
            break;
    }
    UpdateGameMode();
    SaveGameData();
}

void Board::ChangeSkyColor(int idx) {
    Play(act::ChangeSky{idx});
    const int size = static_cast<int>(skyColors.size());
    if (idx >= 0 && idx < size) {
        curSkyColorIdx = idx;
    } else {
        curSkyColorIdx = curSkyColorIdx < size ? curSkyColorIdx + 1 : 0;
        if (curSkyColorIdx == size) curSkyColorIdx = 0;
        // A stored index far outside the list (a damaged file) would step to
        // another index outside it; start again from the first colour.
        if (curSkyColorIdx < 0 || curSkyColorIdx >= size) curSkyColorIdx = 0;
    }
    if (size > 0 && scene().MainCamera() != nullptr) {
        scene().MainCamera()->backgroundColor =
            Color::From(skyColors[static_cast<std::size_t>(curSkyColorIdx)]);
    }
    if (skyColorIdx != nullptr) skyColorIdx->text = std::to_string(curSkyColorIdx);
    SaveGameData();
}

Color32 Board::GetCurSkyColor() const {
    if (curSkyColorIdx < 0 || curSkyColorIdx >= static_cast<int>(skyColors.size())) return {};
    return skyColors[static_cast<std::size_t>(curSkyColorIdx)];
}

// ---- board-rest check -------------------------------------------------------

RoutineRunner::Step Board::VerifyBoard() {
    return [this, i = 0, ischg = false](float) mutable {
        const int n = static_cast<int>(blockGrids.size());
        if (i < n) {
            const auto k = static_cast<std::size_t>(i);
            if (k < lastBlkVal.size()) {
                const Block* b = blockGrids[k]->block;
                if (b == nullptr && lastBlkVal[k] != 0) {
                    lastBlkVal[k] = 0;
                    ischg = true;
                } else if (b != nullptr && b->blockValue != lastBlkVal[k]) {
                    lastBlkVal[k] = b->blockValue;
                    ischg = true;
                }
            }
            ++i;
        } else {
            i = 0;
            // A block on its way stands on no cell, so a pass can look quiet
            // in the middle of a turn; only a turn that is really over may
            // get input back here.
            if (!ischg && isGameing && !TurnInFlight()) {
                const bool dialog = skills->ModalShown();
                if (!(dialog && gamePauseImm && paused_)) SetClickEnable(true);
            }
            ischg = false;
        }
        return false;  // runs for the board's whole life
    };
}

// ---- game over and records --------------------------------------------------

void Board::DoGameOverEnd() {
    Play(act::EndGame{});
    GameOverOnScreen();
}

void Board::GameOverOnScreen() {
    const bool wasRunning = isGameing;
    UpdateBestScore();
    isGameing = false;
    SaveGameData();
    // After the save: a close in between leaves a saved game that is over and
    // statistics whose running game counts when the next start deals anew.
    if (wasRunning) EndStatsGame(GameEnd::Over);
    if (Paused()) {
        // The card would cover the pause panel and take its taps; it slides
        // in when the player resumes.
        canClick = false;
        comboNum = 0;
        return;
    }
    ShowGameOverGirl(true);
}

void Board::UpdateBestScore() {
    int top = 0;
    Color32 topColor{255, 255, 255, 255};
    for (BlockGrid* g : blockGrids) {
        if (g->block != nullptr && g->block->blockValue > top) {
            top = g->block->blockValue;
            topColor = g->block->blockColor;
        }
    }
    if (score > bestScore) {
        RaiseBestScore();
        WriteBestScoreInfo();
    } else if (recordsDirty_) {
        // Raised by a score change since the last write: written now, with
        // the block record when both changed.
        if (top <= bestBlockValue) WriteBestScoreInfo();
    }
    if (top > bestBlockValue) {
        bestBlockValue = top;
        if (bestScoreBlk != nullptr) bestScoreBlk->color = Color::From(topColor);
        if (bestScoreBlkVal != nullptr &&
            static_cast<std::size_t>(bestBlockValue) < numSprites.size()) {
            bestScoreBlkVal->sprite = numSprites[static_cast<std::size_t>(bestBlockValue)];
        }
        isNewBestScore = true;
        WriteBestScoreInfo();
    }
}

void Board::RaiseBestScore() {
    if (score <= bestScore) return;
    bestScore = score;
    if (bestScoreText != nullptr) bestScoreText->text = std::to_string(bestScore);
    isNewBestScore = true;
    recordsDirty_ = true;
}

void Board::RefreshBestScore() {
    if (bestScoreText != nullptr) bestScoreText->text = std::to_string(bestScore);
    if (bestScoreBlk != nullptr && !blockColors.empty()) {
        int n = static_cast<int>(blockColors.size());
        int k = ((bestBlockValue % n) + n) % n;
        bestScoreBlk->color = Color::From(blockColors[static_cast<std::size_t>(k)]);
    }
    if (bestScoreBlkVal != nullptr) {
        bool has =
            bestBlockValue >= 0 && static_cast<std::size_t>(bestBlockValue) < numSprites.size();
        bestScoreBlkVal->sprite =
            has ? numSprites[static_cast<std::size_t>(bestBlockValue)] : nullptr;
    }
}

namespace {
void SetButtonsInteractable(GameObject& o, bool on) {
    if (auto* b = o.GetComponent<Button>()) b->interactable = on;
    for (GameObject* c : o.Children()) SetButtonsInteractable(*c, on);
}
}  // namespace

void Board::ShowGameOverGirl(bool show) {
    if (btnGameOver == nullptr) return;
    // The card takes taps only while it is out: sliding away over the board it
    // would otherwise deal a new game under the player's finger.
    SetButtonsInteractable(*btnGameOver, show);
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.local = true;
    d.axes = kAxisX;
    d.target = {show ? 3.23f : 8.35f, 0.0f, 0.0f};
    d.speed = 2.0f;
    d.ease = Ease::OutElastic;
    if (show) {
        d.callbackTarget = gameObject().Id();
        d.onComplete = [this] { OnGirlShowEnd(); };
        canClick = false;
        comboNum = 0;
    }
    scene().Tweens().Start(*btnGameOver, std::move(d));
    PlaySnd(show ? btnGameOverGirl : dlgDisappear, btnGameOver->Position(), 0.0f, sndVolume);
}

}  // namespace hx
