// The rules against the game: for many seeds and board sizes a game on the
// screen and a GameState start from the same seed, the same actions are
// played on both, and after every turn the two must hold the same game, down
// to the state of the random source (so every draw was the same, in the
// same order). The rules step their clock with the screen's frames and take
// each action in the frame in which the screen takes it.
#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "persist/SaveData.h"
#include "rules/Record.h"
#include "rules/Rules.h"
#include "runtime/Camera.h"
#include "runtime/DateTime.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"
#include "scene/TutorialScript.h"
#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"
#include "skills/SkillSet.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "tutorial/HelpBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace hx::test {
namespace {

// One comma-joined string per row of numbers, so a failed comparison prints both boards whole on
// one line each. Rows of different length compare unequal too; an empty row gives an empty string.
std::string Cells(const std::vector<int>& v) {
    std::ostringstream o;
    for (std::size_t k = 0; k < v.size(); ++k) o << (k ? "," : "") << v[k];
    return o.str();
}

// A game on the screen and the same game as data, played side by side.
class Twin {
  public:
    // A returning player's save folder (no running game): both deal a new game.
    Twin(int cols, int rows, std::uint64_t seed)
        : Twin(cols, rows, seed, ReturningPlayerRecord()) {}
    // A save folder whose file holds `saved`, the rows a save of the game wrote.
    Twin(int cols, int rows, std::uint64_t seed, const Record& saved)
        : seed_(seed), cfg_(RulesConfig::MainBoard(cols, rows)) {
        // The folder is set and the save file written before the Session is made, because the
        // session opens its game from that folder. The rules are given the same rows directly from
        // `saved`, not from the file.
        Storage::SetPrivatePath(dir_.path());
        SaveData file;
        for (const RecordRow& row : saved) file.Set(row.key, row.value);
        file.Save(dir_.File(kSaveName));
        Session::Options o;
        o.scene.hNum = cols;
        o.scene.vNum = rows;
        o.seed = seed;
        o.clockFollowsGame = true;
        session_ = std::make_unique<Session>(o);
        // The checks sit in a void method because gtest's ASSERT macros return without a value,
        // which a constructor does not allow. A mismatch is recorded as a failure, but the
        // constructor goes on.
        CheckConfig();
        // The rules' random source starts from the seed the session was given, and the saved rows
        // are laid over that empty game. Any other seed here would make the first draw differ.
        state_ = FromRecord(saved, cfg_, EmptyGame(cfg_, seed)).state;
        // The record decides how both open: a game marked as running is resumed, any other is
        // replaced by a fresh deal. The AfterFrame after it gives the rules one frame's time for
        // the session's start, although Step is not called here.
        Apply(state_.running ? Action{act::Resume{}} : Action{act::NewGame{}});
        AfterFrame();
    }

    // A first start (an empty save folder): the guided game opens by itself,
    // and its own rules play it, from the game's one random source.
    struct FirstStart {};
    // No save file is written, which is what makes this a first start. The guided script is read
    // from the screen's own help board, so the test compares how the script is played and not
    // whether its cells and values are right.
    Twin(FirstStart, std::uint64_t seed) : seed_(seed), cfg_(RulesConfig::MainBoard(5, 8)) {
        Storage::SetPrivatePath(dir_.path());
        Session::Options o;
        o.seed = seed;
        o.clockFollowsGame = true;
        session_ = std::make_unique<Session>(o);
        CheckConfig();
        const HelpBoard& h = *session_->refs().help;
        GuidedScript script;
        script.startCells = h.startBlockPos;
        script.startValues = h.startBlockVal;
        script.taps = h.moveStepPos;
        guidedCfg_ = RulesConfig::GuidedGame(script, h.hNum, h.vNum);
        state_ = EmptyGame(cfg_, seed);
        // The seed given here does not matter for long: ApplyGuided overwrites the guided game's
        // random source with the main state's before each action.
        guided_ = EmptyGame(guidedCfg_, seed);
        guidedShown_ = true;
        ApplyGuided(act::GuidedDeal{});
        AfterFrame();
    }

    Session& session() { return *session_; }
    Board& board() { return session_->board(); }
    const RulesConfig& cfg() const { return cfg_; }
    GameState& state() { return state_; }
    UiState& ui() { return ui_; }
    // Reads what the screen shows, not the rules' state. 0 stands for an empty cell, the same
    // convention as in the rules' list of cells, so the two can be compared directly.
    int Value(int k) const {
        const BlockGrid* g = session_->board().blockGrids[static_cast<std::size_t>(k)];
        return g->block != nullptr ? g->block->blockValue : 0;
    }

