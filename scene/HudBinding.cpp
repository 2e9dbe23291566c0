/*
 * Brings the screen into line with the board once a frame, by reading the board's state afresh
 * instead of being told of changes. The Esc key is handled first, so a question it hides is
 * already gone when the captions, the panel's buttons and the finished game's dim are worked out.
 * What was last shown is kept between frames, so the mode's name, the buttons and the final scores
 * are redone only when the state behind them changes.
 */
#include "scene/HudBinding.h"

#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/StatsScreen.h"
#include "scene/UiColors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx {
namespace {

bool Shown(const GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

void SetText(TextRenderer* t, const std::string& text) {
    // Equal text is left alone, so the calls made each frame write nothing while the screen is
    // idle.
    if (t != nullptr && t->text != text) t->text = text;
}

void SetText(GameObject* o, const std::string& text) {
    if (o != nullptr) SetText(o->GetComponent<TextRenderer>(), text);
}

void Enable(Component* c, bool on) {
    if (c != nullptr && c->enabled != on) c->enabled = on;
}

// Every button at or below `o`.
void SetInteractable(GameObject* o, bool on) {
    if (o == nullptr) return;
    if (auto* b = o->GetComponent<Button>()) b->interactable = on;
    for (GameObject* c : o->Children()) SetInteractable(c, on);
}

const char* ModeName(GameMode m) {
    switch (m) {
        case GameMode::OnlyNumber:
            return "numbers only";
        case GameMode::OnlyColor:
            return "colours only";
        default:
            return "numbers and colours";
    }
}

// Whether another control lies over `o`'s own button where a tap on it
// lands: a dialog over the pause button keeps Esc to itself.
bool Covered(const Scene& s, const GameObject& o) {
    const Camera* cam = s.MainCamera();
    if (cam == nullptr) return false;
    const Button* top = s.ButtonAt(cam->WorldToScreen(o.Position()));
    // An empty spot counts as uncovered. The comparison is with the button on `o` itself, so pass
    // the object that carries the Button, not its parent.
    return top != nullptr && top != o.GetComponent<Button>();
}

}  // namespace

void HudBinding::Awake() {
    assert(board != nullptr && parts != nullptr &&
           "HudBinding: the scene sets the board and the screen parts");
}

void HudBinding::Update(float dt) {
    Keys();
    Captions();
    Controls();
    GameOver(dt);
}

void HudBinding::Keys() {
    const InputState& in = scene().Input();
    if (!in.KeyUp(Key::Escape)) return;
    // One release of Esc undoes one layer, the first that matches: with the question up over the
    // pause panel, the first press hides the question and the next resumes the game.
    if (parts->statsScreen != nullptr && parts->statsScreen->IsOpen()) {
        parts->statsScreen->Close();
    } else if (Shown(parts->confirm)) {
        parts->confirm->SetActive(false);
    } else if (Shown(board->btnResume)) {
        board->OnGameResume(false);
    } else if (Shown(board->btnPause) && !board->gamePauseImm &&
               !Covered(scene(), *board->btnPause) && !scene().GameHoldsPointer()) {
        // (While the keys hold the strike's choice open, Esc lets it go.)
        board->OnGamePause();
    }
}

void HudBinding::Captions() {
    SetText(parts->soundCaption, board->isSoundPlay ? "sound on" : "sound off");
    SetText(parts->musicCaption, board->isMusicPlay ? "music on" : "music off");
    if (static_cast<int>(board->GMode) != lastMode_) {
        lastMode_ = static_cast<int>(board->GMode);
        SetText(parts->modeCaption, ModeName(board->GMode));
    }
    for (std::size_t k = 0; k < parts->skySwatches.size(); ++k) {
        GameObject* sw = parts->skySwatches[k];
        // The swatch's first child is its selection mark; front() on an empty list would be
        // undefined.
        if (sw == nullptr || sw->Children().empty()) continue;
        Enable(sw->Children().front()->GetComponent<SpriteRenderer>(),
               static_cast<int>(k) == board->curSkyColorIdx);
    }
    // Reaching the score is enough: with a threshold of 500, a score of 499 still shows "500" and
    // 500 opens the swap.
    const bool open = board->score >= board->AdjoinBlkExchgScore;
    SetText(parts->swapCaption, open ? "neighbour swap is open" : "swap neighbours from");
    SetText(board->ExchgScoreText,
            open ? "tap a block, then a neighbour" : std::to_string(board->AdjoinBlkExchgScore));
}

void HudBinding::Controls() {
    // The panel's controls answer only while the panel is out, and not while
    // the new-game question covers them.
    // Walked again only when either changes.
    const bool paused = Shown(board->btnResume);
    const bool asking = Shown(parts->confirm);
    // Bit 1 is the pause panel, bit 2 the question: 3 means both are up, so the panel's buttons go
    // dead and the question's answer.
    const int state = (paused ? 1 : 0) | (asking ? 2 : 0);
    if (state == controlsState_) return;
    controlsState_ = state;
    SetInteractable(parts->panel, paused && !asking);
    // Comes after the panel's pass, so the question's buttons stay live even if they hang below
    // the panel.
    if (asking) SetInteractable(parts->confirm, true);
}

void HudBinding::GameOver(float dt) {
    // The dim of a finished game waits while the guided game shows below it,
    // and while the pause panel is out, which it would cover.
    const bool over = !board->isGameing && !Shown(board->gameHelpBoard) && !Shown(board->btnResume);
    // Runs once as the dim appears. Opening the pause panel over a finished game ends that
    // showing, and closing it starts a new one, with the values copied again and the fade from
    // zero.
    if (over && !overShown_) {
        overShown_ = true;
        overTime_ = 0.0f;
        SetText(parts->overScore, std::to_string(board->score));
        SetText(parts->overBest, std::to_string(board->bestScore));
        if (parts->overBestBlock != nullptr && board->bestScoreBlk != nullptr)
            parts->overBestBlock->color = board->bestScoreBlk->color;
        if (parts->overBestBlockValue != nullptr && board->bestScoreBlkVal != nullptr)
            parts->overBestBlockValue->sprite = board->bestScoreBlkVal->sprite;
        // Equality counts because the best score may already have been raised to this one; a score
        // of 0 is never a record.
        const bool record =
            board->isNewBestScore && board->score > 0 && board->score >= board->bestScore;
        if (parts->overBanner != nullptr) parts->overBanner->SetActive(record);
        if (record && parts->overSparks != nullptr) {
            if (auto* ps = parts->overSparks->GetComponent<ParticleSystem>()) ps->Emit(48);
        }
        // The fade below sets the alpha in this same call, so the dim doesn't first show at full
        // strength.
        if (parts->overMask != nullptr) parts->overMask->SetActive(true);
    } else if (!over && overShown_) {
        overShown_ = false;
        if (parts->overMask != nullptr) parts->overMask->SetActive(false);
    }
    if (!overShown_) return;
    // The dim fades in; a new best pulses for a few seconds, then rests.
    overTime_ += dt;
    if (parts->overMask != nullptr && overTime_ <= 0.5f) {
        if (auto* sr = parts->overMask->GetComponent<SpriteRenderer>()) {
            // The colour is reset before each scaling, or the alpha factors would multiply up from
            // frame to frame. At 0.2 s the dim has half its alpha.
            sr->color = Color::From(ui::kDim);
            sr->color.a *= std::min(1.0f, overTime_ / 0.4f);
        }
    }
    if (parts->overBanner != nullptr && parts->overBanner->ActiveSelf()) {
        GameObject& o = *parts->overBanner;
        // The size swings between 0.92 and 1.08 about every 0.9 s; from 3 s on it is exactly 1, so
        // the writes below stop.
        const float k = overTime_ < 3.0f ? 1.0f + 0.08f * std::sin(overTime_ * 7.0f) : 1.0f;
        if (o.localScale.x != k) o.localScale = {k, k, 1.0f};
    }
}

}  // namespace hx
