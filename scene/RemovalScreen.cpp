// The removal button at the foot of the screen; it slides aside with the
// pause panel.
#include "board/Board.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "skills/BtnRandDel.h"

namespace hx::screen {

using namespace kit;

void BuildRemovalButton(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& /*controls*/) {
    GameObject& root = Child(s, nullptr, "BtnDelRandom", {3.6f, -10.4f, 0.0f});
    board.btnRandDel = &root.AddComponent<BtnRandDel>();
    board.btnDelRandom = &root;
    board.btnDelShow = &Child(s, nullptr, "BtnDelShow", {3.6f, -10.4f, 0.0f});
    board.btnDelHide = &Child(s, nullptr, "BtnDelHide", {7.5f, -10.4f, 0.0f});
    parts.removal = &root;
}

}  // namespace hx::screen
