/*
 * Drives one game scene frame by frame and lets a caller act on it and read its state. Game time
 * moves only through Step, which advances the scene by one fixed frame and renders the matching
 * stretch of sound; taps, drags and keys are written to the scene's input and reach the game in
 * the Steps that follow. Build creates the scene and fills `refs_` with pointers into it, and
 * Restart drops both and builds again from the save, so nothing taken from the scene may be kept
 * across it. Direct edits, such as placing a block, go to Board::Play as an action before the
 * objects are changed. Dump reports the state as JSON.
 */
#include "app/Session.h"

#include "app/StatsJson.h"
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/DateTime.h"
#include "runtime/Mixer.h"
#include "runtime/Render.h"
#include "runtime/TextOut.h"
#include "scene/KeyBinding.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "scene/StatsScreen.h"
#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/GVersion.h"
#include "skills/GameController.h"
#include "skills/SkillSet.h"
#include "tutorial/HelpBoard.h"

#include <algorithm>

namespace hx {
namespace {

// `s` as a JSON string.
void JsonString(TextOut& o, const std::string& s) {
    o << '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            o << '\\' << c;
        } else if (c < 0x20) {
            static const char* kHex = "0123456789abcdef";
            o << "\\u00" << kHex[c >> 4] << kHex[c & 15];
        } else {
            o << c;
        }
    }
    o << '"';
}

}  // namespace

Session::Session(const Options& options) : options_(options) {
    Build();
}

void Session::Build() {
    // Plays are counted by the scene, so a position in the old scene's log means nothing in the
    // new one.
    playedUpTo_ = 0;
    scene_ = std::make_unique<Scene>();
    if (options_.clockFollowsGame) {
        // Static, so the system clock is read once and a restart does not shift the date. With 100
        // s in earlier scenes, 3600 s from AdvanceClock and 5 s in this scene, the clock shows the
        // start plus 3705 s. The null test matters while a scene is being replaced.
        static const DateTime start = LocalClock::SystemNow();
        LocalClock::Set([this] {
            const double s = clockGame_ + clockExtra_ + (scene_ != nullptr ? scene_->Time() : 0.0);
            return start.AddSeconds(s);
        });
    }
    scene_->SetRecordPlays(options_.recordPlays);
    // Seed, screen and sound are set before BuildMainScene, so that they are in place when the
    // objects are made. A restart begins again from the same seed.
    scene_->Rand().Seed(options_.seed);
    scene_->SetScreenSize(options_.screen);
    scene_->SetPixelRatio(options_.pixelRatio);
    scene_->SetAudio(options_.mix);
    refs_ = BuildMainScene(*scene_, options_.scene);
    // The game asked for is dealt once: a restart carries it on from its save.
    options_.scene.game.reset();
    Step();  // start: the board loads the saved game or deals a new one
}

void Session::Step() {
    scene_->Step(kFrame);
    if (options_.mix != nullptr) {
        constexpr std::size_t kFramesPerStep = Mixer::kRate / 60;
        static_assert(kFramesPerStep * 60 == Mixer::kRate, "a step is a whole number of frames");
        // Two values a frame of sound. The buffer is kept between steps, and each step overwrites
        // what the last one rendered.
        mixed_.resize(2 * kFramesPerStep);
        options_.mix->Render(mixed_.data(), kFramesPerStep);
    }
}

void Session::Restart() {
    // The result is not looked at: a turn still running at the time limit does not hold up the
    // restart.
    FinishTurn();
    refs_ = {};
    // Must come before the reset, which empties `scene_` before the old scene is destroyed. The
    // clock read during the save then counts this scene's time from here and does not jump back.
    clockGame_ += scene_->Time();
    scene_.reset();  // the board's end saves the game
    Build();
}

bool Session::Press(const std::string& name) {
    for (const NamedControl& c : refs_.controls) {
        if (c.name != name) continue;
        // A name may stand for several objects (a switch, a control on two
        // panels): the one that takes a tap now is pressed.
        for (GameObject* o : c.objects) {
            if (o != nullptr && o->ActiveInHierarchy() && Pressable(*scene_, *o)) {
                TapWorld(o->Position());
                return true;
            }
        }
        // The name is known but none of its objects takes a tap now. No frame runs, and the answer
        // is still true; false is kept for names this screen lacks.
        return true;
    }
    return false;
}

// Clicks the button component directly, unlike Press: no pointer, no test whether it can be
// pressed, and no frame run here.
void Session::Undo() {
    for (const NamedControl& c : refs_.controls) {
        if (c.name != "undo") continue;
        for (GameObject* o : c.objects) {
            if (auto* b = o != nullptr ? o->GetComponent<Button>() : nullptr) b->Click();
        }
    }
}

