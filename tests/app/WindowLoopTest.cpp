// The windowed main loop, driven by a stand-in front end: it steps the game
// with the clock, draws only when something changed, and saves when the app
// goes to the background and when the window closes.
#include "app/App.h"
#include "app/GameFrame.h"
#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "persist/SaveData.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"
#include "skills/ElectricPole.h"
#include "skills/SkillSet.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hx {
namespace {

struct Counters {
    int pumps = 0;
    int renders = 0;
    int backgroundAt = 120;
    int quitAt = 600;
};

class FakeFrontEnd : public FrontEnd {
  public:
    explicit FakeFrontEnd(Counters& c) : c_(c) {}
    Vec2 ScreenSize() const override { return {450.0f, 975.0f}; }
    AudioOut* Audio() override { return nullptr; }
    Event Pump(InputState&, const Scene&) override {
        ++c_.pumps;
        now_ += 1.0 / 60.0;  // one frame of the clock per pass of the loop
        if (c_.pumps == c_.backgroundAt) return Event::Background;
        return c_.pumps >= c_.quitAt ? Event::Quit : Event::None;
    }
    void Render(const Scene&) override { ++c_.renders; }
    bool Screenshot(const Scene&, const std::string&) override { return false; }
    double Seconds() const override { return now_; }
    void Wait(double) override {}

  private:
    Counters& c_;
    double now_ = 0.0;
};

TEST(WindowLoop, DrawsOnlyOnChangeAndSavesOnTheWayOut) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("hexrise-loop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    test::WriteReturningPlayerSave(dir);
    Counters c;
    FrontEndFactory factory = [&c](const FrontEndSpec&) {
        return std::make_unique<FakeFrontEnd>(c);
    };
    std::vector<std::string> args = {"hexrise", "--data-dir", dir, "--seed", "5"};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    ASSERT_EQ(RunApp(static_cast<int>(argv.size()), argv.data(), factory), 0);
    EXPECT_EQ(c.pumps, c.quitAt);
    EXPECT_GT(c.renders, 10);             // the deal and its animations were drawn
    EXPECT_LT(c.renders, c.pumps - 200);  // a quiet board is not drawn again
    auto saved = SaveData::Load(dir + "/HexriseSave.uml");
    ASSERT_TRUE(saved);
    bool running = false;
    EXPECT_TRUE(saved->TryGetValue("isGameing", running));
    EXPECT_TRUE(running);
    int blocks = 0;
    for (int k = 0; k < 40; ++k) {
        std::int32_t v = 0;
        saved->TryGetValue("BlksData_" + std::to_string(k), v);
        blocks += v != 0;
    }
    EXPECT_EQ(blocks, 14)
        << "the dealt board came back after the background and was saved at the end";
    std::filesystem::remove_all(dir);
}

// A front end whose clock moves only when the loop sleeps (by exactly the
// time asked for) and whose pointer a test moves between passes.
class SleepyFrontEnd : public FrontEnd {
  public:
    double now = 0.0;
    int renders = 0;
    InputState next;  // handed to the loop on the next pump
    Vec2 ScreenSize() const override { return {450.0f, 975.0f}; }
    AudioOut* Audio() override { return nullptr; }
    Event Pump(InputState& in, const Scene&) override {
        in.keysUp.insert(in.keysUp.end(), next.keysUp.begin(), next.keysUp.end());
        next.keysUp.clear();
        if (next.pointerDown || next.pointerUp) {
            in.pointer = next.pointer;
            in.pointerDown = in.pointerDown || next.pointerDown;
            in.pointerUp = in.pointerUp || next.pointerUp;
            in.pointerHeld = next.pointerHeld;
            next = {};
        }
        return Event::None;
    }
    void Render(const Scene&) override { ++renders; }
    // From the second picture on, as a front end says when what changed lies
    // off the screen.
    bool LastPictureChanged() const override { return renders <= 1 || !offScreen; }
    bool Screenshot(const Scene&, const std::string&) override { return false; }
    double Seconds() const override { return now; }
    void Wait(double seconds) override { now += std::max(seconds, 1e-4); }
    bool offScreen = false;
};

class SleepingLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        Storage::SetPrivatePath(dir);
        std::filesystem::remove_all(dir);
        Storage::EnsureFolder(dir);
        test::WriteReturningPlayerSave(dir);
        frame = std::make_unique<GameFrame>(fe, Make({450.0f, 975.0f}),
                                            [this](Vec2 screen) { return Make(screen); });
        // The strike's countdown would change the picture once a second.
        skills().electricPole->StopPoleTime();
    }
    void TearDown() override {
        frame.reset();
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<Session> Make(Vec2 screen) {
        Session::Options o;
        o.seed = 5;
        o.screen = screen;
        o.scene.musicInBackground = true;
        return std::make_unique<Session>(o);
    }
    // Passes of the loop until the clock reaches `until`; how many there were.
    int RunUntil(double until) {
        int passes = 0;
        double wait = 0.0;
        while (fe.now < until) {
            EXPECT_TRUE(frame->Tick(wait));
            ++passes;
            fe.Wait(wait);
        }
        return passes;
    }
    Board& board() { return frame->session().board(); }
    SkillSet& skills() { return *frame->session().refs().skills; }
    Scene& scene() { return frame->session().scene(); }
    Vec2 ScreenOf(int cell) {
        return scene().MainCamera()->WorldToScreen(
            board().blockGrids[static_cast<std::size_t>(cell)]->Position());
    }
    void Press(int cell) {
        fe.next.pointer = ScreenOf(cell);
        fe.next.pointerDown = true;
        fe.next.pointerHeld = true;
    }
    void Release(int cell) {
        fe.next.pointer = ScreenOf(cell);
        fe.next.pointerUp = true;
    }

    const std::string dir =
        std::filesystem::temp_directory_path() / ("hexrise-sleep-" + std::to_string(::getpid()));
    SleepyFrontEnd fe;
    std::unique_ptr<GameFrame> frame;
};

