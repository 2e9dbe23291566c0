// Every control a finger can press is at least 44 CSS pixels each way on
// phones, tablets and desktops, wherever the game shows it, and no two of
// them (nor a control and a cell) share a place.
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"

#include <cmath>

namespace hx::test {
namespace {

// A screen in pixels and its pixels to a CSS pixel (a page's device pixel
// ratio; 1 for a window of its own).
struct Device {
    const char* name;
    float w, h, ratio;
};

const Device kDevices[] = {
    {"390x844 page at 3x", 1170, 2532, 3},
    {"320x480 page at 2x", 640, 960, 2},
    {"320x480 page at 1x", 320, 480, 1},
    {"844x390 landscape page at 3x", 2532, 1170, 3},
    {"640x360 landscape page at 3x", 1920, 1080, 3},
    {"360x640 page at 3x", 1080, 1920, 3},
    {"412x915 page at 2.625x", 1082, 2402, 2.625f},
    {"768x1024 tablet page at 2x", 1536, 2048, 2},
    {"1280x800 page at 1x", 1280, 800, 1},
    {"phone window 1080x2400", 1080, 2400, 1},
    {"phone window 720x1280", 720, 1280, 1},
    {"phone window 360x640", 360, 640, 1},
    {"landscape phone window 2340x1080", 2340, 1080, 1},
    {"tablet window 2048x1536", 2048, 1536, 1},
    {"desktop window 1920x1080", 1920, 1080, 1},
    {"desktop window 1366x768", 1366, 768, 1},
};

struct Area {
    std::string what;
    ScreenRect rect;
};

class TouchTargets : public GameTest {
  protected:
    void Start(const Device& d) {
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        o.screen = {d.w, d.h};
        o.pixelRatio = d.ratio;
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
    }
    // Where a press on `o` lands: its button's area, in screen pixels from
    // the top left.
    std::optional<ScreenRect> HitArea(const GameObject& o) {
        const Scene& s = session->scene();
        const auto* b = o.GetComponent<Button>();
        if (b == nullptr || !Pressable(s, o)) return std::nullopt;
        const Vec3 k = o.LossyScale();
        const float ppu = session->refs().layout->PixelsPerUnit();
        const float w = b->size.x * std::fabs(k.x) * ppu, h = b->size.y * std::fabs(k.y) * ppu;
        const Vec2 c = s.MainCamera()->WorldToScreen(o.Position());
        return ScreenRect{c.x - w * 0.5f, s.ScreenSize().y - c.y - h * 0.5f, w, h};
    }
    // The pressable controls and the cells of the board the camera shows.
    std::vector<Area> Areas(std::vector<Area>& cells) {
        std::vector<Area> out;
        for (const NamedControl& c : session->refs().controls) {
            for (const GameObject* o : c.objects) {
                if (o == nullptr) continue;
                if (auto r = HitArea(*o)) {
                    out.push_back({c.name, *r});
                    break;
                }
            }
        }
        cells.clear();
        for (const BlockGrid* g : session->ShownBoard().blockGrids) {
            if (auto r = RectOnScreen(session->scene(), g->gameObject()))
                cells.push_back({"cell " + std::to_string(g->gridIdx), *r});
        }
        return out;
    }
    // `boardTakesTaps`: the cells answer too, so no control may cover one.
    void Check(const Device& d, const std::string& state, std::vector<std::string> expected,
               bool boardTakesTaps = false) {
        SCOPED_TRACE(state);
        std::vector<Area> cells;
        const std::vector<Area> controls = Areas(cells);
        const ScreenLayout::Rect safe = session->refs().layout->SafeArea();
        const float least = 44.0f * d.ratio;
        for (const std::string& name : expected) {
            EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                    [&](const Area& a) { return a.what == name; }))
                << name << " can be pressed";
        }
        for (std::size_t a = 0; a < controls.size(); ++a) {
            const ScreenRect& r = controls[a].rect;
            const std::string at = controls[a].what + " [" + std::to_string(r.x) + "," +
                                   std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                                   std::to_string(r.h) + "]";
            EXPECT_GE(std::min(r.w, r.h), least - 0.5f) << at << " is smaller than 44 CSS px";
            EXPECT_TRUE(r.x >= safe.x - 1.0f && r.y >= safe.y - 1.0f &&
                        r.x + r.w <= safe.x + safe.w + 1.0f && r.y + r.h <= safe.y + safe.h + 1.0f)
                << at << " leaves the safe area";
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                EXPECT_FALSE(controls[a].rect.Overlaps(controls[b].rect))
                    << at << " overlaps " << controls[b].what;
            }
            for (const Area& c : cells) {
                if (!boardTakesTaps) break;
                EXPECT_FALSE(r.Overlaps(c.rect)) << at << " covers " << c.what;
            }
        }
    }
};

// The header, the skills, the pause panel and its question, the game-over
// card, the gem dialog and the guided game, on every device.
TEST_F(TouchTargets, EveryControlIsAtLeast44CssPixelsAndApartFromTheOthers) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        Start(d);
        // A turn to take back, so that the undo button is lit.
        session->Tap(0);
        Check(d, "playing", {"pause", "undo", "remove", "gems", "help"}, true);
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(0.5);
        Check(d, "paused", {"resume", "newgame", "sound", "music", "mode", "sky"});
        ASSERT_TRUE(session->Press("newgame"));
        session->Step();
        Check(d, "asking", {"confirm", "cancel"});
        ASSERT_TRUE(session->Press("cancel"));
        ASSERT_TRUE(session->Press("resume"));
        session->RunSeconds(0.5);
        ASSERT_TRUE(session->Press("gems"));
        session->RunSeconds(0.6);
        Check(d, "gem dialog", {"gemsclose"});
        ASSERT_TRUE(session->Press("gemsclose"));
        session->RunSeconds(0.6);
        ASSERT_TRUE(session->Press("help"));
        session->RunSeconds(1.5);
        Check(d, "guided game", {"help"}, true);
        ASSERT_TRUE(session->Press("help"));
        session->RunSeconds(1.5);
        board().DoGameOverEnd();
        session->RunSeconds(4.0);
        Check(d, "over", {"again"});
    }
}

}  // namespace
}  // namespace hx::test
