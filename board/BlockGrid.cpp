/*
 * Gives one cell its feedback: touch, focus, refusal and tint. The focus animation's event calls
 * OnRoundFlash each round, and flashCount, set by SetFocusOnGrid, decides which rounds flash.
 */
#include "board/BlockGrid.h"

#include "board/Block.h"
#include "board/HexBoard.h"
#include "runtime/Scene.h"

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
    // Any count above 1 makes the next round flash, so the call below flashes at once.
    flashCount = 4;
    if (ani != nullptr) ani->SetBool("isFocusOn", isfocus);
    if (isfocus) OnRoundFlash();
}

void BlockGrid::OnRoundFlash() {
    // Flashes every second round: a flash leaves the count at 1, the next round only raises it to
    // 2, and the one after flashes again. An empty cell returns without counting.
    if (flashCount > 1) {
        if (block == nullptr) return;
        if (effect != nullptr) effect->startColor = Color::From(block->blockColor);
        if (board != nullptr) board->PlaySnd(board->sndFocusOnGrid, Position(), 0.0f, 0.4f);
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
    if (board != nullptr && board->fromGrid != nullptr && board->fromGrid->block != nullptr) {
        // Reached through the board, since the refusing cell is not the one holding the selected
        // block.
        board->fromGrid->block->ShakeNo();
    }
}

void BlockGrid::UpdateGrid() {
    if (spriteRenderder == nullptr || board == nullptr) return;
    spriteRenderder->color =
        Color::From(board->Mode() == GameMode::OnlyColor ? ColorOnlyColor : ColorDefault);
}

}  // namespace hx
