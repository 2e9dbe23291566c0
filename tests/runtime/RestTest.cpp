// The scene at rest: what keeps it awake, and what a frame at rest runs.
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hx {
namespace {

class Counter : public Component {
  public:
    int updates = 0;
    bool awake = false;  // asks for the next frame from its Update
    void Update(float) override {
        ++updates;
        if (awake) scene().KeepAwake();
    }
};

TEST(Rest, EveryKindOfPendingWorkKeepsTheSceneAwake) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    auto& c = o.AddComponent<Counter>();
    s.AwakeAll();
    EXPECT_FALSE(s.Resting()) << "a component waiting for its Start";
    s.Step(0.1f);
    EXPECT_TRUE(s.Resting());

    c.awake = true;
    s.Step(0.1f);
    EXPECT_FALSE(s.Resting()) << "a component asked for the next frame";
    c.awake = false;
    s.Step(0.1f);
    EXPECT_TRUE(s.Resting()) << "the request lasts one step";

    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = {1.0f, 0.0f, 0.0f};
    d.time = 0.25f;
    s.Tweens().Start(o, d);
    EXPECT_FALSE(s.Resting()) << "a tween, even before it began";
    for (int k = 0; k < 5; ++k) s.Step(0.1f);
    EXPECT_TRUE(s.Resting()) << "the tween is over";

    const int busy = s.Routines().Start(o.Id(), [](float) { return false; });
    EXPECT_FALSE(s.Resting()) << "a routine";
    s.Routines().Stop(busy);
    s.Routines().Start(
        o.Id(), [](float) { return false; }, /*background=*/true);
    s.Step(0.1f);
    EXPECT_TRUE(s.Resting()) << "background routines never keep it awake";

    // Particles and trails fade with time, so they ask for frames while alive.
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.lifetime = 0.3f;
    s.AwakeAll();
    s.Step(0.1f);
    ps.Emit(3);
    s.Step(0.1f);
    EXPECT_FALSE(s.Resting()) << "live particles";
    for (int k = 0; k < 5; ++k) s.Step(0.1f);
    EXPECT_TRUE(s.Resting()) << "the particles are gone";
}

TEST(Rest, AFrameAtRestRunsBackgroundRoutinesAndTimersButNoUpdate) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    auto& c = o.AddComponent<Counter>();
    s.AwakeAll();
    s.Step(0.1f);
    ASSERT_EQ(c.updates, 1);
    std::vector<float> steps;
    s.Routines().Start(
        o.Id(),
        [&steps](float dt) {
            steps.push_back(dt);
            return false;
        },
        /*background=*/true);
    int fired = 0;
    s.Timers().Invoke(o.Id(), "later", 0.45, [&fired] { ++fired; });
    EXPECT_NEAR(s.NextTimerTime(), 0.55, 1e-6);
    for (int k = 0; k < 5; ++k) s.StepAtRest(0.1f);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(steps.size(), 5u);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(s.Time(), 0.6, 1e-6);
    EXPECT_EQ(s.FrameCount(), 6u);
    EXPECT_TRUE(std::isinf(s.NextTimerTime()));
    s.Step(0.1f);
    EXPECT_EQ(c.updates, 2);
}

}  // namespace
}  // namespace hx