    // ---- the actions, as the screen takes them --------------------------------------
    // A paced tap: one that started a turn (the first of two, an exchange) is
    // waited for, as the screen closes input meanwhile.
    void Tap(int cell) {
        // Input is also closed when the game is over, and then no waiting would open it, so only a
        // running game is waited for. A failed ASSERT leaves this method alone; the caller goes on
        // to its next line.
        if (!board().canClick && board().isGameing) {
            ASSERT_TRUE(Settle());
        }
        // The press and the release each take one frame of the session, and each is matched by one
        // frame's time for the rules. The action goes with the second frame, since the screen acts
        // on the release.
        session_->TapWorldPress(board().blockGrids[static_cast<std::size_t>(cell)]->Position());
        AfterFrame();
        session_->TapWorldRelease();
        ApplyInFrame(act::Tap{cell});
    }
    // A control's press: its action comes in the frame of the release.
    void Press(const std::string& name, const Action& action) {
        GameObject* o = Control(name);
        // A control that is not shown fails here, before a frame has passed, so the two sides are
        // still at the same moment.
        ASSERT_NE(o, nullptr) << name;
        session_->TapWorldPress(o->Position());
        AfterFrame();
        session_->TapWorldRelease();
        ApplyInFrame(action);
    }
    // A press the rules know nothing of (the pause panel's slides).
    void PressOnly(const std::string& name) {
        GameObject* o = Control(name);
        ASSERT_NE(o, nullptr) << name;
        session_->TapWorldPress(o->Position());
        AfterFrame();
        session_->TapWorldRelease();
        AfterFrame();
    }
    // ---- the guided game -------------------------------------------------------------
    void GuidedTap(int cell) {
        // Waits only while a turn is being played out. Input closed for another reason is left as
        // it is, and the tap is then sent to both sides anyway.
        if (!session_->refs().help->canClick && session_->refs().help->TurnInFlight()) {
            ASSERT_TRUE(Settle());
        }
        session_->TapWorldPress(
            session_->refs().help->blockGrids[static_cast<std::size_t>(cell)]->Position());
        AfterFrame();
        session_->TapWorldRelease();
        ApplyGuided(act::Tap{cell});
        AfterFrame();
    }
    void GuidedPress(const std::string& name, const Action& action) {
        GameObject* o = Control(name);
        ASSERT_NE(o, nullptr) << name;
        session_->TapWorldPress(o->Position());
        AfterFrame();
        session_->TapWorldRelease();
        ApplyGuided(action);
        AfterFrame();
    }
    // Leaving the first start's guided game: 15 gems and the first game, dealt
    // from where the guided game left the random source.
    void ToPlay() {
        GameObject* o = Control("toplay");
        ASSERT_NE(o, nullptr);
        session_->TapWorldPress(o->Position());
        AfterFrame();
        session_->TapWorldRelease();
        // The gems are written straight into the state, as no action is applied for them here.
        // They must be there before the new game's frame so that the next comparison finds the
        // same number on both sides.
        state_.gems = 15;
        ApplyInFrame(act::NewGame{});
        // Cleared only after ApplyInFrame, so the guided game still gets the time of the frame in
        // which it is left. From the next frame on only the main game's time passes.
        guidedShown_ = false;
    }
    // Compares three holders of the guided game: the blocks on the help board, `guided_` here, and
    // the guided state the main board keeps. The two ASSERTs stop at a different board or preview,
    // because the remaining checks would then only repeat the same fault.
    void ExpectSameGuided(const std::string& where) {
        SCOPED_TRACE(where);
        const HelpBoard& h = *session_->refs().help;
        std::vector<int> cells, preview;
        for (const BlockGrid* g : h.blockGrids)
            cells.push_back(g->block != nullptr ? g->block->blockValue : 0);
        for (const Block* w : h.preBlockBuffer->blocks) preview.push_back(w->blockValue);
        ASSERT_EQ(Cells(cells), Cells(guided_.cells)) << "the guided board";
        ASSERT_EQ(Cells(preview), Cells(guided_.preview)) << "its preview row";
        EXPECT_EQ(h.curStepIdx, guided_.guidedStep);
        EXPECT_EQ(h.MaskShown(), guided_.guidedOver);
        // -1 means that nothing is selected; 0 cannot serve, since it is a valid cell.
        EXPECT_EQ(h.fromGrid != nullptr ? h.fromGrid->gridIdx : -1, guidedUi_.selected);
        // Comparing the source itself catches an extra or a missing draw in the turn where it
        // happens, even while both boards still look alike.
        EXPECT_TRUE(session_->scene().Rand() == state_.random) << "the random source";
        ExpectSameGame(board().GuidedState(), guided_, 0, "the board's own guided game");
        EXPECT_TRUE(board().State().random == state_.random) << "the board's random source";
    }
    const GameState& guided() const { return guided_; }

