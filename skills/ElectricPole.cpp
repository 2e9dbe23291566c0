/*
 * Counts seconds of charge into lit poles and turns a full charge into one press, drag and release
 * that picks a block to destroy. The seconds live in the board; isActive follows from the seconds
 * last drawn and decides whether Update reads the pointer at all. A press on the poles lays out
 * the markers, a release over one strikes, and a short timer then closes the choice. Awake must
 * run first, because it fixes the secPerPole that the charge arithmetic divides by.
 */
#include "skills/ElectricPole.h"

#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Audio.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Render.h"
#include "skills/EmitToTarget.h"
#include "skills/SelBlock.h"
#include "view/StrikeFx.h"

#include <cassert>
#include <string>

namespace hx {
namespace {

constexpr int kPoles = 4;
constexpr std::size_t kPointerHits = 3;  // colliders looked at under the pointer
constexpr const char* kTick = "OnTimeAdd";
constexpr const char* kClose = "HideMe";

// Accepts null, so callers need no check for references left unset, and leaves an object alone
// when its state already matches.
void Show(GameObject* o, bool on) {
    if (o != nullptr && o->ActiveSelf() != on) o->SetActive(on);
}

}  // namespace

// Minutes are neither padded nor carried into hours: 65 gives "1:05" and 3600 gives "60:00".
std::string ElectricPole::ClockText(int seconds) {
    if (seconds < 0) seconds = 0;
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void ElectricPole::Awake() {
    assert(board != nullptr && "ElectricPole: the builder sets the board");
    assert(SecForPoles >= kPoles && "ElectricPole: SecForPoles must be at least 4");
    // Integer division drops the remainder: 803 seconds still give 200 per pole, so the charge is
    // full at 800. The fallback of 1 keeps later divisions by secPerPole defined where asserts are
    // compiled out.
    secPerPole = SecForPoles >= kPoles ? SecForPoles / kPoles : 1;
    isPress = false;
    isActive = false;
    selBlks.clear();
    Show(SelBoard, false);
    Show(Focus, false);
    for (GameObject* s : souls) Show(s, false);
    if (PlasmaLines != nullptr) PlasmaLines->enabled = false;
}

void ElectricPole::Start() {
    assert(board->SelBoard == SelBoard && "ElectricPole: the overlay is the board's SelBoard");
}

// Multiplied back from the rounded secPerPole, so it agrees with the lit >= kPoles test even when
// SecForPoles is no multiple of four.
int ElectricPole::FullCharge() const {
    return kPoles * secPerPole;
}

int ElectricPole::PolesLit() const {
    int lit = 0;
    for (const GameObject* p : Poles) lit += p != nullptr && p->ActiveSelf() ? 1 : 0;
    return lit;
}

// ---- charge -------------------------------------------------------------

void ElectricPole::StartTick() {
    scene().Timers().InvokeRepeating(gameObject().Id(), kTick, 0.0, 1.0, [this] { OnTimeAdd(); });
}

void ElectricPole::StopTick() {
    scene().Timers().Cancel(gameObject().Id(), kTick);
}

void ElectricPole::ShowCountdown(int sec, int lit) {
    for (TextRenderer* t : TextPoles) {
        if (t != nullptr) Show(&t->gameObject(), false);
    }
    // With all four lit and four texts, lit is past the end, so every countdown stays hidden.
    if (lit < 0 || lit >= static_cast<int>(TextPoles.size())) return;
    TextRenderer* t = TextPoles[static_cast<std::size_t>(lit)];
    if (t == nullptr) return;
    // The remainder is always below secPerPole, so the text never shows "0:00": at 200 per pole,
    // second 199 reads "0:01" and second 200 reads "3:20" under the next pole.
    const std::string text = ClockText(secPerPole - sec % secPerPole);
    if (t->text != text) t->text = text;
    Show(&t->gameObject(), true);
}

void ElectricPole::SetActivePole(int sec) {
    // A charge below zero (a hand-made value) counts as none.
    if (sec < 0) sec = 0;
    // At 200 per pole, 450 seconds light poles 0 and 1 and put "2:30" under pole 2.
    const int lit = sec / secPerPole;
    for (std::size_t i = 0; i < Poles.size(); ++i) Show(Poles[i], static_cast<int>(i) < lit);
    // Cancelled before a possible restart, so repeated calls cannot leave two ticks charging at
    // once.
    StopTick();
    if (lit >= kPoles) {
        isActive = true;
    } else {
        isActive = false;
        StartTick();
    }
    ShowCountdown(sec, lit);
}

// Repeats the drawing of SetActivePole instead of calling it: that would reschedule the tick with
// no delay from inside the tick, adding a second on every pass of the timers.
void ElectricPole::OnTimeAdd() {
    board->curPolesSec += 1;
    const int sec = board->curPolesSec < 0 ? 0 : board->curPolesSec;
    const int lit = sec / secPerPole;
    for (std::size_t i = 0; i < Poles.size(); ++i) Show(Poles[i], static_cast<int>(i) < lit);
    if (lit >= kPoles) {
        isActive = true;
        StopTick();
    } else {
        isActive = false;
    }
    ShowCountdown(sec, lit);
}

void ElectricPole::StartPoleTime() {
    if (board->curPolesSec < SecForPoles) {
        StopTick();
        StartTick();
    } else {
        StopTick();
    }
}

void ElectricPole::StopPoleTime() {
    // This call starts the tick again, so StopTick has to come after it.
    SetActivePole(0);
    StopTick();
}

void ElectricPole::FullPoleTime() {
    SetActivePole(SecForPoles);
    StopTick();
}

// ---- the choice ---------------------------------------------------------

void ElectricPole::ShowBlkCanAtt(bool isshow) {
    // While the choice owns the pointer no button takes a tap.
    scene().SetButtonsActive(!isshow);
    Show(Focus, isshow);
    if (PlasmaLines != nullptr) {
        // Closing makes this false whatever the sound setting, so a running hum is stopped then;
        // opening again while it plays does not restart the clip.
        const bool hum = isshow && board->isSoundPlay;
        if (hum && !PlasmaLines->enabled) {
            PlasmaLines->enabled = true;
            PlasmaLines->Play();
        } else if (!hum && PlasmaLines->enabled) {
            PlasmaLines->Stop();
            PlasmaLines->enabled = false;
        }
    }
    for (GameObject* s : souls) Show(s, isshow);
    if (!isshow) {
        for (SelBlock* m : selBlks) m->HideMe();
        return;
    }
    // A picked block loses its highlight here; it would travel unseen on the
    // next tap if it stayed picked.
    board->Play(act::Strike{-1});
    board->SetFocusOnGrid(nullptr);
    board->fromGrid = nullptr;
    const std::vector<BlockGrid*> targets = board->GetGridsExceptMaxVal();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Vec3 at = targets[i]->Position();
        // Markers are reused by index: with 5 made earlier and 7 targets, the first 5 are aimed
        // anew and 2 are created.
        if (i < selBlks.size()) {
            selBlks[i]->gameObject().SetActive(true);
            selBlks[i]->Init(at, targets[i]);
            continue;
        }
        assert(PreSelBlock && "ElectricPole: the marker template is set");
        if (!PreSelBlock) return;
        GameObject& o = scene().Instantiate(PreSelBlock, &gameObject(), at);
        auto* m = o.GetComponent<SelBlock>();
        assert(m != nullptr && "ElectricPole: the marker template carries a SelBlock");
        if (m == nullptr) return;
        m->board = board;
        m->Init(at, targets[i]);
        selBlks.push_back(m);
    }
}

// Leaves the charge and isActive alone, so a choice closed without a strike can be opened again.
void ElectricPole::HideMe() {
    Show(SelBoard, false);
    ShowBlkCanAtt(false);
    if (Focus != nullptr) Focus->localPosition = {0.0f, 0.0f, 0.0f};
    isPress = false;
}

// ---- input --------------------------------------------------------------

Vec3 ElectricPole::PointerWorld() const {
    const Camera* cam = scene().MainCamera();
    return cam != nullptr ? cam->ScreenToWorld(scene().Input().pointer) : Vec3{};
}

bool ElectricPole::PolesUnderPointer() const {
    const Vec3 w = PointerWorld();
    for (Collider2D* c : scene().Physics().OverlapPointAll({w.x, w.y}, kPointerHits)) {
        if (c->gameObject().tag == "ElectricPole") return true;
    }
    return false;
}

SelBlock* ElectricPole::MarkerUnderPointer() const {
    const Vec3 w = PointerWorld();
    for (Collider2D* c : scene().Physics().OverlapPointAll({w.x, w.y}, kPointerHits)) {
        if (c->gameObject().tag != "SelBlock") continue;
        // The first tagged collider settles the search; other colliders before it are skipped but
        // still use up the hit limit.
        return c->gameObject().GetComponent<SelBlock>();
    }
    return nullptr;
}

void ElectricPole::Strike(SelBlock& marker) {
    // Read before DelLinkBlk, since the sparks need the cell's place after the block is removed.
    const Vec3 at = marker.linkGrid != nullptr ? marker.linkGrid->Position() : Vec3{};
    // Before the poles go dark.
    const Vec3 from = (strikeFrom != nullptr ? *strikeFrom : gameObject()).Position();
    if (strikeFx && marker.linkGrid != nullptr) {
        GameObject& fx = scene().Instantiate(strikeFx, nullptr, at);
        fx.localScale = marker.linkGrid->gameObject().LossyScale();
        if (auto* look = fx.GetComponent<StrikeFx>()) {
            look->ceiling = board->TopEdge();
            look->Play(from);
        }
    }
    // The charge is spent and the tick restarted before the block is removed, so whatever the
    // removal sets off already sees an empty charge.
    board->curPolesSec = 0;
    SetActivePole(0);
    marker.DelLinkBlk();
    for (EmitToTarget* e : emitToTargets) {
        e->len = 0.0f;
        e->setSpriteSize(e->SpriteWidth, 0.0f);
    }
    if (strikeSparks != nullptr) {
        strikeSparks->gameObject().SetPosition(
            {at.x, at.y, strikeSparks->gameObject().Position().z});
        strikeSparks->Emit(28);
    }
}

void ElectricPole::Update(float) {
    // The charge taken away under an open choice (a new game, a control), or
    // the game paused meanwhile (the Back key): the choice closes as after a
    // release away from every marker.
    const bool held = board->InputHeld();
    if (!isActive || (isPress && held)) {
        // After a strike isActive is false while isPress still holds, so this branch runs each
        // frame until HideMe; the check keeps the close already pending from being scheduled
        // again.
        if (isPress && !scene().Timers().IsInvoking(gameObject().Id(), kClose)) {
            scene().Timers().Invoke(gameObject().Id(), kClose, 0.1, [this] { HideMe(); });
        }
        return;
    }
    const InputState& in = scene().Input();
    // Falls through after opening, so a release seen in the same frame is still handled below.
    if (in.pointerDown && board->canClick && !held && PolesUnderPointer()) {
        Show(SelBoard, true);
        ShowBlkCanAtt(true);
        isPress = true;
    }
    if (!isPress) return;
    if (in.pointerUp) {
        // A marker whose block went meanwhile is no target: the release
        // counts as one away from every marker and keeps the charge.
        SelBlock* m = MarkerUnderPointer();
        if (m != nullptr && m->Offers()) Strike(*m);
        scene().Timers().Cancel(gameObject().Id(), kClose);
        scene().Timers().Invoke(gameObject().Id(), kClose, 0.1, [this] { HideMe(); });
    }
    if (Focus != nullptr) {
        const Vec3 w = PointerWorld();
        const Vec3 p = Focus->Position();
        if (p.x != w.x || p.y != w.y) Focus->SetPosition({w.x, w.y, p.z});
    }
    // The marker under the finger stands out until the release.
    if (!in.pointerUp && isActive) {
        // Null when no marker is under the pointer, which matches no entry and turns every
        // highlight off.
        SelBlock* hover = MarkerUnderPointer();
        for (SelBlock* m : selBlks) {
            const bool on = m == hover && m->Offers();
            if (m->Hovered() != on) m->SetHover(on);
        }
    }
}

}  // namespace hx
