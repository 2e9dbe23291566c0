#pragma once

#include "rules/GameId.h"
#include "runtime/Scene.h"
#include "scene/ScreenParts.h"

#include <optional>
#include <vector>

namespace hx {

class Board;
class BlockBuffer;
class Camera;
class HelpBoard;
class KeyBinding;
class ScreenLayout;
class SkillSet;

struct SceneOptions {
    int hNum = 5;
    int vNum = 8;
    std::optional<int> startBlockNum;  // the board's default otherwise
    bool showFps = false;              // the frame-rate label
    // A window's game: the music loop is made in the background once somebody
    // listens, and the music starts when it is there.
    bool musicInBackground = false;
    // The game the first new game deals (it replaces a saved running game);
    // of the board's size (hNum x vNum).
    std::optional<GameId> game;
};

// What the built scene hands back to the app, the tests and the front end.
struct MainSceneRefs {
    Board* board = nullptr;
    BlockBuffer* buffer = nullptr;
    SkillSet* skills = nullptr;  // the energy bar, removal button, poles, badge and gems
    HelpBoard* help = nullptr;   // the guided first game below the board
    Camera* camera = nullptr;
    ScreenLayout* layout = nullptr;
    KeyBinding* keys = nullptr;  // the keyboard's focus
    // The controls a player can press, by the names the scenario runner uses.
    std::vector<NamedControl> controls;
};

// Builds the game's scene into `scene`: camera, board with its cell and block
// templates, preview row, the screen around the board, sounds and art. The
// screen size must be set before. Awake runs on everything; Start runs on the
// first Step.
MainSceneRefs BuildMainScene(Scene& scene, const SceneOptions& options);

}  // namespace hx