std::string Session::Layout() const {
    return LayoutJson(*scene_, refs_);
}

Session::~Session() {
    // A close in the middle of a move saves the turn as it ends.
    if (scene_ != nullptr && refs_.board != nullptr) FinishTurn();
    if (options_.clockFollowsGame) {
        clockGame_ += scene_ != nullptr ? scene_->Time() : 0.0;
        scene_.reset();
        // Comes last because the installed clock captures `this`, and the scene's end, which saves
        // the game, may still ask for the time.
        LocalClock::Set(nullptr);
    }
}

void Session::AddEnergy(int n) {
    refs_.board->Play(act::AddEnergy{n});
    refs_.skills->enegyBar->AddEnegy(n);
}

void Session::SetPoles(int seconds) {
    Board& b = *refs_.board;
    b.Play(act::SetCharge{seconds});
    b.curPolesSec = seconds;
    refs_.skills->electricPole->SetActivePole(b.curPolesSec);
}

// A drag from the pole to the cell: press, move while held, release. Each stage has a Step of its
// own, so that the scene sees them one after another. `cell` is not checked here, and without a
// camera nothing happens.
void Session::Strike(int cell) {
    Board& b = *refs_.board;
    Camera* cam = scene_->MainCamera();
    if (cam == nullptr) return;
    InputState& in = scene_->Input();
    in.pointer = cam->WorldToScreen(refs_.skills->electricPole->gameObject().Position());
    in.pointerDown = true;
    in.pointerHeld = true;
    Step();
    in.pointer = cam->WorldToScreen(b.blockGrids[static_cast<std::size_t>(cell)]->Position());
    Step();
    in.pointerHeld = false;
    in.pointerUp = true;
    Step();
    // Twelve more frames after the release.
    RunSeconds(0.2);
}

void Session::ReleaseKey(Key key) {
    scene_->Input().keysUp.push_back(key);
    Step();
    // A key that taps (Enter on a cell, on a control) lands on the frames after.
    while (scene_->TapQueued()) Step();
}

// Runs no frame. The sum is read only by the clock that Build installs under clockFollowsGame, and
// it outlasts a restart.
void Session::AdvanceClock(double seconds) {
    clockExtra_ += seconds;
}

void Session::RunSeconds(double seconds) {
    // Rounded, since the division may land just below a whole number and cutting it off would lose
    // a frame. Less than half a frame runs nothing: 0.008 s is 0.48 of a frame, so 0.
    long frames = std::lround(seconds / kFrame);
    for (long k = 0; k < frames; ++k) Step();
}

// True only if `help` is set, which is what lets ShownBoard and Settled use it without a test of
// their own.
bool Session::TutorialShown() const {
    const GameObject* root = refs_.board->gameHelpBoard;
    return refs_.help != nullptr && root != nullptr && root->ActiveInHierarchy();
}

// Takes both: the board's flag alone does not say that the guided game is on screen now.
bool Session::FirstStartTutorial() const {
    return TutorialShown() && refs_.board->bIsNewPlayerHelpUIShow;
}

// Tap and ShownCellCount both go through here, so a cell number is checked and used against the
// same board.
HexBoard& Session::ShownBoard() const {
    if (TutorialShown()) return *refs_.help;
    return *refs_.board;
}

bool Session::Settled() const {
    bool turnOver = false;
    if (TutorialShown()) {
        // The guided game closes its input for good at the end of its script.
        const HelpBoard& h = *refs_.help;
        turnOver = h.canClick || !h.TurnInFlight();
    } else {
        // A running game is between turns when input is open again. A finished
        // one never opens input: its last turn is over once the game-over has
        // happened, and what that turn started has stopped moving.
        const Board& b = *refs_.board;
        turnOver = b.canClick || !b.isGameing;
    }
    // Open input is not enough: tweens and busy routines may still be changing the scene, and a
    // Dump taken then would catch it halfway.
    return turnOver && scene_->Tweens().Count() == 0 && !scene_->Routines().Busy();
}

// Waits for less than Settle does: only for the main board's turn, whichever board is shown, and
// not for animations. With no turn running it returns at once without a frame.
bool Session::FinishTurn(double limit) {
    const Board& b = *refs_.board;
    const double end = scene_->Time() + limit;
    while (b.TurnRunning()) {
        if (scene_->Time() > end) return false;
        Step();
    }
    return true;
}

bool Session::Settle(double limit) {
    const double end = scene_->Time() + limit;
    while (!Settled()) {
        // Tested before each frame, so the wait may pass the limit by a frame. With 60 s from time
        // 10, it gives up at the first frame later than 70.
        if (scene_->Time() > end) return false;
        Step();
    }
    return true;
}

