// The scene at rest: what keeps it awake, and what a frame at rest runs.
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hx {
namespace {

// Counts its updates, which shows whether a frame ran them. A KeepAwake request lasts one step, so
// staying awake means asking again in each Update.
class Counter : public Component {
  public:
    int updates = 0;
    bool awake = false;  // asks for the next frame from its Update
    void Update(float) override {
        ++updates;
        if (awake) scene().KeepAwake();
    }
};

// A shine's passes: every interval of game time, lasting their duration, none
// starting after "_LightUntil"; one that started before it runs to its end.
TEST(Rest, AShinePassesEveryIntervalUntilItsLastStart) {
    // Passes start at 0, 4 and 8; the one at 12 would be later than 8.5 and is left out.
    Material m{"shine",
               {{"_LightDuration", 1.0f}, {"_LightInterval", 4.0f}, {"_LightUntil", 8.5f}},
               {{"_LightColor", {1, 1, 1, 1}}},
               nullptr,
               false};
    struct Case {
        double time;
        float pass;  // -1: none shows
        double next;
    };
    const double never = std::numeric_limits<double>::infinity();
    // At 0.0 the next pass is 4, not the one just starting. At 8.75 the pass begun at 8 is still
    // running although 8.5 has gone by, and nothing follows it.
    for (Case c : {Case{0.0, 0.0f, 4.0}, Case{0.25, 0.25f, 4.0}, Case{1.0, -1.0f, 4.0},
                   Case{3.9, -1.0f, 4.0}, Case{4.5, 0.5f, 8.0}, Case{8.75, 0.75f, never},
                   Case{12.2, -1.0f, never}}) {
        EXPECT_FLOAT_EQ(ShinePass(m, c.time), c.pass) << c.time;
        EXPECT_EQ(NextShinePass(m, c.time), c.next) << c.time;
    }
    m.floats.erase("_LightUntil");
    EXPECT_FLOAT_EQ(ShinePass(m, 12.5), 0.5f) << "no last start: they never stop";
    EXPECT_EQ(NextShinePass(m, 12.5), 16.0);
    m.floats["_LightDuration"] = 6.0f;  // longer than its interval: the interval grows
    // The pass is a share of the duration, not seconds: 3 / 6 = 0.5. With the duration of 1 used
    // above the two look alike.
    EXPECT_FLOAT_EQ(ShinePass(m, 3.0), 0.5f);
    EXPECT_EQ(NextShinePass(m, 3.0), 6.0);
    // Without its colour the material has no shine, whatever its times say.
    m.colors.clear();
    EXPECT_EQ(ShinePass(m, 0.5), -1.0f) << "no shine";
    EXPECT_EQ(NextShinePass(m, 0.5), never);
}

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
    // Five steps make 0.5 of time, well past the tween's 0.25.
    for (int k = 0; k < 5; ++k) s.Step(0.1f);
    EXPECT_TRUE(s.Resting()) << "the tween is over";

    // Returning false means not finished, so this routine would run on and has to be stopped by
    // its handle.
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
    // Taken before Emit, so that a component still waiting for its Start cannot be what keeps the
    // scene awake in the check below.
    s.Step(0.1f);
    ps.Emit(3);
    s.Step(0.1f);
    EXPECT_FALSE(s.Resting()) << "live particles";
    // The particles are 0.1 old at most before this loop, and it adds 0.5, beyond their lifetime
    // of 0.3.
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
    // This is a moment in scene time, not a delay: one step of 0.1 has passed, and 0.1 + 0.45 =
    // 0.55.
    EXPECT_NEAR(s.NextTimerTime(), 0.55, 1e-6);
    // Time runs from 0.1 to 0.6 and passes 0.55 in the fifth frame, so the timer fires once, in
    // the last of them.
    for (int k = 0; k < 5; ++k) s.StepAtRest(0.1f);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(steps.size(), 5u);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(s.Time(), 0.6, 1e-6);
    // Frames at rest count too: one full step and five at rest.
    EXPECT_EQ(s.FrameCount(), 6u);
    // With no timer left, the next time is infinity.
    EXPECT_TRUE(std::isinf(s.NextTimerTime()));
    s.Step(0.1f);
    EXPECT_EQ(c.updates, 2);
}

}  // namespace
}  // namespace hx
