#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

// Records the steps the scene calls, in order, into a shared journal.
class Probe : public Component {
  public:
    explicit Probe(std::vector<std::string>* journal, std::string tag)
        : log(journal), id(std::move(tag)) {}
    void Awake() override { log->push_back(id + ".Awake"); }
    void Start() override { log->push_back(id + ".Start"); }
    void Update(float) override { log->push_back(id + ".Update"); }
    void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
    std::vector<std::string>* log;
    std::string id;
};

TEST(Scene, CallsEachStepInOrderAndStartsNewComponentsOnTheNextFrame) {
    std::vector<std::string> log;
    Scene s;
    GameObject& a = s.CreateObject("a");
    a.AddComponent<Probe>(&log, "a");
    s.AwakeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake"}));
    s.Step(0.1f);
    // Made during a frame: woken at once, started and updated from the next frame on.
    Template t{"b", [&log](GameObject& o) { o.AddComponent<Probe>(&log, "b"); }};
    s.Instantiate(t, nullptr, {});
    s.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "b.Awake", "b.Start",
                                             "a.Update", "b.Update"}));
}

TEST(Scene, DestructionIsDeferredButTheHandleDiesAtOnce) {
    std::vector<std::string> log;
    Scene s;
    GameObject& parent = s.CreateObject("p");
    GameObject& child = s.CreateObject("c", &parent);
    child.AddComponent<Probe>(&log, "c");
    s.AwakeAll();
    ObjectId pid = parent.Id();
    ObjectId cid = child.Id();
    bool sawDeadDuringStep = false;
    s.Timers().Invoke({}, "kill", 0.0, [&] {
        s.Destroy(&parent);
        sawDeadDuringStep = !s.Alive(pid) && !s.Alive(cid);
        log.push_back("after Destroy");
    });
    s.Step(0.1f);
    EXPECT_TRUE(sawDeadDuringStep);
    // OnDestroy comes at the end of the step, after the caller went on.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "after Destroy");
    EXPECT_EQ(log.back(), "c.OnDestroy");
    // A reused slot does not bring the old handle back to life.
    GameObject& fresh = s.CreateObject("fresh");
    EXPECT_FALSE(s.Alive(pid));
    EXPECT_FALSE(s.Alive(cid));
    EXPECT_TRUE(s.Alive(fresh.Id()));
}

TEST(Scene, NoCallbackReachesADestroyedObject) {
    Scene s;
    GameObject& a = s.CreateObject("a");
    GameObject& b = s.CreateObject("b");
    s.AwakeAll();
    int bCalls = 0;
    int aDone = 0;
    // Both tweens end in the same frame; a's completion destroys b, whose
    // completion must then not run. a destroys itself too, inside its own callback.
    TweenDesc da;
    da.kind = TweenKind::MoveTo;
    da.target = {1, 0, 0};
    da.time = 0.05f;
    da.onComplete = [&] {
        ++aDone;
        s.Destroy(&b);
        s.Destroy(&a);
    };
    s.Tweens().Start(a, da);
    TweenDesc db = da;
    db.onComplete = [&] { ++bCalls; };
    db.onUpdate = [&](float) { ++bCalls; };
    s.Tweens().Start(b, db);
    s.Timers().Invoke(b.Id(), "late", 1.0, [&] { ++bCalls; });
    s.Routines().Start(b.Id(), [&](float) {
        ++bCalls;
        return false;
    });
    s.Step(0.1f);  // the routine runs once before the tweens end
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(bCalls, 1);
    for (int k = 0; k < 120; ++k) s.Step(0.1f);
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(s.Tweens().Count(), 0u);
    EXPECT_EQ(s.Timers().Count(), 0u);
}

TEST(Scene, ReparentingKeepsTheWorldPositionAndScale) {
    Scene s;
    GameObject& p = s.CreateObject("p");
    p.localPosition = {2, 3, 0};
    p.localScale = {0.5f, 0.5f, 1};
    GameObject& o = s.CreateObject("o");
    o.localPosition = {4, 4, 0};
    o.SetParent(&p, true);
    EXPECT_FLOAT_EQ(o.Position().x, 4.0f);
    EXPECT_FLOAT_EQ(o.Position().y, 4.0f);
    EXPECT_FLOAT_EQ(o.localPosition.x, 4.0f);  // (4 - 2) / 0.5
    EXPECT_FLOAT_EQ(o.LossyScale().x, 1.0f);
    p.localPosition = {0, 0, 0};
    EXPECT_FLOAT_EQ(o.Position().x, 2.0f);
}

TEST(Scene, TeardownRunsEveryOnDestroyWhileAllObjectsStillExist) {
    std::vector<std::string> log;
    bool otherAlive = false;
    {
        Scene s;
        GameObject& a = s.CreateObject("a");
        GameObject& b = s.CreateObject("b");
        struct Saver : Component {
            GameObject* other = nullptr;
            bool* seen = nullptr;
            void OnDestroy() override {
                *seen = other->Components().size() == 1 && other->name == "b";
            }
        };
        auto& saver = a.AddComponent<Saver>();
        saver.other = &b;
        saver.seen = &otherAlive;
        b.AddComponent<Probe>(&log, "b");
        s.AwakeAll();
    }
    EXPECT_TRUE(otherAlive);
    EXPECT_EQ(log.back(), "b.OnDestroy");
}

// A control parked beside the screen (a panel slid away) is out of reach: a
// release at a point off the screen clicks nothing, one on the screen does.
TEST(Scene, ButtonsAnswerOnlyReleasesOnTheScreen) {
    Scene s;
    s.SetScreenSize({100.0f, 200.0f});
    GameObject& camObj = s.CreateObject("cam");
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 10.0f;  // 10 units across, 20 up
    s.SetMainCamera(&cam);
    int clicks = 0;
    auto button = [&](const char* name, Vec3 at) {
        GameObject& o = s.CreateObject(name);
        o.SetPosition(at);
        o.AddComponent<Button>().onClick.push_back([&clicks] { ++clicks; });
    };
    button("beside", {-8.0f, 0.0f, 0.0f});
    button("inside", {2.0f, 0.0f, 0.0f});
    s.AwakeAll();
    auto release = [&](Vec3 world) {
        s.Input().pointer = cam.WorldToScreen(world);
        s.Input().pointerUp = true;
        s.Step(0.1f);
    };
    release({-8.0f, 0.0f, 0.0f});
    EXPECT_EQ(clicks, 0) << "a control off the screen took the release";
    release({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hx
