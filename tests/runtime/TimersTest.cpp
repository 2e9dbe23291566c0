/*
 * Drives timers and routines through Scene::Step and checks when their callbacks run. A timer is
 * found again by its owner's id and its name, while a routine is called once per step until it
 * returns true. Both end when their owner is destroyed, and an empty id gives them no owner at
 * all. Callbacks write to locals captured by reference, which the tests read after stepping.
 */
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

TEST(Timers, EqualDeadlinesFireFirstInFirstOut) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    std::string order;
    for (char c : std::string("abcd"))
        s.Timers().Invoke(o.Id(), std::string(1, c), 0.5, [&order, c] { order += c; });
    s.Timers().Invoke(o.Id(), "early", 0.25, [&order] { order += 'E'; });
    // Thirty steps of 1/60 s add up to the 0.5 s deadline shared by a to d. E was scheduled last
    // but is due at 0.25 s, so it comes first.
    for (int k = 0; k < 30; ++k) s.Step(1.0f / 60.0f);
    EXPECT_EQ(order, "Eabcd");
}

TEST(Timers, RepeatsUntilCancelledFromItsOwnCall) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    int calls = 0;
    s.Timers().InvokeRepeating(o.Id(), "tick", 1.0, 1.0, [&] {
        if (++calls == 3) s.Timers().Cancel(o.Id(), "tick");
    });
    EXPECT_TRUE(s.Timers().IsInvoking(o.Id(), "tick"));
    // 600 steps are about 10 s, time for some ten calls if the cancel in the third one had no
    // effect.
    for (int k = 0; k < 600; ++k) s.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(s.Timers().IsInvoking(o.Id(), "tick"));
}

TEST(Timers, CancelAndQueryByOwnerAndName) {
    Scene s;
    GameObject& a = s.CreateObject("a");
    GameObject& b = s.CreateObject("b");
    // Each timer adds its own power of ten, so the sum tells which ones ran: 100 means only a's
    // "y" did.
    int fired = 0;
    s.Timers().Invoke(a.Id(), "x", 1.0, [&] { fired += 1; });
    s.Timers().Invoke(b.Id(), "x", 1.0, [&] { fired += 10; });
    s.Timers().Invoke(a.Id(), "y", 1.0, [&] { fired += 100; });
    s.Timers().Cancel(a.Id(), "x");
    EXPECT_FALSE(s.Timers().IsInvoking(a.Id(), "x"));
    EXPECT_TRUE(s.Timers().IsInvoking(b.Id(), "x"));
    const ObjectId bid = b.Id();
    s.Destroy(&b);  // everything of b goes with it
    EXPECT_FALSE(s.Timers().IsInvoking(bid));
    for (int k = 0; k < 90; ++k) s.Step(1.0f / 60.0f);
    EXPECT_EQ(fired, 100);
}

TEST(Timers, ACallScheduledWhileRunningWaitsForTheNextFrame) {
    Scene s;
    int frameOfSecond = -1;
    s.Timers().Invoke({}, "first", 0.0, [&] {
        // Already due when scheduled, yet it must not run within the same step: it runs in the
        // second one, where FrameCount is 2.
        s.Timers().Invoke({}, "second", 0.0,
                          [&] { frameOfSecond = static_cast<int>(s.FrameCount()); });
    });
    s.Step(0.1f);
    EXPECT_EQ(frameOfSecond, -1);
    s.Step(0.1f);
    EXPECT_EQ(frameOfSecond, 2);
}

TEST(Routines, StepOncePerFrameUntilDoneAndStopWithTheirOwner) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    int a = 0;
    int b = 0;
    // Returns true on its third call, which ends it, so a stays at 3 although five steps follow.
    s.Routines().Start({}, [&a](float) { return ++a == 3; });
    s.Routines().Start(o.Id(), [&b](float) {
        ++b;
        return false;
    });
    EXPECT_TRUE(s.Routines().Busy());
    for (int k = 0; k < 5; ++k) s.Step(0.1f);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    s.Destroy(&o);
    s.Step(0.1f);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(s.Routines().Busy());
}

TEST(Routines, BackgroundRoutinesDoNotCountAsBusy) {
    Scene s;
    s.Routines().Start(
        {}, [](float) { return false; }, true);
    EXPECT_FALSE(s.Routines().Busy());
    EXPECT_EQ(s.Routines().Count(), 1u);
}

}  // namespace
}  // namespace hx