TEST_F(SleepingLoop, AnIdleGameSleepsYetItsTimeKeepsPaceWithTheClock) {
    RunUntil(5.0);  // the deal and its animations
    ASSERT_TRUE(frame->AtRest());
    const int renders = fe.renders;
    const auto full = frame->FullSteps();
    const int passes = RunUntil(25.0);
    // The skills' one-second timers wake it; nothing else does.
    EXPECT_LE(passes, 20 * 3);
    EXPECT_LT(frame->FullSteps() - full, 20u * 3u);
    EXPECT_GT(frame->RestSteps(), 20u * 60u * 9u / 10u);
    EXPECT_EQ(fe.renders, renders) << "a picture that stays the same is not drawn again";
    EXPECT_NEAR(scene().Time(), fe.now, GameFrame::kMaxRest + 2.0 * Session::kFrame);
}

TEST_F(SleepingLoop, AChangeOffTheScreenKeepsTheGameAsleep) {
    // The strike's countdown changes a text once a second: the frame of its
    // tick runs in full. Shown, the change is drawn and the frame after it
    // runs in full too; when it lies off the screen (the camera on the guided
    // game, say) the game sleeps on from the tick.
    skills().electricPole->StartPoleTime();
    RunUntil(5.0);
    ASSERT_TRUE(frame->AtRest());
    auto fullSteps = [this](double seconds) {
        const auto full = frame->FullSteps();
        RunUntil(fe.now + seconds);
        return frame->FullSteps() - full;
    };
    const auto shown = fullSteps(20.0);
    fe.offScreen = true;
    RunUntil(fe.now + 1.0);
    const auto hidden = fullSteps(20.0);
    EXPECT_GE(shown, 2u * 19u) << "a shown change wakes the game";
    EXPECT_LE(hidden, 21u) << "the ticks' own frames only";
    EXPECT_TRUE(frame->AtRest());
    EXPECT_NEAR(scene().Time(), fe.now, GameFrame::kMaxRest + 2.0 * Session::kFrame)
        << "its time still keeps pace with the clock";
}

// The scene's pictures that carry a painter and are not painted yet.
std::vector<SpriteRef> Unpainted(const Scene& scene) {
    std::vector<SpriteRef> out;
    scene.VisitObjects([&out](const GameObject& o) {
        for (const auto& c : o.Components()) {
            SpriteRef s;
            if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) s = sr->sprite;
            if (auto* im = dynamic_cast<const Image*>(c.get())) s = im->sprite;
            if (s && !s->Painted()) out.push_back(s);
        }
    });
    return out;
}

TEST_F(SleepingLoop, PicturesArePaintedAfterTheFirstPictureInQuietFramesThenTheLoopSleeps) {
    // The energy gauge's pictures are made with each scene, so nothing
    // before this one can have painted them.
    const std::size_t waiting = Unpainted(scene()).size();
    ASSERT_GE(waiting, 3u);
    double wait = 0.0;
    ASSERT_TRUE(frame->Tick(wait));
    ASSERT_EQ(fe.renders, 1);
    EXPECT_EQ(Unpainted(scene()).size(), waiting)
        << "the loop paints nothing before the first picture";
    fe.Wait(wait);
    RunUntil(5.0);
    EXPECT_TRUE(Unpainted(scene()).empty())
        << "the pictures nobody showed yet were painted meanwhile";
    EXPECT_TRUE(frame->AtRest());
    const int passes = RunUntil(10.0);
    EXPECT_LE(passes, 5 * 3) << "with nothing left to paint, the idle loop sleeps again";
}

