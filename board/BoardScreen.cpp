// The board screen: pause and resume (the board keeps still under a dim while
// the panel slides in), the camera slides to the guided game and back, the
// panel and button slides, the help button pop, and the switches.
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Scene.h"

namespace hx {
namespace {
// Moves the board's screen between play, pause and the guided view. Camera moves and the help
// button's pop are tweens on the object itself, and their completion methods settle what is shown
// once the motion ends. The pause panel and the removal button instead follow a tweened x value
// that an update method writes into them. Pausing swaps the buttons, slides the panel in and
// saves; resuming undoes this and brings the camera home.
void Show(GameObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}
Vec3 PositionOf(const GameObject* o) {
    return o != nullptr ? o->Position() : Vec3{};
}
// Without a main camera this gives the origin, so sounds still get a position; MoveCamera then
// starts nothing.
Vec3 CameraPosition(Scene& s) {
    return s.MainCamera() != nullptr ? s.MainCamera()->gameObject().Position() : Vec3{};
}
// The pause panel's slide: short, and settling without a bounce.
constexpr float kPanelSlideTime = 0.25f;
}  // namespace

bool Board::Paused() const {
    return paused_;
}

void Board::OnGamePause() {
    paused_ = true;
    Show(btnPause, false);
    Show(btnResume, true);
    ShowHelpBtn(false);
    // Each switch shows the action it offers: while sound is on, btnSoundOff is the visible one.
    Show(btnSoundOff, isSoundPlay);
    Show(btnSoundOn, !isSoundPlay);
    // The music pair always opens in its music-on state.
    Show(btnMusicOff, true);
    Show(btnMusicOn, false);
    // The board keeps still under its dim (the camera and the removal button
    // stay where they are): only the panel comes in.
    PlaySnd(dlgAppear, CameraPosition(scene()), 0.0f, sndVolume);
    PanelPauseShow();
    Show(panelPauseMask, true);
    // The card of a finished game would cover the panel and take its taps; it
    // comes back on resume.
    if (!isGameing) ShowGameOverGirl(false);
    SaveGameNow();
}

void Board::OnGameResume(bool renew) {
    paused_ = false;
    // The rules start the new game before TableReturnToSrcPos deals it on screen.
    if (renew) Play(AskedNewGame());
    Show(btnPause, true);
    Show(btnResume, false);
    PanelPauseHide();
    // renewOnResume_ asks for the same deal on screen even when the caller passes false.
    TableReturnToSrcPos(renew || renewOnResume_);
    ShowHelpBtn(true);
    Show(panelPauseMask, false);
    // Read after the possible deal above, so the card is judged by the game now on the board.
    if (!isGameing) ShowGameOverGirl(true);
}

void Board::OnSwitchSoundPlay(bool isp) {
    isSoundPlay = isp;
    // TakeSettings copies isSoundPlay into state_ only when an action is applied; setting both
    // here keeps them equal until then.
    state_.sound = isp;
    Show(btnSoundOff, isp);
    Show(btnSoundOn, !isp);
    SaveGameData();
    PlaySnd(blockClick, PositionOf(btnSoundOff), 0.0f, sndVolume);
}

void Board::OnSwitchMusicPlay(bool isp) {
    isMusicPlay = isp;
    state_.music = isp;
    if (backgroundMusic != nullptr) backgroundMusic->SetMute(!isp);
    Show(btnMusicOff, isp);
    Show(btnMusicOn, !isp);
    if (backgroundMusic != nullptr) {
        if (isp) {
            backgroundMusic->Play();
        } else {
            backgroundMusic->Stop();
        }
    }
    SaveGameData();
    PlaySnd(blockClick, PositionOf(btnSoundOff), 0.0f, sndVolume);
}

void Board::OnPlayFocusOnGridSnd(const Vec3& pos, float volum) {
    PlaySnd(sndFocusOnGrid, pos, 0.0f, volum);
}

// Callers give either a speed or a time and leave the other at 0: sideways slides use speed 2,
// vertical ones 0.5 seconds. With no main camera it returns early and `done` is not called, so
// nothing that must happen regardless belongs in it.
void Board::MoveCamera(const Vec3& target, float speed, float time, Ease ease, const ClipRef& snd,
                       std::function<void()> done) {
    Camera* cam = scene().MainCamera();
    if (cam == nullptr) return;
    GameObject& obj = cam->gameObject();
    if (snd) PlaySnd(snd, obj.Position(), 0.0f, sndVolume);
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = target;
    d.speed = speed;
    d.time = time;
    d.ease = ease;
    // The tween runs on the camera, but `done` captures the board, so the board is named as the
    // callback's target.
    d.callbackTarget = gameObject().Id();
    d.onComplete = std::move(done);
    scene().Tweens().Start(obj, std::move(d));
}

void Board::TableMoveRight() {
    // The camera goes left, to x -1.7, which makes the table appear to move right; TableMoveLeft
    // mirrors it.
    Vec3 p = CameraPosition(scene());
    MoveCamera({-1.7f, p.y, p.z}, 2.0f, 0.0f, Ease::OutElastic, dlgAppear,
               [this] { OnTableMoveRightEnd(); });
}

void Board::TableMoveLeft() {
    Vec3 p = CameraPosition(scene());
    MoveCamera({1.7f, p.y, p.z}, 2.0f, 0.0f, Ease::OutElastic, dlgAppear,
               [this] { OnTableMoveLeftEnd(); });
}

void Board::TableReturnToSrcPos(bool renew) {
    Vec3 p = CameraPosition(scene());
    // Both x and y go to 0, so this undoes a sideways slide and a vertical one alike; only z is
    // kept.
    MoveCamera({0.0f, 0.0f, p.z}, 2.0f, 0.0f, Ease::OutElastic, dlgDisappear,
               [this, renew] { OnTableReturnToSrcPosEnd(renew); });
    // The deal happens at once, while the camera is still on its way.
    if (renew) DealOnScreen(false);
}

void Board::TableMoveUp() {
    Vec3 p = CameraPosition(scene());
    MoveCamera({p.x, -22.0f, p.z}, 0.0f, 0.5f, Ease::OutQuad, dlgAppear,
               [this] { OnTableMoveUpEnd(); });
}

void Board::TableMoveDown() {
    Vec3 p = CameraPosition(scene());
    MoveCamera({p.x, 0.0f, p.z}, 0.0f, 0.5f, Ease::OutQuad, dlgAppear,
               [this] { OnTableMoveDownEnd(); });
}

// Puts the camera where TableMoveUp ends, but with no tween, no sound and no call to
// OnTableMoveUpEnd.
void Board::TableMoveUpDir() {
    if (Camera* cam = scene().MainCamera()) {
        Vec3 p = cam->gameObject().Position();
        cam->gameObject().SetPosition({p.x, -22.0f, p.z});
    }
}

void Board::OnTableMoveUpEnd() {
    ShowHelpBtn(true);
    if (btnRandomHelp != nullptr) {
        btnRandomHelp->gameObject().SetActive(true);
        // The button is visible here but takes no press until other code enables it.
        btnRandomHelp->interactable = false;
    }
}

void Board::OnTableMoveDownEnd() {
    Show(panelPauseBtn, true);
    Show(gameHelpBoard, false);
    if (!isGameing) ShowGameOverGirl(true);
    // Cleared only once the camera has arrived; CanUndo refuses for as long as this is set.
    gamePauseImm = false;
    leavingHelp_ = false;
    ShowHelpBtn(true);
}

// Slides `obj` from its present x to the marker's x, leaving y and z to `step`, which keeps them.
void Board::SlideX(GameObject* obj, GameObject* marker, void (Board::*step)(float)) {
    if (obj == nullptr || marker == nullptr) return;
    // One slide per object: a new one takes over from where the old one is.
    int& running = obj == panelPause ? panelSlide_ : delBtnSlide_;
    // Two live slides would both write x. Resuming halfway through the panel's entry, say at x 3,
    // stops the entry and starts the exit from 3, without a jump.
    scene().Tweens().Stop(running);
    TweenDesc d;
    d.kind = TweenKind::Value;
    d.from = obj->Position().x;
    d.to = marker->Position().x;
    const bool panel = obj == panelPause;
    d.time = panel ? kPanelSlideTime : 1.0f;
    d.ease = panel ? Ease::OutCubic : Ease::OutElastic;
    d.onUpdate = [this, step](float x) { (this->*step)(x); };
    running = scene().Tweens().Start(gameObject(), std::move(d));
}

void Board::PanelPauseShow() {
    SlideX(panelPause, panelPauseShow, &Board::OnPanelPauseMoveUpdate);
}
void Board::PanelPauseHide() {
    SlideX(panelPause, panelPauseHide, &Board::OnPanelPauseMoveUpdate);
}
void Board::DelRandomBtnMoveRight() {
    SlideX(btnDelRandom, btnDelHide, &Board::OnDelRandomMoveUpdate);
}
void Board::DelRandomMoveReturn() {
    SlideX(btnDelRandom, btnDelShow, &Board::OnDelRandomMoveUpdate);
}

// Reaches the same x as DelRandomBtnMoveRight in one step, without a tween.
void Board::DelRandomBtnMoveRightDir() {
    if (btnDelRandom == nullptr || btnDelHide == nullptr) return;
    Vec3 p = btnDelRandom->Position();
    btnDelRandom->SetPosition({btnDelHide->Position().x, p.y, p.z});
}

void Board::OnPanelPauseMoveUpdate(float x) {
    if (panelPause == nullptr) return;
    Vec3 p = panelPause->Position();
    panelPause->SetPosition({x, p.y, p.z});
}

void Board::OnDelRandomMoveUpdate(float x) {
    if (btnDelRandom == nullptr) return;
    Vec3 p = btnDelRandom->Position();
    btnDelRandom->SetPosition({x, p.y, p.z});
}

void Board::ShowHelpBtn(bool isshow) {
    if (helpBtnPanel == nullptr) return;
    // Activated for hiding too, so that the shrink can be seen; ShowHelpBtnEnd deactivates it
    // afterwards.
    helpBtnPanel->SetActive(true);
    // The start scale is forced, so each pop runs the full way from 0 to 1, or from 1 to 0,
    // whatever the scale was before.
    helpBtnPanel->localScale = isshow ? Vec3{0.0f, 0.0f, 0.0f} : Vec3::One();
    TweenDesc d;
    d.kind = TweenKind::ScaleTo;
    d.target = isshow ? Vec3::One() : Vec3{0.0f, 0.0f, 0.0f};
    d.time = 0.5f;
    d.ease = Ease::OutElastic;
    d.callbackTarget = gameObject().Id();
    d.onComplete = [this, isshow] { ShowHelpBtnEnd(isshow); };
    scene().Tweens().Start(*helpBtnPanel, std::move(d));
}

void Board::ShowHelpBtnEnd(bool isshow) {
    if (!isshow && helpBtnPanel != nullptr) helpBtnPanel->SetActive(false);
}

}  // namespace hx
