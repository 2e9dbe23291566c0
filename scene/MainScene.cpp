#include "scene/MainScene.h"

#include <cmath>
#include <string>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Render.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/HudBinding.h"
#include "scene/SceneKit.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenParts.h"
#include "scene/Sounds.h"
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

namespace hx {

using namespace kit;

namespace {
// Plays the music once the game has been loaded, when its switch is on. A
// loop still being made on a worker thread is picked up on a later frame.
class MusicStart : public Component {
public:
    Board* board = nullptr;
    void Update(float) override {
        if (done_) return;
        auto* src = gameObject().GetComponent<AudioSource>();
        if (src == nullptr) {
            done_ = true;
            return;
        }
        if (!src->clip) src->clip = sounds::MusicIfReady();
        if (!src->clip) return scene().KeepAwake();
        if (board != nullptr && board->isMusicPlay && !src->IsPlaying()) src->Play();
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
    if (options.musicInBackground) sounds::StartMusic();
    for (const auto& c : sounds::All()) s.Assets().AddClip(c);

    // Camera.
    GameObject& camObj = s.CreateObject("Main Camera");
    camObj.localPosition = {0.0f, 0.0f, -10.0f};
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = Color::From(palette::kSky[0]);
    camObj.AddComponent<FixedWidthCamera>();
    s.SetMainCamera(&cam);
    refs.camera = &cam;

    // The board and its collaborators. The board is made first so that its
    // creation step runs before the others look for it.
    GameObject& boardObj = s.CreateObject("Board");
    auto& board = boardObj.AddComponent<Board>();
    refs.board = &board;
    board.hNum = options.hNum;
    board.vNum = options.vNum;
    board.gridSpace = 0.25f;
    if (options.startBlockNum) board.startBlockNum = *options.startBlockNum;
    board.nameOfSaveData = "HexriseSave";
    board.blockColors = palette::BlockColors();
    board.skyColors = palette::SkyColors();
    board.gridPreb = templates::Cell();
    board.blockPreb = templates::Block();
    board.SoundPlayer = templates::Sound();
    board.preBlockGo = templates::BlockGo();
    board.numSprites = art.numbers;

    GameObject& grids = Child(s, &boardObj, "GridsTrans", {0.0f, -1.55f, 0.0f});
    board.GridsTrans = &grids;

    // Sounds.
    board.blockAppear = Clip("blockAppear");
    board.blockClick = Clip("blockClick");
    board.blockMove = Clip("blockMove");
    board.blockValUp = Clip("blockValUp");
    board.blockDel = Clip("blockDel");
    board.gridTouch = Clip("gridTouch");
    board.dlgAppear = Clip("dlgAppear");
    board.dlgDisappear = Clip("dlgDisappear");
    board.btnGameOverGirl = Clip("btnGameOverGirl");
    board.pathDeny = Clip("pathDeny");
    board.pathCango = Clip("pathCango");
    board.blockGo = Clip("blockGo");
    board.enegyUp = Clip("enegyUp");
    board.progressGo = Clip("progressGo");
    board.addStar = Clip("addStar");
    board.badgeExchgBtnSndIn = Clip("badgeExchgBtnSndIn");
    board.badgeExchgBtnSndOut = Clip("badgeExchgBtnSndOut");
    board.electricArc = Clip("electricArc");
    board.sndFocusOnGrid = Clip("sndFocusOnGrid");
    board.blockCombo = {Clip("blockCombo0"), Clip("blockCombo1"), Clip("blockCombo2")};
    board.blockGos = {Clip("blockGo0"), Clip("blockGo1"), Clip("blockGo2")};

    // Preview row, above the board.
    GameObject& bufObj = Child(s, nullptr, "BlockBuffer", {0.0f, 8.25f, 0.0f});
    bufObj.localScale = {0.72f, 0.72f, 1.0f};
    GameObject& prePos = Child(s, &bufObj, "PrePos", {0.0f, 8.25f, 0.0f});
    auto& buffer = bufObj.AddComponent<BlockBuffer>();
    buffer.prePosTrans = &prePos;
    buffer.blockPreb = board.blockPreb;
    buffer.SoundPlayer = board.SoundPlayer;
    buffer.preBlockGridsNum = {3, 4, 5};
    buffer.blockAppear = Clip("blockAppear");
    buffer.blockFly = Clip("blockFly");
    buffer.blockMove = Clip("blockMove");
    buffer.blockOnGrid = Clip("blockOnGrid");
    board.preBlockBuffer = &buffer;
    buffer.board = &board;
    refs.buffer = &buffer;
    GameObject& tray = Child(s, nullptr, "PreviewTray", {0.0f, 8.25f, 0.0f});
    AddSprite(tray, art.panel, {kBoard, -4}, Color::From(palette::kTray));
    tray.localScale = {1.55f, 0.2f, 1.0f};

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
    parts.buffer = &bufObj;
    parts.bufferPos = &prePos;
    parts.tray = &tray;
    screen::BuildHeader(s, board, parts, refs.controls);
    screen::BuildPausePanel(s, board, parts, refs.controls);
    screen::BuildGameOverCard(s, board, parts, refs.controls);
    screen::BuildEnergyGauge(s, board, parts, refs.controls);
    screen::BuildPoles(s, board, parts, refs.controls);
    screen::BuildRemovalButton(s, board, parts, refs.controls);
    screen::BuildBadge(s, board, parts, refs.controls);
    screen::BuildGemsAndVersion(s, board, parts, refs.controls);
    screen::BuildTutorial(s, board, parts, refs.controls);
    refs.help = parts.helpBoard;
    auto& binding = screenObj.AddComponent<HudBinding>();
    binding.board = &board;
    binding.parts = &parts;
    refs.layout = &layout;

    GameObject& ranking = s.CreateObject("Ranking");
    ranking.AddComponent<Ranking>();
    if (options.showFps) s.CreateObject("ShowFPS").AddComponent<ShowFPS>();

    // Music.
    GameObject& musicObj = s.CreateObject("Music");
    auto& music = musicObj.AddComponent<AudioSource>();
    music.clip = options.musicInBackground ? sounds::MusicIfReady() : sounds::Music();
    music.loop = true;
    music.volume = 0.45f;
    musicObj.AddComponent<MusicStart>().board = &board;
    board.backgroundMusic = &music;

    s.AwakeAll();
    return refs;
}

}  // namespace hx
