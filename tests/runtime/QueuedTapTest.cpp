// The tap the game makes for the keyboard: two frames, like a finger's.
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

// Notes the pointer as the components see it, one line a frame.
class PointerProbe : public Component {
  public:
    // The journal is borrowed and must outlive the updates that write to it.
    explicit PointerProbe(std::vector<std::string>* journal) : log(journal) {}
    void Update(float) override {
        const InputState& in = scene().Input();
        // A pointer merely held, or moved while held, shows as "-"; only the frames of a press or
        // a release are named.
        std::string line = in.pointerDown ? "down" : (in.pointerUp ? "up" : "-");
        if (scene().PointerFromQueuedTap()) line += " queued";
        log->push_back(line);
    }
    std::vector<std::string>* log;
};

// A scene with one button at (2, 3) and a probe. The screen is 10 units wide over 100 pixels, so
// the button's centre is at pixel x = 50 + 2 * 10 = 70.
class QueuedTap : public ::testing::Test {
  protected:
    void SetUp() override {
        s.SetScreenSize({100.0f, 200.0f});
        GameObject& camObj = s.CreateObject("cam");
        auto& cam = camObj.AddComponent<Camera>();
        cam.orthographicSize = 10.0f;
        s.SetMainCamera(&cam);
        camera = &cam;
        GameObject& b = s.CreateObject("button");
        b.SetPosition({2.0f, 3.0f, 0.0f});
        b.AddComponent<Button>().onClick.push_back([this] { ++clicks; });
        s.CreateObject("probe").AddComponent<PointerProbe>(&log);
        s.AwakeAll();
        s.Step(0.1f);  // the components start
        // Drops the line the probe wrote in the starting step, so each test's journal begins with
        // its own first frame.
        log.clear();
    }
    Vec2 OnButton() const { return camera->WorldToScreen({2.0f, 3.0f, 0.0f}); }

    // Members are destroyed in reverse order, so log goes before the scene. The probe writes in
    // Update alone and does not touch it then; one that logged on destruction would need log
    // declared first.
    Scene s;
    Camera* camera = nullptr;
    int clicks = 0;
    std::vector<std::string> log;
};

TEST_F(QueuedTap, PressesOnTheNextStepAndReleasesOnTheOneAfter) {
    s.QueueTap(OnButton());
    EXPECT_TRUE(s.TapQueued());
    EXPECT_FALSE(s.Resting()) << "a queued tap needs the steps that play it";
    s.Step(0.1f);
    EXPECT_EQ(clicks, 0) << "a button answers the release, not the press";
    EXPECT_TRUE(s.Input().pointerHeld);
    s.Step(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.TapQueued());
    EXPECT_FALSE(s.Input().pointerHeld);
    s.Step(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down queued", "up queued", "-"}));
}

TEST_F(QueuedTap, HoldsThePointerDownBetweenAPressAndItsRelease) {
    const Vec2 a = camera->WorldToScreen({-3.0f, 0.0f, 0.0f});
    const Vec2 b = OnButton();
    // The queue plays one phase a step: the press at a, pixel x = 20, then the move to b at 70.
    // The two frames after that have nothing queued and must keep the pointer down at b.
    s.QueuePointer(Scene::PointerPhase::Press, a);
    s.QueuePointer(Scene::PointerPhase::Move, b);
    for (int k = 0; k < 4; ++k) {
        // A front end hands over its own pointer each frame: up, elsewhere.
        s.Input().pointerHeld = false;
        s.Input().pointer = {1.0f, 1.0f};
        s.Step(0.1f);
        EXPECT_TRUE(s.Input().pointerHeld) << "frame " << k;
        EXPECT_FLOAT_EQ(s.Input().pointer.x, k == 0 ? a.x : b.x) << "frame " << k;
        EXPECT_TRUE(s.GameHoldsPointer());
        EXPECT_FALSE(s.Resting()) << "a held pointer keeps the frames coming";
    }
    s.QueuePointer(Scene::PointerPhase::Release, b);
    s.Step(0.1f);
    // The press was away from the button, so the place of the release alone decides the click.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.GameHoldsPointer());
    EXPECT_EQ(log, (std::vector<std::string>{"down queued", "- queued", "- queued", "- queued",
                                             "up queued"}));
    // A player's press ends the game's hold at once.
    s.QueuePointer(Scene::PointerPhase::Press, a);
    s.Step(0.1f);
    ASSERT_TRUE(s.GameHoldsPointer());
    // The flag is enough to take over, with no new position given; the game's hold is gone by the
    // end of that very step.
    s.Input().pointerDown = true;
    s.Step(0.1f);
    EXPECT_FALSE(s.GameHoldsPointer());
    EXPECT_FALSE(s.PointerFromQueuedTap());
}

TEST_F(QueuedTap, ThePlayersOwnPointerWins) {
    struct Case {
        const char* what;
        bool down, held, up;
        // At 0 the player comes before the tap has pressed; at 1 the press has been played and
        // just the release is pending. Either way the rest of the tap must be dropped.
        int step;  // before which step of the tap the player's pointer comes
    };
    for (const Case c :
         {Case{"a press", true, true, false, 0}, Case{"a finger held", false, true, false, 0},
          Case{"a release", false, false, true, 1}}) {
        clicks = 0;
        s.QueueTap(OnButton());
        for (int k = 0; k < 3; ++k) {
            InputState& in = s.Input();
            if (k == c.step) {
                in.pointer = camera->WorldToScreen({-4.0f, -6.0f, 0.0f});  // off the button
                in.pointerDown = c.down;
                in.pointerHeld = c.held;
                in.pointerUp = c.up;
            }
            s.Step(0.1f);
        }
        EXPECT_FALSE(s.TapQueued()) << c.what;
        EXPECT_EQ(clicks, 0) << c.what << " left the queued tap standing";
        // The cases share one scene. Left raised, this flag would look like a finger held when the
        // next case begins.
        s.Input().pointerHeld = false;
    }
}

}  // namespace
}  // namespace hx