    // The Back key: the pause panel goes (a key, so no tap reaches the board).
    void Back() {
        session_->ReleaseKey(Key::Escape);
        AfterFrame();
    }
    // The poles pressed, the finger moved onto `cell`'s marker and released
    // there, on three frames; then a fifth of a second.
    void Strike(int cell) {
        Scene& s = session_->scene();
        Camera* cam = s.MainCamera();
        InputState& in = s.Input();
        // The pointer is given in screen coordinates, so world positions go through the camera.
        // The input is written by hand because a strike presses at one place and releases at
        // another, which the paired press and release used for taps do not do.
        in.pointer =
            cam->WorldToScreen(session_->refs().skills->electricPole->gameObject().Position());
        in.pointerDown = true;
        in.pointerHeld = true;
        session_->Step();
        AfterFrame();
        in.pointer =
            cam->WorldToScreen(board().blockGrids[static_cast<std::size_t>(cell)]->Position());
        session_->Step();
        AfterFrame();
        in.pointerHeld = false;
        in.pointerUp = true;
        session_->Step();
        // The two earlier frames were only time to the rules; the strike is one action, applied in
        // the frame of the release.
        ApplyInFrame(act::Strike{cell});
        Run(0.2);
    }
    // Actions between two frames, as the runner's commands come.
    void AddEnergy(int n) {
        // Apply is called without AfterFrame: no frame has passed on the screen, so none may pass
        // for the rules. The same holds for the other calls of this group.
        session_->AddEnergy(n);
        Apply(act::AddEnergy{n});
    }
    void SetPoles(int seconds) {
        session_->SetPoles(seconds);
        Apply(act::SetCharge{seconds});
    }
    void SetScore(int score) {
        session_->SetScore(score);
        Apply(act::SetScore{score});
    }
    // The rules need no matching action, because Apply hands them LocalClock::Now() with every
    // action and they see the moved clock at the next one.
    void AdvanceClock(double seconds) { session_->AdvanceClock(seconds); }
    // The runner's set-up: both boards made alike.
    void Clear() {
        session_->ClearBoard();
        Apply(act::ClearBoard{});
    }
    void Place(std::initializer_list<std::pair<int, int>> blocks) {
        for (auto [cell, value] : blocks) {
            // The screen goes first. If it refuses a block the method ends before the rules get
            // it, so the rules never hold a block the screen turned down.
            ASSERT_TRUE(session_->Place(cell, value)) << "cell " << cell;
            Apply(act::Place{cell, value});
        }
    }
    void SetPreview(const std::vector<int>& values) {
        session_->SetBuffer(values);
        Apply(act::SetPreview{values});
    }
    void SetMode(GameMode mode) {
        session_->SetMode(static_cast<int>(mode));
        Apply(act::SetMode{mode});
    }
    void Run(double seconds) {
        // Rounded to the nearest whole frame; cutting off instead could lose a frame when the
        // division comes out just under a whole number.
        const long frames = std::lround(seconds / Session::kFrame);
        for (long k = 0; k < frames; ++k) Frame();
    }
    bool Settle() {
        // At most 3600 frames, so a turn that never ends gives false instead of hanging the test.
        // A session that is already settled runs no frame at all, and repeated calls cost no time
        // on either side.
        for (int k = 0; k < 60 * 60 && !session_->Settled(); ++k) Frame();
        return session_->Settled();
    }
    // The app closes (saving) and starts again from the save folder; the
    // rules keep the record and read it back, with the seed the new start
    // draws from.
    // The file the game writes holds the rows the rules make of their state,
    // and the rules read the game back from that file.
    void Restart() {
        board().SaveGameNow();
        const Record rows = SavedRows();
        // The rows are compared as text in their order, so ToRecord has to give the same keys and
        // values in the same sequence as the file. The check comes before the session restarts,
        // while `state_` still describes the game that was saved.
        ASSERT_EQ(Describe(rows), Describe(ToRecord(state_))) << "the save file's rows";
        session_->Restart();
        // The random source is not part of what is carried over: it starts again from `seed_`, not
        // from where the game had got to.
        GameState fresh = EmptyGame(cfg_, seed_);
        const Restored back = FromRecord(rows, cfg_, fresh);
        state_ = back.state;
        // A selection is not carried over either. A block tapped before the restart must be tapped
        // again on both sides.
        ui_ = {};
        Apply(state_.running ? Action{act::Resume{}} : Action{act::NewGame{}});
        AfterFrame();
    }