// Leaves the pointer held, so TapWorldRelease has to follow; frames run in between see it still
// down. The release happens at the same spot, as the pointer is not moved again.
void Session::TapWorldPress(const Vec3& world) {
    Camera* cam = scene_->MainCamera();
    InputState& in = scene_->Input();
    in.pointer = cam != nullptr ? cam->WorldToScreen(world) : Vec2{};
    in.pointerDown = true;
    in.pointerHeld = true;
    Step();
}

void Session::TapWorldRelease() {
    InputState& in = scene_->Input();
    in.pointerHeld = false;
    in.pointerUp = true;
    Step();
}

void Session::TapWorld(const Vec3& world) {
    TapWorldPress(world);
    TapWorldRelease();
}

// `cell` must be below ShownCellCount; it is not tested here.
void Session::Tap(int cell) {
    TapWorld(ShownBoard().blockGrids[static_cast<std::size_t>(cell)]->Position());
}

bool Session::Place(int cell, int value) {
    Board& b = *refs_.board;
    BlockGrid* g = b.blockGrids[static_cast<std::size_t>(cell)];
    // Tested before Play, so that a refused placement leaves no action behind.
    if (g->block != nullptr) return false;
    b.Play(act::Place{cell, value});
    b.CreateBlockOn(g, value);
    return true;
}

void Session::ClearBoard() {
    refs_.board->Play(act::ClearBoard{});
    for (BlockGrid* g : refs_.board->blockGrids) {
        if (g->block == nullptr) continue;
        // The cell's pointer is cleared right after, as it would otherwise lead to a destroyed
        // block and the cell would count as taken.
        scene_->Destroy(&g->block->gameObject());
        g->block = nullptr;
    }
    // The selected cell has just lost its block, so neither the selection nor its focus may
    // remain.
    refs_.board->fromGrid = nullptr;
    refs_.board->SetFocusOnGrid(nullptr);
}

void Session::SetBuffer(const std::vector<int>& values) {
    refs_.board->Play(act::SetPreview{values});
    refs_.buffer->RestoreBlocks(values);
}

void Session::SetScore(int score) {
    refs_.board->Play(act::SetScore{score});
    refs_.board->SetScore(score);
}

// The cast is unchecked: callers pass 0 to 2, the order used by kModes in Dump.
void Session::SetMode(int mode) {
    refs_.board->Play(act::SetMode{static_cast<GameMode>(mode)});
    refs_.board->GMode = static_cast<GameMode>(mode);
    refs_.board->UpdateGameMode();
}

std::vector<int> Session::Path(int from, int to) {
    std::vector<int> out;
    for (BlockGrid* g : refs_.board->PathBetween(from, to)) out.push_back(g->gridIdx);
    return out;
}

int Session::CellCount() const {
    return static_cast<int>(refs_.board->blockGrids.size());
}

int Session::ShownCellCount() const {
    return static_cast<int>(ShownBoard().blockGrids.size());
}

