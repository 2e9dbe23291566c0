#include <gtest/gtest.h>

#include <set>

#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Random.h"
#include "runtime/Scene.h"
#include "view/FixedWidthCamera.h"

namespace hx {
namespace {

TEST(Physics, PointQueryFindsTheShapeUnderThePoint) {
    Scene s;
    GameObject& hex = s.CreateObject("hex");
    hex.localPosition = {5, 0, 0};
    auto& c = hex.AddComponent<Collider2D>();
    c.shape = Collider2D::Shape::Polygon;
    c.polygon = {{1, 0}, {0.5f, 0.8f}, {-0.5f, 0.8f}, {-1, 0}, {-0.5f, -0.8f}, {0.5f, -0.8f}};
    GameObject& dot = s.CreateObject("dot");
    auto& d = dot.AddComponent<Collider2D>();
    d.radius = 0.5f;
    s.AwakeAll();
    EXPECT_EQ(s.Physics().OverlapPoint({5.9f, 0.0f}), &c);
    EXPECT_EQ(s.Physics().OverlapPoint({5.9f, 0.7f}), nullptr);  // outside the corner
    EXPECT_EQ(s.Physics().OverlapPoint({0.3f, 0.3f}), &d);
    d.enabled = false;
    EXPECT_EQ(s.Physics().OverlapPoint({0.3f, 0.3f}), nullptr);
    hex.localScale = {2, 2, 1};
    EXPECT_EQ(s.Physics().OverlapPoint({6.9f, 0.0f}), &c);
}

TEST(Physics, ATriggerLeavingAColliderNotifiesBothSides) {
    struct Exits : Component {
        std::set<std::string> seen;
        void OnTriggerExit2D(Collider2D& other) override { seen.insert(other.gameObject().name); }
    };
    Scene s;
    GameObject& cell = s.CreateObject("cell");
    cell.AddComponent<Collider2D>().radius = 1.0f;
    auto& cellExits = cell.AddComponent<Exits>();
    GameObject& block = s.CreateObject("block");
    auto& trig = block.AddComponent<Collider2D>();
    trig.radius = 0.4f;
    trig.isTrigger = true;
    auto& blockExits = block.AddComponent<Exits>();
    s.AwakeAll();
    s.Step(0.1f);
    EXPECT_TRUE(blockExits.seen.empty());
    block.localPosition = {5, 0, 0};
    s.Step(0.1f);
    EXPECT_EQ(blockExits.seen, std::set<std::string>{"cell"});
    EXPECT_EQ(cellExits.seen, std::set<std::string>{"block"});
}

TEST(Camera, ScreenAndWorldConvertBothWays) {
    Scene s;
    s.SetScreenSize({1000, 2000});
    GameObject& o = s.CreateObject("cam");
    o.localPosition = {-1.7f, 2.0f, -10.0f};
    auto& cam = o.AddComponent<Camera>();
    cam.orthographicSize = 10.0f;  // 20 high, 10 wide
    Vec3 w = cam.ScreenToWorld({750, 1000});
    EXPECT_NEAR(w.x, -1.7f + 2.5f, 1e-5);
    EXPECT_NEAR(w.y, 2.0f, 1e-5);
    Vec2 px = cam.WorldToScreen({0.3f, -3.0f, 0.0f});
    Vec3 back = cam.ScreenToWorld(px);
    EXPECT_NEAR(back.x, 0.3f, 1e-4);
    EXPECT_NEAR(back.y, -3.0f, 1e-4);
}

TEST(FixedWidthCamera, EveryScreenShowsTheSameWorldWidth) {
    struct Case {
        float w, h, size;
    };
    for (Case c : {Case{1920, 1080, 3.0375f}, Case{1080, 2400, 12.0f}, Case{450, 975, 11.7f}}) {
        Scene s;
        s.SetScreenSize({c.w, c.h});
        GameObject& o = s.CreateObject("cam");
        auto& cam = o.AddComponent<Camera>();
        o.AddComponent<FixedWidthCamera>();
        s.AwakeAll();
        EXPECT_NEAR(cam.orthographicSize, c.size, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(cam.VisibleWidth(), 10.8f, 1e-4);
    }
}

TEST(Random, RangesAreHalfOpenAndSeedsRepeat) {
    Random a(42);
    Random b(42);
    std::set<int> seen;
    for (int k = 0; k < 2000; ++k) {
        int v = a.Range(3, 6);
        ASSERT_EQ(v, b.Range(3, 6));
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(a.Range(5, 5), 5);
    Random c(43);
    int same = 0;
    for (int k = 0; k < 100; ++k) same += a.Range(0, 1000) == c.Range(0, 1000);
    EXPECT_LT(same, 10);
}

}  // namespace
}  // namespace hx