    // ---- the comparison -------------------------------------------------------------
    // What a comparison leaves out.
    static constexpr int kNewGameLater = 1;
    // To be called only once Settle has returned true. The rules finish a turn at the tap while
    // the screen plays it out over many frames, so in between the two differ. It checks the
    // objects on the screen first, then the state the board keeps for itself.
    void ExpectSame(const std::string& where, int leaveOut = 0) {
        SCOPED_TRACE(where);
        const Board& b = board();
        const SkillSet& k = *session_->refs().skills;
        std::vector<int> cells, preview;
        for (int c = 0; c < session_->CellCount(); ++c) cells.push_back(Value(c));
        for (const Block* w : session_->refs().buffer->blocks) preview.push_back(w->blockValue);
        ASSERT_EQ(Cells(cells), Cells(state_.cells)) << "the board";
        ASSERT_EQ(Cells(preview), Cells(state_.preview)) << "the preview row";
        EXPECT_EQ(session_->refs().buffer->bufferThree, state_.previewOfThree);
        EXPECT_EQ(b.score, state_.score);
        EXPECT_EQ(b.bestScore, state_.bestScore);
        EXPECT_EQ(b.bestBlockValue, state_.bestBlock);
        EXPECT_EQ(b.isNewBestScore, state_.newBest);
        EXPECT_EQ(b.isGameing, state_.running);
        EXPECT_EQ(b.GMode, state_.mode);
        EXPECT_EQ(b.curSkyColorIdx, state_.sky);
        EXPECT_EQ(k.enegyBar->enegyNum, state_.energy) << "energy";
        if (leaveOut == kNewGameLater) {
            // The moments differ here, so only what must still hold is checked: the rules dealt
            // earlier and have charged for longer, and the screen has some refill moment set.
            EXPECT_GT(state_.poleCharge, b.curPolesSec) << "the poles' charge";
            EXPECT_GT(k.btnRandDel->dtAdsTime.ticks, 0);
        } else {
            EXPECT_EQ(b.curPolesSec, state_.poleCharge) << "the poles' charge";
            EXPECT_EQ(k.btnRandDel->dtAdsTime, state_.removal.refill) << "the refill moment";
        }
        // The pole's active flag has no field of its own in the state; it must follow from the
        // charge and the configuration through StrikeReady.
        EXPECT_EQ(k.electricPole->isActive, StrikeReady(state_, cfg_));
        // The screen counts the charge with a repeating timer on the pole's object, the rules with
        // `poleTick`. Comparing whether each is running shows a stopped count before the charge
        // itself drifts apart.
        EXPECT_EQ(
            session_->scene().Timers().IsInvoking(k.electricPole->gameObject().Id(), "OnTimeAdd"),
            state_.poleTick.running);
        EXPECT_EQ(k.btnRandDel->delCounts, state_.removal.count) << "the removal's stock";
        EXPECT_EQ(k.btnRandDel->nRandRemoveCount, state_.removal.size);
        EXPECT_EQ(k.btnRandDel->Checking(), state_.refillCheck.running);
        EXPECT_EQ(k.gameController->gemsNum, state_.gems);
        EXPECT_EQ(b.fromGrid != nullptr ? b.fromGrid->gridIdx : -1, ui_.selected) << "selection";
        EXPECT_TRUE(session_->scene().Rand() == state_.random) << "the random source";
        EXPECT_EQ(Level(state_, cfg_), LevelOnScreen());
        ExpectSameGame(b.State(), state_, leaveOut, "the board's own game");
    }
    // The game the board keeps, played by the board itself, is the one played here.
    static void ExpectSameGame(const GameState& own, const GameState& here, int leaveOut,
                               const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(Cells(own.cells), Cells(here.cells)) << "the board";
        ASSERT_EQ(Cells(own.preview), Cells(here.preview)) << "the preview row";
        EXPECT_EQ(own.previewOfThree, here.previewOfThree);
        EXPECT_EQ(own.score, here.score);
        EXPECT_EQ(own.bestScore, here.bestScore);
        EXPECT_EQ(own.bestBlock, here.bestBlock);
        EXPECT_EQ(own.newBest, here.newBest);
        EXPECT_EQ(own.running, here.running);
        EXPECT_EQ(own.mode, here.mode);
        EXPECT_EQ(own.sky, here.sky);
        EXPECT_EQ(own.energy, here.energy);
        EXPECT_EQ(own.removal.count, here.removal.count);
        EXPECT_EQ(own.removal.size, here.removal.size);
        // Both values count from the moment of the deal, so they are skipped under the same
        // condition as in ExpectSame.
        if (leaveOut != kNewGameLater) {
            EXPECT_EQ(own.poleCharge, here.poleCharge) << "the poles' charge";
            EXPECT_EQ(own.removal.refill, here.removal.refill) << "the refill moment";
        }
        EXPECT_EQ(own.gems, here.gems);
        EXPECT_EQ(own.guidedStep, here.guidedStep);
        EXPECT_EQ(own.guidedOver, here.guidedOver);
        EXPECT_TRUE(own.random == here.random) << "the random source";
    }

    std::vector<Event> lastEvents;

  private:
    // A name can stand for several objects and can occur in several entries. The first object that
    // is active together with its parents is taken, so a press goes to what is on show; with none
    // the result is null and the callers' ASSERT names the control.
    GameObject* Control(const std::string& name) {
        for (const NamedControl& c : session_->refs().controls) {
            if (c.name != name) continue;
            for (GameObject* o : c.objects) {
                if (o != nullptr && o->ActiveInHierarchy()) return o;
            }
        }
        return nullptr;
    }
    int LevelOnScreen() const;

    Record SavedRows() const {
        Record rows;
        auto file = SaveData::Load(dir_.File(kSaveName));
        // A missing file gives an empty record, which then fails the comparison in Restart instead
        // of crashing here.
        if (file == nullptr) return rows;
        for (const DataContainer& row : file->Rows()) rows.push_back({row.key, row.value});
        return rows;
    }
    static std::string Describe(const Record& rows) {
        std::ostringstream o;
        for (const RecordRow& r : rows) {
            o << r.key << '=';
            std::visit(
                [&o](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, DateTime>) {
                        o << v.ticks << '/' << static_cast<int>(v.kind) << '/' << v.offsetMinutes;
                    } else {
                        // Bools and numbers all print as whole numbers: a row {"isGameing", true}
                        // becomes "isGameing=1". The text therefore compares values and does not
                        // tell a bool from an int.
                        o << static_cast<long long>(v);
                    }
                },
                r.value);
            o << '\n';
        }
        return o.str();
    }

  public:
    // Static because the first constructor calls it while delegating, before any member exists.
    // "isGameing" is false, which makes the constructor deal a new game; the other rows make the
    // player one who has been here before.
    static Record ReturningPlayerRecord() {
        return {{"bestScore", 0},    {"bestBlockValue", 4},     {"score", 0},
                {"gemsNum", 0},      {"isNewBestScore", false}, {"isGameing", false},
                {"sndEnable", true}, {"mscEnable", true},       {"curSkyColorIdx", 0}};
    }