// Const, yet not without effect: it moves `playedUpTo_` on, so a second dump straight after the
// first has an empty "played" list.
std::string Session::Dump() const {
    const Board& b = *refs_.board;
    TextOut o;
    auto list = [&o](const std::vector<int>& v) {
        o << '[';
        for (std::size_t k = 0; k < v.size(); ++k) o << (k ? "," : "") << v[k];
        o << ']';
    };
    // An empty cell is listed as 0, which no placed block can be mistaken for, since a script's
    // values start at 1.
    std::vector<int> cells;
    for (const BlockGrid* g : b.blockGrids)
        cells.push_back(g->block != nullptr ? g->block->blockValue : 0);
    std::vector<int> buffer;
    for (const Block* k : refs_.buffer->blocks) buffer.push_back(k->blockValue);
    static const char* kModes[] = {"Default", "OnlyNumber", "OnlyColor"};
    int mode = static_cast<int>(b.GMode);
    o << "{\"score\":" << b.score << ",\"bestScore\":" << b.bestScore
      << ",\"bestBlockValue\":" << b.bestBlockValue
      << ",\"canClick\":" << (b.canClick ? "true" : "false")
      << ",\"isGameing\":" << (b.isGameing ? "true" : "false")
      << ",\"selected\":" << (b.fromGrid != nullptr ? b.fromGrid->gridIdx : -1) << ",\"cells\":";
    list(cells);
    o << ",\"buffer\":";
    list(buffer);
    o << ",\"mode\":\"" << (mode >= 0 && mode <= 2 ? kModes[mode] : "Default") << "\"";
    o << ",\"gameId\":";
    JsonString(o, b.GameIdText());
    o << ",\"dailyDay\":";
    JsonString(o, b.dailyDay);
    o << ",\"vibration\":" << (b.isVibration ? "true" : "false");
    const SkillSet& skills = *refs_.skills;
    o << ",\"energy\":" << skills.enegyBar->enegyNum;
    o << ",\"gems\":" << skills.gameController->gemsNum;
    o << ",\"comboNum\":" << b.comboNum;
    o << ",\"sound\":" << (b.isSoundPlay ? "true" : "false")
      << ",\"music\":" << (b.isMusicPlay ? "true" : "false");
    o << ",\"skyColor\":" << b.curSkyColorIdx;
    // The skills.
    const ElectricPole* pole = skills.electricPole;
    int lit = 0;
    if (pole != nullptr) {
        // Counts each pole's own active flag, so a hidden parent does not lower the number.
        for (const GameObject* p : pole->Poles) lit += p != nullptr && p->ActiveSelf() ? 1 : 0;
    }
    // If the pole, the delete button or the badge is missing, its figures print as 0, false or an
    // empty string, and the keys stay the same.
    const BtnRandDel* del = skills.btnRandDel;
    const BadgeExchg* badge = skills.clsBadgeExchg;
    const GameController* gc = skills.gameController;
    o << ",\"curPolesSec\":" << b.curPolesSec << ",\"polesLit\":" << lit
      << ",\"strikeReady\":" << (pole != nullptr && pole->isActive ? "true" : "false")
      << ",\"delCounts\":" << (del != nullptr ? del->delCounts : 0)
      << ",\"randRemoveCnt\":" << (del != nullptr ? del->nRandRemoveCount : 0)
      << ",\"removeText\":";
    JsonString(o, del != nullptr && del->btnText != nullptr ? del->btnText->text : "");
    o << ",\"level\":" << (badge != nullptr ? badge->curLvl : 0)
      << ",\"starsLit\":" << (badge != nullptr ? badge->StarsLit() : 0)
      << ",\"badgeFull\":" << (badge != nullptr && badge->isFull ? "true" : "false")
      << ",\"version\":";
    JsonString(o, gc != nullptr && gc->clsGVersion != nullptr ? gc->clsGVersion->Text() : "");
    // The keyboard's focus, where its ring shows: a cell of the board on
    // screen, or a control.
    const KeyBinding* keys = refs_.keys;
    o << ",\"focus\":" << (keys != nullptr ? keys->FocusedCell() : -1) << ",\"focusControl\":";
    // No focused control is written as null, not as an empty string.
    if (const std::string c = keys != nullptr ? keys->FocusedControl() : ""; !c.empty()) {
        JsonString(o, c);
    } else {
        o << "null";
    }
    // The clips played since the previous dump, in order (those the play log
    // still holds).
    o << ",\"played\":[";
    const auto& log = scene_->PlayLog();
    const std::int64_t end = scene_->PlaysRecorded();
    // The number of the oldest play still in the log. With 10 recorded and 4 held it is 6: if the
    // last dump ended at 8, entries 2 and 3 are listed; if it ended at 3, all four are, and plays
    // 3 to 5 are gone.
    const std::int64_t first = end - static_cast<std::int64_t>(log.size());
    for (std::int64_t k = std::max(playedUpTo_, first); k < end; ++k) {
        if (k > std::max(playedUpTo_, first)) o << ',';
        JsonString(o, log[static_cast<std::size_t>(k - first)].clip);
    }
    playedUpTo_ = end;
    o << "]";
    // The guided first game.
    const HelpBoard* h = refs_.help;
    // Stays empty without a guided game, and the object below is still written in full, with its
    // default figures.
    std::vector<int> helpCells;
    if (h != nullptr) {
        for (const BlockGrid* g : h->blockGrids)
            helpCells.push_back(g->block != nullptr ? g->block->blockValue : 0);
    }
    const bool shown = TutorialShown();
    o << ",\"tutorial\":{\"shown\":" << (shown ? "true" : "false")
      << ",\"firstStart\":" << (b.bIsNewPlayerHelpUIShow ? "true" : "false")
      << ",\"step\":" << (h != nullptr ? h->curStepIdx : 0)
      << ",\"finger\":" << (h != nullptr ? h->FingerCell() : -1)
      << ",\"hand\":" << (h != nullptr && h->HandShown() ? "true" : "false")
      << ",\"mask\":" << (h != nullptr && h->MaskShown() ? "true" : "false") << ",\"cells\":";
    list(helpCells);
    o << "},\"stats\":";
    // Without a layout or a statistics screen, the screen is reported as not open; the figures
    // come from the board either way.
    const StatsScreen* screen = refs_.layout != nullptr ? refs_.layout->parts.statsScreen : nullptr;
    WriteStatsJson(o, b.stats.Figures(), b.stats.FoundDamaged(),
                   screen != nullptr && screen->IsOpen());
    o << "}";
    return o.Take();
}

}  // namespace hx
