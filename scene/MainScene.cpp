#include "scene/MainScene.h"

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Render.h"
#include "scene/Art.h"
#include "scene/BoardArea.h"
#include "scene/HudBinding.h"
#include "scene/KeyBinding.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenParts.h"
#include "scene/SkillTips.h"
#include "scene/SkillsWiring.h"
#include "scene/Sounds.h"
#include "scene/StatsScreen.h"
#include "scene/Templates.h"
#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"
#include "view/BlockGo.h"
#include "view/DmgTxt.h"
#include "view/FixedWidthCamera.h"
#include "view/ImageFlashEffect.h"
#include "view/Ranking.h"
#include "view/ShowFPS.h"
#include "view/SoundPlayer.h"

#include <cassert>
#include <cmath>
#include <string>

namespace hx {

using namespace kit;

namespace {
// Plays the music once the game has been loaded, when its switch is on. A
// game heard in a window waits for the loop to be made (on a worker thread,
// or piece by piece), and one whose sound opens later waits for that; a game
// nobody hears plays it at once, silent, so that it keeps the same time.
class MusicStart : public Component {
  public:
    Board* board = nullptr;
    bool waitUntilMade = false;
    void Awake() override { assert(board != nullptr && "MusicStart: the scene sets the board"); }
    void Update(float) override {
        if (done_) return;
        auto* src = gameObject().GetComponent<AudioSource>();
        if (src == nullptr) {
            done_ = true;
            return;
        }
        if (waitUntilMade && !sounds::MusicMade()) {
            if (sounds::Listening()) scene().KeepAwake();
            return;
        }
        if (board->isMusicPlay && !src->IsPlaying()) src->Play();
        done_ = true;
    }

  private:
    bool done_ = false;
};

}  // namespace

MainSceneRefs BuildMainScene(Scene& s, const SceneOptions& options) {
    const Art& art = GetArt();
    MainSceneRefs refs;
    s.Assets().AddSheet("BlkNumbers_Effect", art.numbers);
    s.Assets().AddSheet("BlkCues", art.cues);

    // Camera.
    Camera& cam = BuildCamera(s);
    refs.camera = &cam;

    // The board and its collaborators. The board is made first so that its
    // creation step runs before the others look for it.
    Board& board = BuildBoard(s, options);
    refs.board = &board;
    refs.skills = &WireSkills(board);
    board.nextGameId = options.game;

    // Preview row, above the board.
    const PreviewRow row = BuildPreviewRow(s, board);
    BlockBuffer& buffer = *row.buffer;
    refs.buffer = &buffer;

    board.helpBtnPanel = &Child(s, nullptr, "HelpBtnPanel", {-4.4f, -10.4f, 0.0f});
    board.gameHelpBoard = &Child(s, nullptr, "HelpBoard", {0.0f, -22.0f, 0.0f});

    // The screen around the board; the layout places it for the screen's
    // shape. Its component comes after the board's and the preview row's, so
    // that the cells and the slots are there when it first places them.
    GameObject& screenObj = s.CreateObject("Screen");
    auto& layout = screenObj.AddComponent<ScreenLayout>();
    layout.camera = &cam;
    layout.board = &board;
    layout.buffer = &buffer;
    ScreenParts& parts = layout.parts;
    parts.buffer = row.root;
    parts.bufferPos = row.slots;
    parts.tray = row.tray;
    screen::BuildHeader(s, board, parts, refs.controls);
    screen::BuildUndoButton(s, board, parts, refs.controls);
    screen::BuildPausePanel(s, board, parts, refs.controls);
    screen::BuildGameOverCard(s, board, parts, refs.controls);
    screen::BuildStatsScreen(s, board, parts, refs.controls);
    screen::BuildEnergyGauge(s, board, parts, refs.controls);
    screen::BuildPoles(s, board, parts, refs.controls);
    screen::BuildRemovalButton(s, board, parts, refs.controls);
    screen::BuildBadge(s, board, parts, refs.controls);
    screen::BuildGemsAndVersion(s, board, parts, refs.controls);
    screen::BuildTutorial(s, board, parts, refs.controls);
    screen::BuildSkillTips(s, board, parts);
    refs.help = parts.helpBoard;
    layout.controls = refs.controls;
    auto& binding = screenObj.AddComponent<HudBinding>();
    binding.board = &board;
    binding.parts = &parts;
    refs.layout = &layout;
    refs.keys = &screen::BuildKeys(s, board, parts, refs.controls);

    GameObject& ranking = s.CreateObject("Ranking");
    ranking.AddComponent<Ranking>();
    if (options.showFps) s.CreateObject("ShowFPS").AddComponent<ShowFPS>();

    // Music.
    GameObject& musicObj = s.CreateObject("Music");
    auto& music = musicObj.AddComponent<AudioSource>();
    music.clip = sounds::Music();
    music.loop = true;
    music.volume = 0.45f;
    auto& start = musicObj.AddComponent<MusicStart>();
    start.board = &board;
    start.waitUntilMade = options.musicInBackground;
    board.backgroundMusic = &music;

    s.AwakeAll();
    return refs;
}

}  // namespace hx
