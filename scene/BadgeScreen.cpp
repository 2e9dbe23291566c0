// The level badge at the foot of the screen.
#include "board/Board.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "skills/BadgeExchg.h"

namespace hx::screen {

using namespace kit;

void BuildBadge(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& /*controls*/) {
    GameObject& root = Child(s, nullptr, "Badge", {-3.6f, -10.4f, 0.0f});
    board.clsBadgeExchg = &root.AddComponent<BadgeExchg>();
    parts.badge = &root;
}

}  // namespace hx::screen
