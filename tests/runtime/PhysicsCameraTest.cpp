/*
 * Checks collider queries and exit notices, the conversion between screen and world, and the
 * seeded random numbers. The physics tests build a Scene, hang colliders on its objects and call
 * AwakeAll before asking anything, since waking registers the colliders. An exit is found by
 * comparing a step's overlaps with those of the step before, so shapes must be stepped while
 * touching before they are pulled apart. Hand-made cases pin the notices down through NoticeLog; a
 * long random walk then holds the same log against WholeComparison, which has to step in time with
 * the scene's physics.
 */
#include "rules/Random.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Scene.h"
#include "view/FixedWidthCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    // The hexagon's right corner is at x = 5 + 1 = 6, so 5.9 lies just inside. No step has run:
    // the query has to go by the objects' present state, as the later changes to enabled and
    // localScale also require.
    EXPECT_EQ(s.Physics().OverlapPoint({5.9f, 0.0f}), &c);
    // Seen from the hexagon this is (0.9, 0.7), within its bounding box, but at that height the
    // slanted edge is already at x = 1 - 0.5 * 0.7 / 0.8 = 0.5625. A query by bounds alone would
    // wrongly hit.
    EXPECT_EQ(s.Physics().OverlapPoint({5.9f, 0.7f}), nullptr);  // outside the corner
    EXPECT_EQ(s.Physics().OverlapPoint({0.3f, 0.3f}), &d);
    d.enabled = false;
    EXPECT_EQ(s.Physics().OverlapPoint({0.3f, 0.3f}), nullptr);
    hex.localScale = {2, 2, 1};
    // Doubled, the corner reaches 5 + 2 = 7. At the old size 6.9 would have missed.
    EXPECT_EQ(s.Physics().OverlapPoint({6.9f, 0.0f}), &c);
}

