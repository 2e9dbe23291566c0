#include "board/BlockGrid.h"

#include "board/Block.h"
#include "board/Board.h"
#include "runtime/Scene.h"
#include "skills/GameController.h"
#include "view/SoundPlayer.h"

namespace hx {

void BlockGrid::Awake() {
    flashCount = 0;
    pathGrid.clear();
    ani = gameObject().GetComponent<Animator>();
    spriteRenderder = gameObject().GetComponent<SpriteRenderer>();
    if (effect == nullptr) effect = gameObject().GetComponentInChildren<ParticleSystem>();
}

void BlockGrid::OnAnimationEvent(const std::string& name) {
    if (name == "OnRoundFlash") OnRoundFlash();
}

void BlockGrid::OnClick() {
    if (block != nullptr) block->gameObject().localScale = Vec3::One();
    if (ani != nullptr) ani->SetTrigger("OnClick");
}

void BlockGrid::SetFocusOnGrid(bool isfocus) {
    flashCount = 4;
    if (ani != nullptr) ani->SetBool("isFocusOn", isfocus);
    if (isfocus) OnRoundFlash();
}

void BlockGrid::OnRoundFlash() {
    if (flashCount > 1) {
        if (block == nullptr) return;
        if (effect != nullptr) effect->startColor = Color::From(block->blockColor);
        if (Board* b = Board::instance) PlaySnd(b->sndFocusOnGrid, Position(), 0.0f, 0.4f);
        if (effect != nullptr) effect->Emit(2);
        flashCount = 0;
    }
    flashCount++;
}

void BlockGrid::GridClickEffect(bool cango) {
    if (cango) return;
    if (effect != nullptr) {
        effect->startColor = {0.8156863f, 0.0627451f, 0.29803923f, 1.0f};
        effect->Emit(2);
    }
    if (ani != nullptr) ani->SetTrigger("OnDeny");
    // The selected block shakes its head at the same time.
    Board* b = Board::instance;
    if (b != nullptr && b->fromGrid != nullptr && b->fromGrid->block != nullptr) b->fromGrid->block->ShakeNo();
}

void BlockGrid::UpdateGrid() {
    Board* b = Board::instance;
    if (spriteRenderder == nullptr || b == nullptr) return;
    spriteRenderder->color =
        Color::From(b->GMode == GameMode::OnlyColor ? ColorOnlyColor : ColorDefault);
}

void BlockGrid::PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum) {
    Board* b = Board::instance;
    if (b == nullptr || !b->isSoundPlay) return;
    GameController* gc = GameController::instance;
    hx::SoundPlayer::Spawn(scene(), b->SoundPlayer, gc != nullptr ? &gc->gameObject() : nullptr, pos, src,
                           volum, delay);
}

}  // namespace hx