  private:
    // The values the screen's scene gives the board are the configuration's.
    void CheckConfig() {
        const Board& b = board();
        const SkillSet& k = *session_->refs().skills;
        // A board smaller than the deal keeps the number it deals.
        const int cells = cfg_.Cells();
        // The scene leaves one cell free when the configuration asks for more blocks than there
        // are cells: a 3x3 board has 9 cells and would then deal 8. A number equal to the cell
        // count is not reduced.
        ASSERT_EQ(b.startBlockNum, cfg_.startBlocks > cells ? cells - 1 : cfg_.startBlocks);
        ASSERT_EQ(session_->refs().buffer->numberMax, cfg_.numberMax);
        ASSERT_EQ(session_->refs().buffer->preBlockGridsNum, cfg_.rowSizes);
        // Sprites are indexed by block value from 0, so the last index is the highest value a
        // block can have.
        ASSERT_EQ(static_cast<int>(b.numSprites.size()) - 1, cfg_.lastValue);
        ASSERT_EQ(b.AdjoinBlkExchgScore, cfg_.exchangeScore);
        ASSERT_EQ(b.blockDelAddEnegy, cfg_.energyThreshold);
        ASSERT_EQ(k.enegyBar->enegyMax, cfg_.energyMax);
        ASSERT_EQ(k.electricPole->FullCharge(), cfg_.polesFullSeconds);
        ASSERT_EQ(k.btnRandDel->CountAtFirst, cfg_.removalFirstStock);
        ASSERT_EQ(k.btnRandDel->delCountMax, cfg_.removalLimit);
        ASSERT_EQ(k.btnRandDel->delSecMax, cfg_.removalPeriod);
        ASSERT_EQ(static_cast<int>(b.skyColors.size()), cfg_.skyCount);
    }
    // The two boards draw from the game's one random source.
    void ApplyGuided(const Action& a) {
        // The source is copied in before the action and back out after it. Without the way back,
        // the main game's next deal would repeat draws the guided game had already made.
        guided_.random = state_.random;
        Outcome o = hx::Apply(guidedCfg_, guided_, guidedUi_, a, LocalClock::Now());
        guided_ = std::move(o.state);
        guidedUi_ = o.ui;
        state_.random = guided_.random;
    }
    void Apply(const Action& a) {
        // The qualified name is needed, as a plain Apply would find this method. The call passes
        // no time by itself; a clock reading goes along for the moments the state records.
        Outcome o = hx::Apply(cfg_, state_, ui_, a, LocalClock::Now());
        state_ = std::move(o.state);
        ui_ = o.ui;
        lastEvents = std::move(o.events);
    }
    // The session has stepped a frame in which the screen took `a`.
    void ApplyInFrame(const Action& a) {
        // The action comes first and the frame's time second, so that time already runs on the
        // state the action left.
        Apply(a);
        AfterFrame();
    }
    void Frame() {
        // Each Step must be matched by exactly one AfterFrame. One too many or too few shifts the
        // rules' timers against the screen's, and a later comparison fails far from the cause.
        session_->Step();
        AfterFrame();
    }
    // The frame's time passes for the rules too: the main board first, as
    // the screen updates it first.
    void AfterFrame() {
        Apply(act::Elapse{Session::kFrame});
        if (guidedShown_) ApplyGuided(act::Elapse{Session::kFrame});
    }

    std::uint64_t seed_;
    RulesConfig cfg_;
    // Declared before `session_` on purpose: members are destroyed in reverse order, so the folder
    // still exists while the session is taken down.
    TempDir dir_;
    std::unique_ptr<Session> session_;
    GameState state_;
    UiState ui_;
    RulesConfig guidedCfg_;
    GameState guided_;
    UiState guidedUi_;
    bool guidedShown_ = false;
};

int Twin::LevelOnScreen() const {
    return session_->refs().skills->clsBadgeExchg->curLvl;
}

// ---- worked cases ---------------------------------------------------------------------------

// A board set up alike on both, then played; the two must agree after every action.
struct Case {
    const char* name;
    // A function and not a ready Twin, so that each case builds its game, with its own save
    // folder, only when its turn comes.
    std::function<std::unique_ptr<Twin>()> start;
    std::function<void(Twin&)> setUp;
    std::vector<std::function<void(Twin&)>> actions;
    // The screen deals a new game at the end of the turn's playback, the
    // rules at the tap: the poles' charge and the refill moment count from
    // different moments; the rules' charge has run longer.
    bool newGameLater = false;
};

std::unique_ptr<Twin> OnFiveByEight() {
    return std::make_unique<Twin>(5, 8, 11);
}

// Cells of value 10 and up where `except` leaves room, so that nothing merges there.
void FillApart(Twin& t, const std::vector<int>& except) {
    for (int k = 0; k < t.cfg().Cells(); ++k) {
        if (t.Value(k) != 0 || std::find(except.begin(), except.end(), k) != except.end()) continue;
        int v = 10;
        // Looks at what is on the board now, including the cells this loop has just filled. On a
        // cleared board cell 0 takes 10, cell 1 beside it takes 11, and cell 2, which touches only
        // the 11, takes 10 again.
        auto taken = [&](int c) {
            for (int n : Neighbours(t.cfg(), k)) {
                if (t.Value(n) == c) return true;
            }
            return false;
        };
        while (taken(v)) ++v;
        t.Place({{k, v}});
    }
}

// Marks the game as running, so the Twin resumes it, and appends the given rows. A key that the
// base already has, such as "score", is not replaced: it comes as a second row after the first,
// and both the file and the rules meet it in that order.
Record SavedGame(std::vector<RecordRow> extra) {
    Record r = Twin::ReturningPlayerRecord();
    for (RecordRow& row : r) {
        if (row.key == "isGameing") row.value = true;
    }
    for (RecordRow& row : extra) r.push_back(std::move(row));
    return r;
}

