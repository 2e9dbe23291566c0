// The scene's own lists through many comings and goings: the order of starts,
// updates, objects, buttons and colliders, and what a destroyed object still
// gets (nothing), whatever order things are enabled, woken and destroyed in.
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace hx {
namespace {

class Probe : public Component {
  public:
    Probe(std::vector<std::string>* journal, std::string tag) : log(journal), id(std::move(tag)) {}
    void Start() override { log->push_back(id + ".Start"); }
    void Update(float) override { log->push_back(id + ".Update"); }
    void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
    std::vector<std::string>* log;
    std::string id;
};

// Starts, but keeps the empty Update of every component.
class StartOnly : public Component {
  public:
    explicit StartOnly(int* starts) : count(starts) {}
    void Start() override { ++*count; }
    int* count;
};

// The steps one frame logged.
std::vector<std::string> Frame(Scene& s, std::vector<std::string>& log) {
    log.clear();
    s.Step(0.1f);
    return log;
}

using Lines = std::vector<std::string>;

TEST(SceneLists, UpdatesGoInWakingOrderWhateverOrderTheComponentsStartIn) {
    std::vector<std::string> log;
    Scene s;
    GameObject& a = s.CreateObject("a");
    a.AddComponent<Probe>(&log, "a");
    GameObject& b = s.CreateObject("b");
    auto& pb = b.AddComponent<Probe>(&log, "b");
    pb.enabled = false;
    GameObject& c = s.CreateObject("c");
    c.AddComponent<Probe>(&log, "c");
    GameObject& d = s.CreateObject("d");
    auto& pd = d.AddComponent<Probe>(&log, "d");
    pd.enabled = false;
    GameObject& e = s.CreateObject("e");
    e.AddComponent<Probe>(&log, "e");
    e.SetActive(false);
    int starts = 0;
    s.CreateObject("quiet").AddComponent<StartOnly>(&starts);
    s.AwakeAll();

    EXPECT_EQ(Frame(s, log), (Lines{"a.Start", "c.Start", "a.Update", "c.Update"}));
    pd.enabled = true;
    EXPECT_EQ(Frame(s, log), (Lines{"d.Start", "a.Update", "c.Update", "d.Update"}));
    pb.enabled = true;
    e.SetActive(true);
    EXPECT_EQ(Frame(s, log), (Lines{"b.Start", "e.Start", "a.Update", "b.Update", "c.Update",
                                    "d.Update", "e.Update"}));
    // Switched off and on again: skipped meanwhile, back in its place, not started twice.
    pb.enabled = false;
    EXPECT_EQ(Frame(s, log), (Lines{"a.Update", "c.Update", "d.Update", "e.Update"}));
    pb.enabled = true;
    s.Destroy(&c);
    EXPECT_EQ(Frame(s, log), (Lines{"a.Update", "b.Update", "d.Update", "e.Update"}));
    // Woken after all the others, by a frame's own work: last.
    s.Timers().Invoke({}, "late", 0.0, [&] {
        Template t{"f", [&log](GameObject& o) { o.AddComponent<Probe>(&log, "f"); }};
        s.Instantiate(t, nullptr, {});
    });
    Frame(s, log);
    EXPECT_EQ(Frame(s, log),
              (Lines{"f.Start", "a.Update", "b.Update", "d.Update", "e.Update", "f.Update"}));
    EXPECT_EQ(starts, 1);
}

// Objects destroyed one at a time outside a step (as a board is cleared),
// with timers, tweens, routines and buttons of their own, then new objects
// in their slots: nothing of the old ones is ever called again, the rest keep
// their order, and handles tell old from new.
TEST(SceneLists, ObjectsDestroyedOneByOneTakeEverythingOfTheirsAlong) {
    std::vector<std::string> log;
    Scene s;
    s.SetScreenSize({100.0f, 100.0f});
    GameObject& camObj = s.CreateObject("cam");
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 100.0f;
    s.SetMainCamera(&cam);
    constexpr int kCount = 300;
    std::vector<GameObject*> objs;
    std::vector<ObjectId> ids;
    std::vector<int> calls(kCount, 0);
    std::vector<int> clicks(kCount, 0);
    for (int i = 0; i < kCount; ++i) {
        GameObject& o = s.CreateObject("o" + std::to_string(i));
        o.AddComponent<Probe>(&log, std::to_string(i));
        // Every button at the same place: the last one woken takes a release.
        o.AddComponent<Button>().onClick.push_back([&clicks, i] { ++clicks[i]; });
        objs.push_back(&o);
        ids.push_back(o.Id());
    }
    s.AwakeAll();
    for (int i = 0; i < kCount; ++i) {
        s.Timers().Invoke(ids[i], "t", 0.5, [&calls, i] { ++calls[i]; });
        s.Routines().Start(ids[i], [&calls, i](float) {
            ++calls[i];
            return true;
        });
        TweenDesc d;
        d.kind = TweenKind::Value;
        d.time = 0.5f;
        d.onComplete = [&calls, i] { ++calls[i]; };
        s.Tweens().Start(*objs[i], d);
    }
    auto kept = [](int i) { return i % 14 == 10; };
    log.clear();
    for (int i = kCount - 1; i >= 0; i -= 2) s.Destroy(objs[i]);
    for (int i = kCount - 2; i >= 0; i -= 2) {
        if (!kept(i)) s.Destroy(objs[i]);
    }
    for (int i = 0; i < kCount; ++i) {
        if (kept(i)) continue;
        EXPECT_FALSE(s.Alive(ids[i]));
        EXPECT_EQ(std::count(log.begin(), log.end(), std::to_string(i) + ".OnDestroy"), 1) << i;
    }
    GameObject& fresh = s.CreateObject("fresh");
    fresh.AddComponent<Probe>(&log, "fresh");
    s.AwakeAll();

    std::vector<std::string> names;
    s.ForEachObject([&](GameObject& o) { names.push_back(o.name); });
    std::vector<std::string> expected{"cam"};
    Lines updates;
    for (int i = 0; i < kCount; ++i) {
        if (!kept(i)) continue;
        expected.push_back("o" + std::to_string(i));
        updates.push_back(std::to_string(i) + ".Update");
    }
    expected.push_back("fresh");
    EXPECT_EQ(names, expected);

    for (int k = 0; k < 10; ++k) s.Step(0.1f);
    log.clear();
    s.Input().pointer = cam.WorldToScreen({0.0f, 0.0f, 0.0f});
    s.Input().pointerUp = true;
    s.Step(0.1f);
    updates.push_back("fresh.Update");
    EXPECT_EQ(log, updates);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(calls[i], kept(i) ? 3 : 0) << i;
        EXPECT_EQ(clicks[i], i == 290 ? 1 : 0) << i;  // the last one kept
    }
    EXPECT_EQ(s.Timers().Count(), 0u);
    EXPECT_EQ(s.Tweens().Count(), 0u);
}

// Colliders that go leave the point query its creation order: the first one
// left wins, and new ones come after all the old.
TEST(SceneLists, PointQueriesKeepCreationOrderAsCollidersGo) {
    Scene s;
    constexpr int kCount = 200;
    std::vector<GameObject*> objs;
    for (int i = 0; i < kCount; ++i) {
        GameObject& o = s.CreateObject("c" + std::to_string(i));
        o.AddComponent<Collider2D>().radius = 1.0f;
        objs.push_back(&o);
    }
    s.AwakeAll();
    std::vector<int> left;
    for (int i = 0; i < kCount; ++i) left.push_back(i);
    auto expectOrder = [&](const std::vector<int>& order) {
        auto hits = s.Physics().OverlapPointAll({0.0f, 0.0f}, 3);
        ASSERT_EQ(hits.size(), std::min<std::size_t>(3, order.size()));
        for (std::size_t k = 0; k < hits.size(); ++k) {
            EXPECT_EQ(&hits[k]->gameObject(), objs[static_cast<std::size_t>(order[k])]);
        }
    };
    // Out of order, so that holes open before and after the first one left.
    std::uint32_t x = 12345;
    while (left.size() > 5) {
        x = x * 1103515245u + 12345u;
        const std::size_t k = (x >> 8) % left.size();
        s.Destroy(objs[static_cast<std::size_t>(left[k])]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        expectOrder(left);
    }
    GameObject& late = s.CreateObject("late");
    late.AddComponent<Collider2D>().radius = 1.0f;
    s.AwakeAll();
    objs.push_back(&late);
    left.push_back(kCount);
    for (std::size_t k = 0; k < 5; ++k) {
        s.Destroy(objs[static_cast<std::size_t>(left.front())]);
        left.erase(left.begin());
        expectOrder(left);
    }
    EXPECT_EQ(s.Physics().OverlapPoint({0.0f, 0.0f}), late.GetComponent<Collider2D>());
}

// A picture, a text, an image or a line only holds state: woken, it leaves
// the scene at rest.
TEST(SceneLists, ComponentsThatHoldStateOnlyWaitForNoStart) {
    Scene s;
    GameObject& o = s.CreateObject("o");
    o.AddComponent<SpriteRenderer>();
    o.AddComponent<TextRenderer>();
    o.AddComponent<Image>();
    o.AddComponent<LineRenderer>();
    s.AwakeAll();
    EXPECT_TRUE(s.Resting());
    int starts = 0;
    o.AddComponent<StartOnly>(&starts);
    EXPECT_FALSE(s.Resting()) << "a component with a Start of its own";
    s.Step(0.1f);
    EXPECT_TRUE(s.Resting());
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace hx
