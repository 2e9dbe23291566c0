/*
 * Checks the easing curves by themselves, then tweens started on scene objects and advanced by
 * Scene::Step at 60 frames a second. A TweenDesc says what to change, where to and either how long
 * or how fast, and Start applies it to an object. The tests then compare the end state, the number
 * of frames taken and the order of the callbacks. Frame counts follow from duration times 60, so
 * they depend on kDt.
 */
#include "runtime/Easing.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hx {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Steps the scene until no tween of any kind is left on o and returns the number of steps, 0 if
// none was running. A tween that never ends gives max instead of hanging the test.
int FramesUntilDone(Scene& s, const GameObject& o, int max = 10000) {
    int n = 0;
    while (s.Tweens().IsTweening(o.Id()) && n < max) {
        s.Step(kDt);
        ++n;
    }
    return n;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by value up to OutBounce, so a curve added after that one would not be
    // covered.
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    // OutQuad is 1 - (1 - t)², which gives 1 - 0.25 = 0.75 at the halfway point.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.2f), 1.0f);  // overshoots
}

TEST(Tweens, MoveAlongPointsTakesPathLengthOverSpeed) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    TweenDesc d;
    d.kind = TweenKind::MovePath;
    d.path = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};  // 7 units
    d.speed = 20.0f;
    s.Tweens().Start(o, d);
    s.Step(kDt);  // first frame: 20/60 units along the first leg
    EXPECT_NEAR(o.Position().x, 20.0f / 60.0f, 1e-4);
    int frames = 1 + FramesUntilDone(s, o);
    // 7 units at 20 units/s take 0.35 s, or 21 frames, counting the one stepped above. The small
    // subtraction keeps a rounding error just over 21 from being raised to 22.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(7.0f / 20.0f * 60.0f - 1e-3f)));
    EXPECT_FLOAT_EQ(o.Position().x, 3.0f);
    EXPECT_FLOAT_EQ(o.Position().y, 4.0f);
}

TEST(Tweens, CallbacksComeInOrderAfterTheDelay) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    std::vector<std::string> log;
    TweenDesc d;
    d.kind = TweenKind::Value;
    d.from = 10.0f;
    d.to = 20.0f;
    d.time = 0.1f;
    d.delay = 0.25f;
    d.onStart = [&] { log.push_back("start@" + std::to_string(s.FrameCount())); };
    d.onUpdate = [&](float v) { log.push_back(v >= 20.0f ? "v=20" : "v"); };
    d.onComplete = [&] { log.push_back("done"); };
    s.Tweens().Start(o, d);
    // Forty steps, about 0.67 s, outlast the 0.25 s delay and the 0.1 s run together.
    for (int k = 0; k < 40; ++k) s.Step(kDt);
    // Has to be an ASSERT: it leaves the test before the lines below index into a log that is too
    // short.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "start@15");  // 15 frames of 1/60 s = 0.25 s
    EXPECT_EQ(log[log.size() - 2], "v=20");
    EXPECT_EQ(log.back(), "done");
}

TEST(Tweens, LocalMovesAreInTheParentsSpaceAndOneAxisLeavesTheOthers) {
    Scene s;
    GameObject& p = s.CreateObject("p");
    p.localPosition = {10, 0, 0};
    GameObject& o = s.CreateObject("o", &p);
    o.localPosition = {1, 5, 0};
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.local = true;
    d.axes = kAxisX;
    // Only x is enabled, so the 99 must be ignored and y stay at 5. The x distance from 1 to 3
    // takes one second, hence 60 frames, and the parent's 10 makes the world x 13.
    d.target = {3, 99, 0};
    d.speed = 2.0f;  // 2 units at 2 units/s
    s.Tweens().Start(o, d);
    EXPECT_EQ(FramesUntilDone(s, o), 60);
    EXPECT_FLOAT_EQ(o.localPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(o.localPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(o.Position().x, 13.0f);
}

TEST(Tweens, ANewMoveReplacesARunningOneAndStopAllEndsEverything) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    int firstDone = 0;
    TweenDesc a;
    a.kind = TweenKind::MoveTo;
    a.target = {10, 0, 0};
    a.time = 1.0f;
    a.onComplete = [&] { ++firstDone; };
    s.Tweens().Start(o, a);
    // Ten of the first move's 60 frames, so it is replaced midway and its onComplete must never
    // run.
    for (int k = 0; k < 10; ++k) s.Step(kDt);
    TweenDesc b;
    b.kind = TweenKind::MoveTo;
    b.target = {-5, 0, 0};
    b.time = 0.5f;
    s.Tweens().Start(o, b);
    TweenDesc sc;
    sc.kind = TweenKind::ScaleTo;
    sc.target = {2, 2, 2};
    sc.time = 5.0f;
    s.Tweens().Start(o, sc);
    // Enough for the second move's 30 frames, but far short of the 300 the scale needs.
    for (int k = 0; k < 40; ++k) s.Step(kDt);
    EXPECT_EQ(firstDone, 0);
    EXPECT_FLOAT_EQ(o.Position().x, -5.0f);
    EXPECT_TRUE(s.Tweens().IsTweening(o.Id()));  // the scale goes on
    s.Tweens().StopAll(o.Id());
    s.Step(kDt);
    EXPECT_FALSE(s.Tweens().IsTweening(o.Id()));
}

TEST(Tweens, CallbacksNeedTheirTargetAlive) {
    Scene s;
    GameObject& mover = s.CreateObject("mover");
    GameObject& target = s.CreateObject("target");
    int calls = 0;
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = {1, 0, 0};
    d.time = 0.1f;
    // Ties the callbacks to another object than the one moved: destroying target silences
    // onComplete, while mover still reaches x = 1.
    d.callbackTarget = target.Id();
    d.onComplete = [&] { ++calls; };
    s.Tweens().Start(mover, d);
    s.Destroy(&target);
    for (int k = 0; k < 20; ++k) s.Step(kDt);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(mover.Position().x, 1.0f);  // the movement itself still ran
}

}  // namespace
}  // namespace hx