TEST(RulesAgainstGame, WorkedCasesLeaveBothInTheSameState) {
    Log::SetMinLevel(LogLevel::Warning);
    // A turn is two taps, the block and then its goal. The cells are captured by value because the
    // returned function runs long after this call has ended.
    auto move = [](int from, int to) {
        return [from, to](Twin& t) {
            t.Tap(from);
            t.Tap(to);
        };
    };
    // Eight 2s in a row along the bottom and the cell above the first: the
    // moved one makes eight.
    auto eightTwos = [](Twin& t) {
        t.Place({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 2}, {30, 2}});
    };
    const std::vector<Case> cases = {
        {"a merge of eight pays one energy after the turn; the full bar releases the 1s",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             eightTwos(t);
             t.Place({{22, 1}, {24, 1}, {38, 1}, {35, 3}});
             // Three in the bar plus the one this merge pays makes four, the amount with which the
             // saved game further down counts as full.
             t.AddEnergy(3);
         },
         {move(30, 5)}},
        {"a chain whose first merge pays: the bar fills, releases, then takes the combo's",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             // Seven 2s below cell 12, three 4s above its left: 2 moved in from 30.
             t.Place({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 2}, {30, 2}});
             // Rows are five cells wide, so 11, 16 and 21 stand one above the other and 11 touches
             // cell 12. The block left at 12 by the first merge can then join the 4s.
             t.Place({{11, 4}, {16, 4}, {21, 4}, {24, 1}, {38, 1}, {35, 3}});
             t.AddEnergy(3);
         },
         {move(30, 12)}},
        {"a chain whose last merge pays two: the overflow comes back after the release",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             // Three 1s above cell 12's left, eight 3s below it: 1 moved in from 33.
             t.Place({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {7, 3}, {8, 3}});
             t.Place({{11, 1}, {16, 1}, {21, 1}, {33, 1}, {36, 2}, {38, 2}});
             t.AddEnergy(3);
         },
         {move(33, 12)}},
        {"a release at the turn's end that takes the last blocks deals a new game",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             eightTwos(t);
             t.Place({{22, 4}, {24, 4}, {38, 4}});
             t.AddEnergy(3);
         },
         {move(30, 5)},
         true},
        {"the key fills the bar twice over: a release and the remainder",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             t.Place({{3, 1}, {9, 1}, {20, 2}, {31, 4}});
         },
         {[](Twin& t) { t.AddEnergy(3); }, [](Twin& t) { t.AddEnergy(3); }}},
        {"a removal on a board of three low blocks deals a new game",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             t.Place({{0, 1}, {12, 1}, {24, 2}});
         },
         {[](Twin& t) { t.Press("remove", act::PressRemoval{}); }}},
        {"a removal takes its size of low blocks and spends the use; the use comes back",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             // After the removal two waits follow, so the sides are compared at 298 s and at 300.5
             // s. A use given back at a different time on one side would show at one of them.
             t.Place(
                 {{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {20, 3}, {22, 4}, {30, 12}});
         },
         {[](Twin& t) { t.Press("remove", act::PressRemoval{}); }, [](Twin& t) { t.Run(298.0); },
          [](Twin& t) { t.Run(2.5); }}},
        {"the strike on the last block deals a new game",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             t.Place({{7, 3}});
         },
         {[](Twin& t) {
             t.SetPoles(800);
             t.Strike(7);
         }}},
        {"a drop that fills the board ends the game",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             // 37 of the 40 cells are filled. Moving 6 to 11 leaves 6, 27 and 33 free, exactly
             // enough for the three blocks of the preview, whose values 1 to 3 match none of the
             // placed ones.
             FillApart(t, {11, 27, 33});
             t.SetPreview({1, 2, 3});
         },
         {move(6, 11)}},
        {"an exchange's group merges after the drop, at its lowest cell",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             t.SetScore(200000);
             // The exchange puts the 3 from cell 0 into cell 5, under the 3s at 10, 15 and 20, so
             // four stand in one column. Its lowest cell is 5. The high score set before it is
             // what allows exchanges.
             t.Place({{5, 5}, {0, 3}, {10, 3}, {15, 3}, {20, 3}});
             t.SetPreview({1, 2, 1});
         },
         {move(5, 0)}},
        {"a merge in a mode without numbers scores half again",
         OnFiveByEight,
         [&](Twin& t) {
             t.Clear();
             t.SetMode(GameMode::OnlyColor);
             // Cells 10, 15 and 20 form a column and cell 5 lies directly below it, so the block
             // from 33 completes a group of four.
             t.Place({{10, 4}, {15, 4}, {20, 4}, {33, 4}});
         },
         {move(33, 5)}},
        {"a saved full bar releases as the restored game opens",
         [] {
             // The release belongs to the opening, so the comparison named "the start" already
             // covers it and the set-up is empty. The charge of 799 is one short of the 800 the
             // strike case sets, and the two seconds of running let it tick on.
             return std::make_unique<Twin>(5, 8, 12,
                                           SavedGame({{"score", 500},
                                                      {"enegyNum", 4},
                                                      {"delCounts", 1},
                                                      {"randRemoveCnt", 4},
                                                      {"curPolesSec", 799},
                                                      {"blkBufferCount", 3},
                                                      {"BlksData_3", 2},
                                                      {"BlksData_10", 2},
                                                      {"BlksData_17", 5},
                                                      {"BlkBuffer_0", 1},
                                                      {"BlkBuffer_1", 2},
                                                      {"BlkBuffer_2", 3}}));
         },
         [](Twin&) {},
         {[](Twin& t) { t.Run(2.0); }}},
        {"a saved preview row of no layout comes back empty and refills",
         [] {
             return std::make_unique<Twin>(5, 8, 13,
                                           SavedGame({{"blkBufferCount", 2},
                                                      {"BlksData_0", 3},
                                                      {"BlkBuffer_0", 1},
                                                      {"BlkBuffer_1", 2}}));
         },
         [](Twin&) {},
         {move(0, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Twin> t = c.start();
        ASSERT_TRUE(t->Settle());
        t->ExpectSame("the start");
        c.setUp(*t);
        t->Run(2.0);  // the board-rest check saves the board as placed
        ASSERT_TRUE(t->Settle());
        t->ExpectSame("the set-up");
        // HasFailure looks at the whole test, so after the first failure no further actions are
        // played, in this case or in later ones; those still compare their start and set-up.
        for (std::size_t k = 0; k < c.actions.size() && !HasFailure(); ++k) {
            c.actions[k](*t);
            ASSERT_TRUE(t->Settle());
            t->ExpectSame("action " + std::to_string(k + 1),
                          c.newGameLater ? Twin::kNewGameLater : 0);
        }
    }
}

// The guided first game, its script tapped with a few wrong taps between,
// its removal and the first game it leads to.
TEST(RulesAgainstGame, TheGuidedGameAndTheFirstGameAfterItLeaveBothInTheSameState) {
    Log::SetMinLevel(LogLevel::Warning);
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Twin t(Twin::FirstStart{}, seed);
        ASSERT_TRUE(t.Settle());
        t.ExpectSameGuided("the deal");
        const std::vector<int> taps = t.session().refs().help->moveStepPos;
        for (std::size_t k = 0; k < taps.size(); ++k) {
            // Seed 1 taps two cells past the script's, seed 4 five cells past it, and the
            // remainder keeps the tap on the guided board. Both sides must turn the wrong tap down
            // alike, or the scripted tap after it leaves them different.
            t.GuidedTap((taps[k] + 1 + static_cast<int>(seed)) %
                        kTutorialCells);  // not the script's
            t.GuidedTap(taps[k]);
            ASSERT_TRUE(t.Settle());
            t.ExpectSameGuided("tap " + std::to_string(k + 1));
        }
        ASSERT_FALSE(t.guided().guidedOver) << "the script is made to end with the removal";
        t.GuidedPress("helpremove", act::GuidedRemoval{});
        ASSERT_TRUE(t.Settle());
        t.ExpectSameGuided("the removal");
        EXPECT_TRUE(t.guided().guidedOver);
        t.ToPlay();
        ASSERT_TRUE(t.Settle());
        t.ExpectSame("the first game");
        // The deal is random, so a filled cell is looked for, but only among 0 and 1. If both are
        // empty the taps are still compared, as both sides get the same ones.
        t.Tap(t.state().cells[0] != 0 ? 0 : 1);
        t.Tap(20);
        ASSERT_TRUE(t.Settle());
        t.ExpectSame("its first turn");
    }
}

