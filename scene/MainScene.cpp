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
#include "scene/SceneKit.h"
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
        if (!src->clip) return;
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

    GameObject& gcObj = s.CreateObject("GameController");
    gcObj.AddComponent<GameController>();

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
    refs.buffer = &buffer;
    {
        GameObject& tray = Child(s, nullptr, "PreviewTray", {0.0f, 8.25f, 0.0f});
        auto& sr = AddSprite(tray, art.panel, {kBoard, -4}, Color::From(palette::kTray));
        (void)sr;
        tray.localScale = {1.55f, 0.2f, 1.0f};
    }

    // Skills (their screens come later; for now they hold the saved counters).
    GameObject& skills = s.CreateObject("Skills");
    board.enegyBar = &skills.AddComponent<EnegyBar>();
    board.btnRandDel = &skills.AddComponent<BtnRandDel>();
    board.electricPole = &skills.AddComponent<ElectricPole>();
    board.clsBadgeExchg = &skills.AddComponent<BadgeExchg>();
    board.btnDelRandom = &Child(s, nullptr, "BtnDelRandom", {3.6f, -10.4f, 0.0f});
    board.btnDelShow = &Child(s, nullptr, "BtnDelShow", {3.6f, -10.4f, 0.0f});
    board.btnDelHide = &Child(s, nullptr, "BtnDelHide", {7.5f, -10.4f, 0.0f});
    board.helpBtnPanel = &Child(s, nullptr, "HelpBtnPanel", {-4.4f, -10.4f, 0.0f});
    board.gameHelpBoard = &Child(s, nullptr, "HelpBoard", {0.0f, -22.0f, 0.0f});
    board.SelBoard = &Child(s, nullptr, "SelBoard", {0.0f, 0.0f, 0.0f});
    board.SelBoard->SetActive(false);

    // Head of the screen: score, best records, pause.
    GameObject& hud = s.CreateObject("Hud");
    {
        GameObject& score = Child(s, &hud, "Score", {0.0f, 10.2f, 0.0f});
        board.curScore = &AddText(score, "0", 1.15f, {kHud, 5});
        board.curScore->outline = Color::From(palette::kTextShadow);
        board.curScoreAni = &score.AddComponent<Animator>();
        board.curScoreAni->controller = [t = -1.0f](Animator& a, float dt) mutable {
            if (a.ConsumeTrigger("OnScoreChg")) t = 0.0f;
            if (t < 0.0f) return;
            t += dt;
            float u = std::min(t / 0.25f, 1.0f);
            float k = 1.0f + 0.18f * std::sin(3.14159265f * u);
            a.gameObject().localScale = {k, k, 1.0f};
            if (u >= 1.0f) t = -1.0f;
        };
        GameObject& bestBlk = Child(s, &hud, "BestBlock", {-4.45f, 10.25f, 0.0f});
        bestBlk.localScale = {0.5f, 0.5f, 1.0f};
        board.bestScoreBlk = &AddSprite(bestBlk, art.block, {kHud, 3});
        GameObject& bestVal = s.CreateObject("BestBlockValue", &bestBlk);
        bestVal.localPosition = {0.0f, 0.03f, 0.0f};
        board.bestScoreBlkVal = &AddSprite(bestVal, nullptr, {kHud, 4}, Color::From(palette::kNumberInk));
        GameObject& bestCap = Child(s, &hud, "BestCaption", {-3.85f, 10.55f, 0.0f});
        AddText(bestCap, "BEST", 0.32f, {kHud, 5}, Color::From(palette::kCaption), TextAlign::Left);
        GameObject& best = Child(s, &hud, "BestScore", {-3.85f, 10.05f, 0.0f});
        board.bestScoreText = &AddText(best, "0", 0.5f, {kHud, 5}, {1, 1, 1, 1}, TextAlign::Left);
        GameObject& swapCap = Child(s, &hud, "SwapCaption", {0.0f, -10.2f, 0.0f});
        AddText(swapCap, "swap neighbours from", 0.3f, {kHud, 5}, Color::From(palette::kCaption));
        GameObject& swap = Child(s, &hud, "SwapScore", {0.0f, -10.65f, 0.0f});
        board.ExchgScoreText = &AddText(swap, "", 0.4f, {kHud, 5}, Color::From(palette::kCaption));
        GameObject& fx = Child(s, &hud, "ScoreAdd", {0.0f, 9.2f, 0.0f});
        auto& dmg = fx.AddComponent<DmgTxt>();
        dmg.spawnTrans = &fx;
        board.ScoreAddSpawner = &dmg;
    }
    GameObject& pauseHolder = Child(s, &hud, "PausePanelBtn", {4.45f, 10.25f, 0.0f});
    board.panelPauseBtn = &pauseHolder;
    board.btnPause = &IconButton(s, &pauseHolder, "BtnPause", {4.45f, 10.25f, 0.0f}, art.pause,
                                 Color::From(palette::kButton), {kHud, 6}, [&board] { board.OnGamePause(); }, 0.75f);

    // Pause panel, to the left; the camera slides to uncover it.
    GameObject& mask = Child(s, nullptr, "PanelPauseMask", {-1.7f, 0.0f, 0.0f});
    {
        auto& sr = AddSprite(mask, art.white, {kMask, 0}, {0.02f, 0.03f, 0.08f, 0.55f});
        (void)sr;
        mask.localScale = {24.0f, 60.0f, 1.0f};
        mask.SetActive(false);
        board.panelPauseMask = &mask;
    }
    board.panelPauseShow = &Child(s, nullptr, "PanelPauseShow", {-4.55f, 0.0f, 0.0f});
    board.panelPauseHide = &Child(s, nullptr, "PanelPauseHide", {-10.5f, 0.0f, 0.0f});
    GameObject& panel = Child(s, nullptr, "PanelPause", {-10.5f, 0.0f, 0.0f});
    board.panelPause = &panel;
    {
        GameObject& bg = Child(s, &panel, "PanelBg", {-10.5f, 0.0f, 0.0f});
        AddSprite(bg, art.panel, {kPanel, 0}, Color::From(palette::kPanel));
        GameObject& title = Child(s, &panel, "Title", {-10.5f, 3.0f, 0.0f});
        AddText(title, "Paused", 0.62f, {kPanel, 2}, Color::From(palette::kPanelInk));
        const Color face = Color::From(palette::kButton);
        board.btnResume = &IconButton(s, &panel, "BtnResume", {-11.55f, 1.6f, 0.0f}, art.play, face,
                                      {kPanel, 2}, [&board] { board.OnGameResume(false); });
        GameObject& resumeCap = Child(s, &panel, "ResumeCaption", {-11.55f, 0.75f, 0.0f});
        AddText(resumeCap, "resume", 0.3f, {kPanel, 2}, Color::From(palette::kPanelInk));
        IconButton(s, &panel, "BtnNewGame", {-9.45f, 1.6f, 0.0f}, art.renew, Color::From(palette::kButtonWarm),
                   {kPanel, 2}, [&board] { board.OnGameResume(true); });
        GameObject& newCap = Child(s, &panel, "NewGameCaption", {-9.45f, 0.75f, 0.0f});
        AddText(newCap, "new game", 0.3f, {kPanel, 2}, Color::From(palette::kPanelInk));
        board.btnSoundOff = &IconButton(s, &panel, "BtnSoundOff", {-11.55f, -0.6f, 0.0f}, art.sound, face,
                                        {kPanel, 2}, [&board] { board.OnSwitchSoundPlay(false); });
        board.btnSoundOn = &IconButton(s, &panel, "BtnSoundOn", {-11.55f, -0.6f, 0.0f}, art.mute,
                                       Color::From(palette::kButtonOff), {kPanel, 2},
                                       [&board] { board.OnSwitchSoundPlay(true); });
        board.btnMusicOff = &IconButton(s, &panel, "BtnMusicOff", {-9.45f, -0.6f, 0.0f}, art.music, face,
                                        {kPanel, 2}, [&board] { board.OnSwitchMusicPlay(false); });
        board.btnMusicOn = &IconButton(s, &panel, "BtnMusicOn", {-9.45f, -0.6f, 0.0f}, art.nomusic,
                                       Color::From(palette::kButtonOff), {kPanel, 2},
                                       [&board] { board.OnSwitchMusicPlay(true); });
        board.btnSoundOn->SetActive(false);
        board.btnMusicOn->SetActive(false);
        GameObject& modeBtn = Child(s, &panel, "BtnMode", {-10.5f, -2.0f, 0.0f});
        AddSprite(modeBtn, art.panel, {kPanel, 1}, Color::From(palette::kButton)).sorting = {kPanel, 1};
        modeBtn.localScale = {0.75f, 0.13f, 1.0f};
        modeBtn.AddComponent<Button>().onClick.push_back([&board] { board.ChangeGameMode(); });
        modeBtn.GetComponent<Button>()->size = {4.6f, 7.6f};
        GameObject& modeCap = Child(s, &panel, "ModeCaption", {-10.5f, -2.0f, 0.0f});
        AddText(modeCap, "display mode", 0.34f, {kPanel, 3}, Color::From(palette::kIconInk));
        GameObject& skyBtn = Child(s, &panel, "BtnSky", {-10.5f, -3.1f, 0.0f});
        AddSprite(skyBtn, art.panel, {kPanel, 1}, Color::From(palette::kButton));
        skyBtn.localScale = {0.75f, 0.13f, 1.0f};
        auto& skyB = skyBtn.AddComponent<Button>();
        skyB.size = {4.6f, 7.6f};
        skyB.onClick.push_back([&board] { board.ChangeSkyColor(-1); });
        GameObject& skyCap = Child(s, &panel, "SkyCaption", {-10.7f, -3.1f, 0.0f});
        AddText(skyCap, "sky colour", 0.34f, {kPanel, 3}, Color::From(palette::kIconInk));
        GameObject& skyIdx = Child(s, &panel, "SkyIdx", {-9.35f, -3.1f, 0.0f});
        board.skyColorIdx = &AddText(skyIdx, "0", 0.34f, {kPanel, 3}, Color::From(palette::kIconInk));
    }

    // Game-over card; slides in beside the board (local x 3.23 shown, 8.35 hidden).
    GameObject& overHolder = Child(s, nullptr, "GameOverHolder", {-4.845f, 0.5f, 0.0f});
    overHolder.localScale = {1.5f, 1.5f, 1.0f};
    GameObject& over = s.CreateObject("BtnGameOver", &overHolder);
    over.localPosition = {8.35f, 0.0f, 0.0f};
    board.btnGameOver = &over;
    {
        GameObject& card = s.CreateObject("Card", &over);
        auto& face = card.AddComponent<Image>();
        face.sprite = art.panel;
        face.size = {2.85f, 2.28f};
        face.color = Color::From(palette::kPanel);
        face.sorting = {kCard, 0};
        // A slow shine across the card invites the tap.
        auto& shine = card.AddComponent<ImageFlashEffect>();
        shine.Material = &templates::ShineMaterial();
        shine.Duration = 0.9f;
        shine.Interval = 2.6f;
        shine.Scale = 0.6f;
        shine.Power = 0.55f;
        GameObject& t1 = s.CreateObject("Title", &over);
        t1.localPosition = {0.0f, 0.35f, 0.0f};
        AddText(t1, "Board full!", 0.42f, {kCard, 2}, Color::From(palette::kPanelInk));
        GameObject& t2 = s.CreateObject("Again", &over);
        t2.localPosition = {0.0f, -0.35f, 0.0f};
        AddText(t2, "tap to play again", 0.26f, {kCard, 2}, Color::From(palette::kButtonWarm));
        auto& b = over.AddComponent<Button>();
        b.size = {2.9f, 2.3f};
        b.sorting = {kCard, 0};
        b.onClick.push_back([&board] { board.ReNew(false); });
    }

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
