// The gem panel and the version label, on the lowest row of the screen.
#include "board/Board.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "skills/GameController.h"

namespace hx::screen {

using namespace kit;

void BuildGemsAndVersion(Scene& s, Board& /*board*/, ScreenParts& parts, std::vector<NamedControl>& /*controls*/) {
    GameObject& gcObj = s.CreateObject("GameController");
    gcObj.AddComponent<GameController>();
    GameObject& gems = Child(s, nullptr, "GemPanel", {-3.6f, -11.2f, 0.0f});
    parts.gems = &gems;
    GameObject& version = Child(s, nullptr, "Version", {5.0f, -11.2f, 0.0f});
    parts.version = &version;
}

}  // namespace hx::screen