TEST(Physics, ATriggerLeavingAColliderNotifiesBothSides) {
    struct Exits : Component {
        // A set drops order and repeats, so this test shows who was told, not how often; the next
        // one counts.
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
    // Lets the scene note that the two overlap. Without this step there would be no earlier
    // contact for the exit to end.
    s.Step(0.1f);
    EXPECT_TRUE(blockExits.seen.empty());
    // The centres are now 5 apart and the radii add up to 1.4.
    block.localPosition = {5, 0, 0};
    s.Step(0.1f);
    EXPECT_EQ(blockExits.seen, std::set<std::string>{"cell"});
    EXPECT_EQ(cellExits.seen, std::set<std::string>{"block"});
}

// Every exit notice an object receives, in order, as "receiver<other".
struct NoticeLog : Component {
    // Borrowed, and used unchecked by the handler: set it before a step that can report an exit,
    // and keep the vector alive as long as notices can come.
    std::vector<std::string>* log = nullptr;
    void OnTriggerExit2D(Collider2D& other) override {
        log->push_back(gameObject().name + "<" + other.gameObject().name);
    }
};

// A cell (plain collider) under a board object and a travelling block
// (trigger) under a carrier, overlapping; each case changes one thing.
TEST(Physics, EveryWayOfComingApartIsNoticedOnceAndSwitchingOffIsQuiet) {
    // References to the live objects of one run, so that a case written before the scene exists
    // can still change it.
    struct Parts {
        Scene& s;
        GameObject& board;
        GameObject& cell;
        GameObject& carrier;
        GameObject& block;
    };
    struct Case {
        const char* what;
        std::function<void(Parts&)> change;
        std::vector<std::string> notices;
    };
    // The trigger hears first, then the collider it left; the log is compared in this order.
    const std::vector<std::string> both = {"block<cell", "cell<block"};
    auto radius = [](GameObject& o) -> float& { return o.GetComponent<Collider2D>()->radius; };
    auto enabled = [](GameObject& o) -> bool& { return o.GetComponent<Collider2D>()->enabled; };
    // All cases start from the same contact: the cell's right corner is at x = 10 + 1 = 11, and
    // the block, centred at 9 + 2.2 = 11.2 with radius 0.45, reaches left to 10.75. A collider
    // switched off or hidden under a trigger counts as left, while a trigger switched off, or a
    // cell destroyed, ends the contact without a word.
    const std::vector<Case> cases = {
        {"nothing changes", [](Parts&) {}, {}},
        {"the block moves away",
         [](Parts& p) {
             // The centre goes to 9 + 3 = 12, so the block reaches left to 11.55, past the corner
             // at 11.
             p.block.localPosition = {3, 0, 0};
         },
         both},
        {"the cell's parent moves away",
         [](Parts& p) {
             p.board.localPosition = {0, 4, 0};
         },
         both},
        {"the block's parent moves away",
         [](Parts& p) {
             p.carrier.localPosition = {-4, 0, 0};
         },
         both},
        {"the block's parent turns it away", [](Parts& p) { p.carrier.localEuler.z = 180; }, both},
        {"the cell's parent shrinks it away",
         [](Parts& p) {
             // The cell sits at the board's origin, so it stays at (10, 10) while its corner draws
             // in to 10.1, short of the block's edge at 10.75.
             p.board.localScale = {0.1f, 0.1f, 1};
         },
         both},
        {"the block shrinks", [&](Parts& p) { radius(p.block) = 0.05f; }, both},
        {"the cell is switched off", [&](Parts& p) { enabled(p.cell) = false; }, both},
        {"the cell's parent is hidden", [](Parts& p) { p.board.SetActive(false); }, both},
        {"the block is switched off", [&](Parts& p) { enabled(p.block) = false; }, {}},
        {"the block's parent is hidden", [](Parts& p) { p.carrier.SetActive(false); }, {}},
        {"the cell is destroyed", [](Parts& p) { p.s.Destroy(&p.cell); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        Scene s;
        GameObject& board = s.CreateObject("board");
        board.localPosition = {10, 10, 0};
        GameObject& cell = s.CreateObject("cell", &board);
        auto& hex = cell.AddComponent<Collider2D>();
        hex.shape = Collider2D::Shape::Polygon;
        hex.polygon = {{1, 0},  {0.5f, 0.875f},   {-0.5f, 0.875f},
                       {-1, 0}, {-0.5f, -0.875f}, {0.5f, -0.875f}};
        cell.AddComponent<NoticeLog>().log = &log;
        GameObject& carrier = s.CreateObject("carrier");
        carrier.localPosition = {9, 10, 0};
        GameObject& block = s.CreateObject("block", &carrier);
        block.localPosition = {2.2f, 0, 0};  // over the cell's right corner
        auto& trig = block.AddComponent<Collider2D>();
        trig.radius = 0.45f;
        trig.isTrigger = true;
        block.AddComponent<NoticeLog>().log = &log;
        s.AwakeAll();
        s.Step(0.1f);
        ASSERT_TRUE(log.empty());
        Parts parts{s, board, cell, carrier, block};
        c.change(parts);
        s.Step(0.1f);
        // The second step must add nothing: a contact that has ended is forgotten once reported.
        s.Step(0.1f);
        EXPECT_EQ(log, c.notices);
    }
}

// The notices of a step, worked out the plain way: every usable trigger
// against every usable collider, triggers in creation order, partners by
// address; a trigger that is not usable forgets quietly.
class WholeComparison {
  public:
    void Add(Collider2D* c) { order_.push_back(c); }
    // Takes the collider out both as a trigger with partners and as a partner of others. Needed
    // whenever its object is destroyed, because Step follows the stored pointers.
    void Remove(Collider2D* c) {
        std::erase(order_, c);
        touching_.erase(c);
        for (auto& [t, set] : touching_) set.erase(c);
    }
    std::vector<std::string> Step() {
        std::vector<std::string> out;
        for (Collider2D* t : order_) {
            // Skipping leaves the set in touching_ as it was. A trigger made plain, moved off and
            // made a trigger again therefore still reports the partners it had before.
            if (!t->isTrigger) continue;
            std::set<Collider2D*> now;
            if (t->Usable()) {
                for (Collider2D* o : order_) {
                    // Partners may be triggers too. Two overlapping triggers each hold the other,
                    // so their parting gives four lines, two from each one's turn.
                    if (o != t && o->Usable() && t->Overlaps(*o)) now.insert(o);
                }
            }
            // A trigger met for the first time gets an empty set here and so has nothing to leave.
            auto& before = touching_[t];
            for (Collider2D* o : before) {
                // An unusable partner is missing from now and counts as left. An unusable trigger
                // has an empty now as well, so it must be tested itself to stay quiet.
                if (t->Usable() && now.count(o) == 0) {
                    const std::string tn = t->gameObject().name;
                    const std::string on = o->gameObject().name;
                    out.push_back(tn + "<" + on);
                    out.push_back(on + "<" + tn);
                }
            }
            before = std::move(now);
        }
        return out;
    }

  private:
    std::vector<Collider2D*> order_;
    std::map<Collider2D*, std::set<Collider2D*>> touching_;
};

// Groups of colliders under moving, turning, scaling and hiding parents;
// colliders switched on and off, reshaped, made triggers, destroyed and
// created, now and then thrown far away or grown over half the field.
TEST(Physics, ExitNoticesMatchTheWholeComparisonThroughRandomChanges) {
    // The seed is fixed, so a failing step comes back on the next run with the same standard
    // library; the distributions may draw other numbers under another.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    Scene s;
    std::vector<std::string> log;
    WholeComparison ref;
    std::vector<GameObject*> parents;
    std::vector<GameObject*> items;
    int made = 0;
    auto make = [&](GameObject* parent) {
        GameObject& o = s.CreateObject("c" + std::to_string(made++), parent);
        o.localPosition = {range(-5, 5), range(-5, 5), 0};
        auto& c = o.AddComponent<Collider2D>();
        // Half the colliders are circles, a fifth boxes, a quarter hexagons and about one in
        // twenty a polygon shrunk to a point.
        const float kind = unit(rng);
        if (kind < 0.5f) {
            c.radius = range(0.2f, 1.5f);
        } else if (kind < 0.7f) {
            c.shape = Collider2D::Shape::Box;
            c.halfSize = {range(0.2f, 1.0f), range(0.2f, 1.0f)};
        } else if (kind < 0.95f) {
            c.shape = Collider2D::Shape::Polygon;
            const float r = range(0.3f, 1.2f);
            for (int k = 0; k < 6; ++k) {
                // Sixty degrees in radians, so six corners go once round; the y values are then
                // flattened by 0.875.
                const float a = 1.0471976f * static_cast<float>(k);
                c.polygon.push_back({std::cos(a) * r, std::sin(a) * r * 0.875f});
            }
        } else {
            // Corners on one point: every point passes its inside test.
            c.shape = Collider2D::Shape::Polygon;
            c.polygon = {{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}};
        }
        c.offset = {range(-0.3f, 0.3f), range(-0.3f, 0.3f)};
        c.isTrigger = unit(rng) < 0.4f;
        o.AddComponent<NoticeLog>().log = &log;
        s.AwakeAll();  // registers now, so creation order is known
        // Must follow the order in which the scene registers colliders, as both sides report
        // triggers in that order.
        ref.Add(&c);
        items.push_back(&o);
    };
    for (int g = 0; g < 4; ++g) {
        GameObject& p = s.CreateObject("p" + std::to_string(g));
        p.localPosition = {range(-3, 3), range(-3, 3), 0};
        parents.push_back(&p);
    }
    for (int k = 0; k < 36; ++k) {
        // Every third item has no parent, 12 of the 36; the other 24 fall six to each of the four
        // parents.
        make(k % 3 == 0 ? nullptr : parents[static_cast<std::size_t>(k % 4)]);
    }

    int notices = 0;
    for (int step = 0; step < 1000; ++step) {
        auto pick = [&](std::vector<GameObject*>& v) -> GameObject& {
            // The list must not be empty, or size() - 1 would wrap round. Parents are never
            // destroyed, and items are destroyed only while more than 20 are left.
            return *v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
        };
        for (int m = 0; m < 4; ++m) {
            GameObject& o = pick(items);
            auto& c = *o.GetComponent<Collider2D>();
            const float what = unit(rng);
            if (what < 0.5f) {
                o.localPosition = o.localPosition + Vec3{range(-0.6f, 0.6f), range(-0.6f, 0.6f), 0};
            } else if (what < 0.6f) {
                c.enabled = !c.enabled;
            } else if (what < 0.65f) {
                c.isTrigger = !c.isTrigger;
            } else if (what < 0.72f) {
                c.radius = range(0.1f, 1.5f);
            } else if (what < 0.74f) {
                c.radius = 30.0f;  // more bins than one collider may take
            } else if (what < 0.76f) {
                o.localPosition = {1e9f, 0, 0};  // beyond every bin
            } else if (what < 0.8f) {
                o.localPosition = {range(-5, 5), range(-5, 5), 0};
            } else if (what < 0.83f && items.size() > 20) {
                // The reference forgets the collider while its pointer still means something, and
                // the item leaves the list so that pick cannot return it. With 20 items or fewer
                // this roll falls through to the next branch and creates one instead.
                ref.Remove(&c);
                std::erase(items, &o);
                s.Destroy(&o);
            } else if (what < 0.86f) {
                make(unit(rng) < 0.5f ? nullptr : &pick(parents));
            }
        }
        GameObject& p = pick(parents);
        const float what = unit(rng);
        if (what < 0.4f) {
            p.localPosition = p.localPosition + Vec3{range(-0.5f, 0.5f), range(-0.5f, 0.5f), 0};
        } else if (what < 0.5f) {
            p.localEuler.z += range(-40, 40);
        } else if (what < 0.6f) {
            const float k = range(0.5f, 1.5f);
            // Set afresh rather than multiplied, so the scale stays between 0.5 and 1.5 however
            // long the walk.
            p.localScale = {k, k, 1};
        } else if (what < 0.65f) {
            p.SetActive(!p.ActiveSelf());
        }

        const std::vector<std::string> want = ref.Step();
        log.clear();
        // Each side steps once per round on the same unchanged state. An extra step on either
        // would shift its memory of contacts and the logs would part.
        s.Physics().Step();
        ASSERT_EQ(log, want) << "step " << step;
        notices += static_cast<int>(want.size());
    }
    // Each parting logs two lines, so this asks for at least 251 of them.
    EXPECT_GT(notices, 500);  // the walk must really come apart often
}

TEST(Camera, ScreenAndWorldConvertBothWays) {
    Scene s;
    s.SetScreenSize({1000, 2000});
    GameObject& o = s.CreateObject("cam");
    o.localPosition = {-1.7f, 2.0f, -10.0f};
    auto& cam = o.AddComponent<Camera>();
    cam.orthographicSize = 10.0f;  // 20 high, 10 wide
    // Pixel 750 of 1000 is a quarter of the width right of the middle, 0.25 * 10 = 2.5 units;
    // pixel 1000 of 2000 is the middle, the camera's own y.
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
    // The expected size is half the width times height over width: 5.4 * 1080 / 1920 = 3.0375, and
    // 5.4 * 2400 / 1080 = 12.
    for (Case c : {Case{1920, 1080, 3.0375f}, Case{1080, 2400, 12.0f}, Case{450, 975, 11.7f}}) {
        Scene s;
        s.SetScreenSize({c.w, c.h});
        GameObject& o = s.CreateObject("cam");
        auto& cam = o.AddComponent<Camera>();
        o.AddComponent<FixedWidthCamera>();
        // The size must be right once waking is done, without a step, so the screen size is set
        // beforehand.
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
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    Random c(43);
    int same = 0;
    for (int k = 0; k < 100; ++k) same += a.Range(0, 1000) == c.Range(0, 1000);
    // Unrelated streams would agree about once in 1000 draws, so ten matches in 100 leaves ample
    // room for chance.
    EXPECT_LT(same, 10);
}

}  // namespace
}  // namespace hx