// ---- scripted games --------------------------------------------------------------------

struct Size {
    int cols, rows;
    int games;  // seeds 1 .. games
    int steps;
};

// Plays one game of paced turns on both, comparing after each.
class Match {
  public:
    // The script has its own generator, so choosing actions draws nothing from the game's source.
    // Its seed mixes in the board: 5x8 with seed 1 gives 7919 + 155 + 8 = 8082. Every third seed
    // plays with exchanges.
    Match(const Size& size, std::uint64_t seed)
        : twin_(size.cols, size.rows, seed),
          script_(seed * 7919u + static_cast<std::uint64_t>(size.cols * 31 + size.rows)),
          steps_(size.steps),
          exchanges_(seed % 3 == 0) {}

    void Play() {
        ASSERT_TRUE(twin_.Settle());
        twin_.ExpectSame("the deal");
        // Stops at the first step that differs, as every later one would differ too. `what_` is
        // set inside Step, so the trace names the action that parted the two.
        for (int step = 1; step <= steps_ && !::testing::Test::HasFailure(); ++step) {
            Step(step);
            ASSERT_TRUE(twin_.Settle()) << what_;
            twin_.ExpectSame("step " + std::to_string(step) + ": " + what_);
        }
    }

  private:
    // An empty range gives 0 without a draw from the script.
    int Pick(int n) { return n > 0 ? static_cast<int>(script_() % static_cast<unsigned>(n)) : 0; }
    // Hides the free function of the same name within this class. The cells come in ascending
    // order, so the same board and script always lead to the same choice.
    std::vector<int> Cells(bool filled) {
        std::vector<int> out;
        for (int k = 0; k < twin_.session().CellCount(); ++k) {
            if ((twin_.Value(k) != 0) == filled) out.push_back(k);
        }
        return out;
    }
    // An empty list gives cell 0 and no draw, so on a full or an empty board the step still taps a
    // real cell.
    int PickOf(const std::vector<int>& v) {
        return v.empty() ? 0 : v[static_cast<std::size_t>(Pick(static_cast<int>(v.size())))];
    }

