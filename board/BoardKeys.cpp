// Developer keys, kept in every build: E adds energy, B and G flash the
// blocks that the block-choice aid rates bad or good. (The undo keys press
// the undo button, as the other playing keys press what they stand for.)
#include "board/Block.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "board/GameAid.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"

#include <vector>

namespace hx {

void Board::ReadDeveloperKeys() {
    const InputState& in = scene().Input();
    if (in.keysUp.empty()) return;
    if (in.KeyUp(Key::E)) {
        Play(act::AddEnergy{numE});
        skills->AddEnergy(numE);
    }
    if (gameAid == nullptr) return;
    if (in.KeyUp(Key::B)) {
        for (Block* b : gameAid->GetBadBlk()) b->PlayEffect(5);
    }
    if (in.KeyUp(Key::G)) {
        for (Block* b : gameAid->GetGoodBlk()) b->PlayEffect(5);
    }
}

}  // namespace hx
