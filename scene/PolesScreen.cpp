// The four poles of the strike beside the board, and the choice screen.
#include "board/Board.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "skills/ElectricPole.h"

namespace hx::screen {

using namespace kit;

void BuildPoles(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& /*controls*/) {
    GameObject& root = Child(s, nullptr, "ElectricPole", {5.0f, 0.0f, 0.0f});
    root.tag = "ElectricPole";
    board.electricPole = &root.AddComponent<ElectricPole>();
    board.SelBoard = &Child(s, nullptr, "SelBoard", {0.0f, 0.0f, 0.0f});
    board.SelBoard->SetActive(false);
    parts.poles = &root;
}

}  // namespace hx::screen