TEST_F(SleepingLoop, TheRestCheckStillReopensInputWhileTheLoopSleeps) {
    RunUntil(5.0);
    ASSERT_TRUE(frame->AtRest());
    ASSERT_TRUE(board().canClick);
    // A gate left closed with nothing moving: only the board's rest check,
    // a background routine, opens it again, after a quiet pass over the board.
    board().canClick = false;
    const auto full = frame->FullSteps();
    const int passes = RunUntil(7.0);
    EXPECT_TRUE(board().canClick);
    EXPECT_LE(passes, 2 * 3);
    EXPECT_LT(frame->FullSteps() - full, 2u * 3u);
}

TEST_F(SleepingLoop, TapsAfterALongRestMoveABlockAtOnce) {
    RunUntil(5.0);
    ASSERT_TRUE(frame->AtRest());
    int from = -1;
    int to = -1;
    // The first block with a free cell it can reach.
    const int cells = static_cast<int>(board().blockGrids.size());
    for (int a = 0; a < cells && to < 0; ++a) {
        if (board().blockGrids[static_cast<std::size_t>(a)]->block == nullptr) continue;
        for (int k = 0; k < cells && to < 0; ++k) {
            if (board().blockGrids[static_cast<std::size_t>(k)]->block != nullptr) continue;
            if (board().PathBetween(a, k).empty()) continue;
            from = a;
            to = k;
        }
    }
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    const int value = board().blockGrids[static_cast<std::size_t>(from)]->block->blockValue;
    RunUntil(9.5);  // long enough for several sleeps
    Press(from);
    double wait = 0.0;
    const double pressedAt = fe.now;
    frame->Tick(wait);
    fe.Wait(wait);
    Release(from);
    RunUntil(fe.now + 0.05);
    EXPECT_EQ(board().fromGrid, board().blockGrids[static_cast<std::size_t>(from)])
        << "the block is picked";
    EXPECT_NEAR(scene().Time(), fe.now, 2.0 * Session::kFrame)
        << "game time caught up before the tap";
    EXPECT_LT(fe.now - pressedAt, 0.1);
    Press(to);
    frame->Tick(wait);
    fe.Wait(wait);
    Release(to);
    RunUntil(fe.now + 5.0);
    // It went there (and may have risen by a merge); new blocks may have
    // dropped anywhere else, its old cell included.
    const Block* arrived = board().blockGrids[static_cast<std::size_t>(to)]->block;
    ASSERT_NE(arrived, nullptr);
    EXPECT_TRUE(arrived->blockValue == value || arrived->blockValue == value + 2)
        << arrived->blockValue;
    EXPECT_TRUE(frame->AtRest());
}

TEST_F(SleepingLoop, KeysAfterALongRestPickABlockAndTheLoopSleepsAgain) {
    RunUntil(5.0);
    ASSERT_TRUE(frame->AtRest());
    const Board& b = board();
    int target = -1;
    for (int k = 0; k < static_cast<int>(b.blockGrids.size()) && target < 0; ++k) {
        if (b.blockGrids[static_cast<std::size_t>(k)]->block != nullptr) target = k;
    }
    ASSERT_GE(target, 0);
    // The first key shows the ring on the middle cell; then the arrows walk
    // to the block, a key a pass, and Enter picks it.
    const int start = (b.vNum / 2) * b.hNum + b.hNum / 2;
    std::vector<Key> keys{Key::Down};
    for (int r = start / b.hNum; r != target / b.hNum; r += r < target / b.hNum ? 1 : -1)
        keys.push_back(r < target / b.hNum ? Key::Up : Key::Down);
    for (int c = start % b.hNum; c != target % b.hNum; c += c < target % b.hNum ? 1 : -1)
        keys.push_back(c < target % b.hNum ? Key::Right : Key::Left);
    keys.push_back(Key::Return);
    for (Key k : keys) {
        fe.next.keysUp.push_back(k);
        RunUntil(fe.now + 0.05);
    }
    EXPECT_EQ(b.fromGrid, b.blockGrids[static_cast<std::size_t>(target)]) << "the block is picked";
    // Put down again (a picked block pulses), the screen comes to rest with
    // the ring shown.
    fe.next.keysUp.push_back(Key::Space);
    RunUntil(fe.now + 3.0);
    EXPECT_EQ(b.fromGrid, nullptr);
    EXPECT_TRUE(frame->AtRest()) << "the keys' tap left the loop awake";
}

}  // namespace
}  // namespace hx