    void Step(int step) {
        // For 45 steps this is step 15, for 35 step 11. It stands before the check for a finished
        // game, so a game that is over can be saved and restarted as well.
        if (step == steps_ / 3) {
            what_ = "restart";
            twin_.Restart();
            return;
        }
        // Step 4 comes before the restart for all the sizes used, so the raised score also goes
        // through the save file.
        if (exchanges_ && step == 4) {
            what_ = "score 200000";
            twin_.SetScore(200000);
            return;
        }
        if (!twin_.board().isGameing) {
            what_ = "again";
            twin_.Press("again", act::NewGame{});
            return;
        }
        // The ranges are percentages: 55 moves, 7 energy, 6 strikes, 6 removals, 3 clock jumps, 5
        // loose taps, 3 visits to the pause panel, 2 new games, 3 waits, and the last 10 an
        // exchange or another move.
        const int r = Pick(100);
        if (r < 55) {
            Move();
        } else if (r < 62) {
            const int n = 1 + Pick(4);
            what_ = "energy " + std::to_string(n);
            twin_.AddEnergy(n);
        } else if (r < 68) {
            const int cell = PickOf(Cells(true));
            what_ = "strike " + std::to_string(cell);
            twin_.SetPoles(twin_.cfg().polesFullSeconds);
            twin_.Strike(cell);
        } else if (r < 74) {
            what_ = "remove";
            twin_.Press("remove", act::PressRemoval{});
        } else if (r < 77) {
            what_ = "clock 301";
            // The clock jumps without any frames, as when the device was asleep; the frames run
            // after it give the refill check a chance to notice. Playing 301 seconds out frame by
            // frame is a different path.
            twin_.AdvanceClock(301.0);
            twin_.Run(1.5);
        } else if (r < 82) {
            const int a = PickOf(Cells(true));
            // The second cell can be empty, filled or the first one again, so selecting anew and
            // tapping the same block twice are covered too.
            const int b = Pick(twin_.session().CellCount());
            what_ = "taps " + std::to_string(a) + " " + std::to_string(b);
            twin_.Tap(a);
            twin_.Tap(b);
        } else if (r < 85) {
            what_ = "pause, mode, sky, resume";
            twin_.PressOnly("pause");
            // The panel has to finish its slide before its buttons can be pressed where they are
            // looked up.
            ASSERT_TRUE(twin_.Settle());
            twin_.Press("mode", act::ChangeMode{});
            twin_.Press("sky", act::ChangeSky{-1});
            if (Pick(2) == 0) {
                twin_.PressOnly("resume");  // a press that reaches no cell of the board
            } else {
                twin_.Back();
            }
        } else if (r < 87) {
            what_ = "pause, new game, confirm";
            twin_.PressOnly("pause");
            ASSERT_TRUE(twin_.Settle());
            // Only the confirmation changes the game, so the first button is mere time to the
            // rules.
            twin_.PressOnly("newgame");
            twin_.Press("confirm", act::NewGame{});
        } else if (r < 90) {
            what_ = "wait 30 s";
            twin_.Run(30.0);
        } else if (exchanges_) {
            Exchange();
        } else {
            Move();
        }
    }

    void Move() {
        const int from = PickOf(Cells(true));
        const int v = twin_.Value(from);
        std::vector<int> near;
        for (int k : Cells(false)) {
            // An empty cell counts as near when another block of the same value touches it. The
            // moving block itself is left out, since it leaves its place, and the break lists each
            // cell only once, so no cell is favoured.
            for (int n : Neighbours(twin_.cfg(), k)) {
                if (n != from && twin_.Value(n) == v) {
                    near.push_back(k);
                    break;
                }
            }
        }
        // About seven moves in ten aim at such a cell, so that merges happen often. Whether the
        // game allows the move is not asked here: a refused one has to be refused by both sides.
        const int to = Pick(10) < 7 && !near.empty() ? PickOf(near) : PickOf(Cells(false));
        what_ = "move " + std::to_string(from) + " " + std::to_string(to);
        twin_.Tap(from);
        twin_.Tap(to);
    }

    void Exchange() {
        std::vector<std::pair<int, int>> pairs;
        for (int a : Cells(true)) {
            for (int n : Neighbours(twin_.cfg(), a)) {
                // Only neighbours of different value are paired. Each pair is met from both ends,
                // so either block may be the one tapped first. Without any pair the step falls
                // back to a move.
                if (twin_.Value(n) != 0 && twin_.Value(n) != twin_.Value(a))
                    pairs.push_back({a, n});
            }
        }
        if (pairs.empty()) {
            Move();
            return;
        }
        const auto [a, b] = pairs[static_cast<std::size_t>(Pick(static_cast<int>(pairs.size())))];
        what_ = "exchange " + std::to_string(a) + " " + std::to_string(b);
        twin_.Tap(a);
        twin_.Tap(b);
    }

    Twin twin_;
    std::mt19937_64 script_;
    int steps_;
    bool exchanges_;
    std::string what_;
};

class RulesAgainstGame : public ::testing::TestWithParam<Size> {};

TEST_P(RulesAgainstGame, EveryTurnLeavesBothInTheSameStateWithTheSameDraws) {
    const Size size = GetParam();
    Log::SetMinLevel(LogLevel::Warning);
    for (int game = 1; game <= size.games && !HasFailure(); ++game) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows) + " seed " +
                     std::to_string(game));
        // The Match lives only for this statement, so its session and save folder are gone before
        // the next game sets its own folder.
        Match(size, static_cast<std::uint64_t>(game)).Play();
    }
}

// Each entry is columns, rows, games and steps, 46 games in all. The 3x3 board fills within a few
// turns and so reaches the end of a game often, while 2x7 and 9x9 try narrow and large shapes.
INSTANTIATE_TEST_SUITE_P(Boards, RulesAgainstGame,
                         ::testing::Values(Size{5, 8, 16, 45}, Size{3, 3, 12, 35},
                                           Size{2, 7, 10, 35}, Size{9, 9, 8, 40}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them unique, so two entries with the same columns and
                             // rows would clash.
                             return "Board" + std::to_string(p.param.cols) + "x" +
                                    std::to_string(p.param.rows);
                         });

}  // namespace
}  // namespace hx::test
