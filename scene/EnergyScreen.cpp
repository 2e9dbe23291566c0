// The energy gauge beside the board.
#include "board/Board.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "skills/EnegyBar.h"

namespace hx::screen {

using namespace kit;

void BuildEnergyGauge(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& /*controls*/) {
    GameObject& root = Child(s, nullptr, "EnergyGauge", {-5.0f, 0.0f, 0.0f});
    board.enegyBar = &root.AddComponent<EnegyBar>();
    parts.energy = &root;
}

}  // namespace hx::screen
