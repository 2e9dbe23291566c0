// The paused screen: the board keeps still under its dim, the panel comes in
// quickly in the middle of the view, only the panel answers taps, and a tap
// that a control takes reaches nothing under it.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "skills/GameController.h"
#include "tests/board/GameFixture.h"

#include <cmath>

namespace hx::test {
namespace {

class PauseScreen : public GameTest {
  protected:
    void StartOn(Vec2 screen) {
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        o.screen = screen;
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
        session->ClearBoard();
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Settle());
    }
    const ScreenParts& parts() { return session->refs().layout->parts; }
    ScreenRect Rect(const GameObject* o) {
        auto r = RectOnScreen(session->scene(), *o);
        EXPECT_TRUE(r.has_value()) << o->name;
        return r.value_or(ScreenRect{});
    }
    GameObject* Named(const std::string& n) {
        for (const NamedControl& c : session->refs().controls) {
            if (c.name == n) return c.objects.front();
        }
        ADD_FAILURE() << "no control " << n;
        return nullptr;
    }
    // The cell a tap on `world` would reach; -1 for none.
    int CellAt(const Vec3& world) {
        Collider2D* hit = session->scene().Physics().OverlapPoint({world.x, world.y});
        if (hit == nullptr || hit->gameObject().tag != "Grid") return -1;
        return hit->gameObject().GetComponent<BlockGrid>()->gridIdx;
    }
};

// The tap on resume over a block is the control's alone: the block under it
// is not selected as the panel goes, on the phone where it was seen and on
// others.
TEST_F(PauseScreen, TheResumeTapNeverReachesTheBlockUnderIt) {
    for (Vec2 screen : {Vec2{1170, 2532}, Vec2{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)));
        StartOn(screen);
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(1.5);
        // A point of the resume button over a cell.
        const GameObject* resume = Named("resume");
        const Button* button = resume->GetComponent<Button>();
        const Camera& cam = *session->scene().MainCamera();
        const Vec3 c = resume->Position(), k = resume->LossyScale();
        int under = -1;
        Vec3 at;
        for (int i = -4; i <= 4 && under < 0; ++i) {
            for (int j = -4; j <= 4 && under < 0; ++j) {
                const Vec3 p = c + Vec3{button->size.x * k.x * 0.11f * static_cast<float>(i),
                                        button->size.y * k.y * 0.11f * static_cast<float>(j), 0.0f};
                if (session->scene().ButtonAt(cam.WorldToScreen(p)) != button) continue;
                under = CellAt(p);
                at = p;
            }
        }
        ASSERT_GE(under, 0) << "resume lies over a cell";
        ASSERT_TRUE(session->Place(under, 3));
        session->TapWorld(at);
        EXPECT_FALSE(board().btnResume->ActiveSelf());
        session->RunSeconds(0.5);
        EXPECT_EQ(board().fromGrid, nullptr) << "resume selected cell " << under;
        // Once the panel is gone, a tap on the board works as ever.
        session->Tap(under);
        EXPECT_EQ(board().fromGrid, cell(under));
    }
}

// While paused, the foot of the screen under the dim takes no taps: neither
// the gem panel nor the level badge opens the gem dialog over the panel.
TEST_F(PauseScreen, UnderTheDimTheGemPanelAndTheBadgeTakeNoTaps) {
    StartOn({1080, 2340});
    GameController& gc = *skills().gameController;
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(0.5);
    ASSERT_NE(parts().gems, nullptr);
    ASSERT_NE(parts().badge, nullptr);
    for (GameObject* o : {parts().gems, parts().badge}) {
        session->TapWorld(o->Position());
        session->RunSeconds(0.3);
        EXPECT_FALSE(gc.dlgIAP->ActiveSelf()) << "a tap on " << o->name << " opened the dialog";
    }
    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(0.3);
    EXPECT_FALSE(gc.dlgIAP->ActiveSelf());
    EXPECT_TRUE(board().btnResume->ActiveSelf());
    EXPECT_TRUE(parts().panel->ActiveInHierarchy());
    // Resumed, the gem panel opens its dialog again.
    ASSERT_TRUE(session->Press("resume"));
    session->RunSeconds(0.5);
    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(0.3);
    EXPECT_TRUE(gc.dlgIAP->ActiveSelf());
}

// The board, the header and the foot keep their places while the panel is
// out; the panel settles in the middle of the view within a quarter of a
// second or so, barely overshooting, whole on every screen.
TEST_F(PauseScreen, TheBoardKeepsStillAndThePanelComesInQuickly) {
    for (Vec2 screen : {Vec2{1080, 2340}, Vec2{2048, 1536}, Vec2{720, 1280}, Vec2{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)));
        StartOn(screen);
        const Camera& cam = *session->scene().MainCamera();
        const Vec3 camAt = cam.gameObject().Position();
        std::vector<const GameObject*> still = {
            &cell(0)->gameObject(), &board().blockGrids.back()->gameObject(),
            parts().score,          parts().bestBlockCaption,
            parts().removal,        parts().swapScore};
        std::vector<ScreenRect> before;
        for (const GameObject* o : still) before.push_back(Rect(o));

        board().OnGamePause();
        const float show = board().panelPauseShow->Position().x;
        const float hide = board().panelPauseHide->Position().x;
        float furthest = -1e9f;
        int settledAt = -1;
        for (int f = 1; f <= 60; ++f) {
            session->Step();
            const float x = board().panelPause->Position().x;
            furthest = std::max(furthest, x);
            if (settledAt < 0 && std::fabs(x - show) < 1e-3f) settledAt = f;
        }
        EXPECT_GE(settledAt, 1);
        EXPECT_LE(settledAt, 20) << "the slide takes about a quarter of a second";
        EXPECT_LE(furthest - show, 0.05f * (show - hide)) << "it overshoots a little at most";

        const Vec3 camNow = cam.gameObject().Position();
        EXPECT_FLOAT_EQ(camNow.x, camAt.x) << "the camera keeps still";
        EXPECT_FLOAT_EQ(camNow.y, camAt.y);
        for (std::size_t k = 0; k < still.size(); ++k) {
            const ScreenRect r = Rect(still[k]);
            EXPECT_NEAR(r.x, before[k].x, 0.5f) << still[k]->name;
            EXPECT_NEAR(r.y, before[k].y, 0.5f) << still[k]->name;
        }
        const Vec2 view = session->scene().ScreenSize();
        const ScreenRect panel = Rect(parts().panel);
        EXPECT_TRUE(panel.Inside(view.x, view.y)) << "the panel is whole";
        EXPECT_NEAR(panel.x + panel.w * 0.5f, view.x * 0.5f, 2.0f) << "in the middle";
        EXPECT_GE(std::max(panel.w / view.x, panel.h / view.y), 0.6f) << "and large";
        EXPECT_TRUE(parts().mask->ActiveInHierarchy()) << "the board is dimmed";

        board().OnGameResume(false);
        session->RunSeconds(0.4);
        EXPECT_FALSE(Rect(parts().panel).Overlaps({0, 0, view.x, view.y})) << "gone again";
    }
}

// The sky swatches read apart at a glance, and the frame of the one in use
// stays inside its bar whichever it is.
TEST_F(PauseScreen, TheSkySwatchesDifferAndTheirFrameStaysInTheBar) {
    StartOn({1080, 2340});
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(0.5);
    const auto& swatches = parts().skySwatches;
    ASSERT_GE(swatches.size(), 2u);
    auto colour = [](const GameObject* o) { return o->GetComponent<SpriteRenderer>()->color; };
    for (std::size_t a = 0; a < swatches.size(); ++a) {
        for (std::size_t b = a + 1; b < swatches.size(); ++b) {
            const Color ca = colour(swatches[a]), cb = colour(swatches[b]);
            const float d =
                std::sqrt((ca.r - cb.r) * (ca.r - cb.r) + (ca.g - cb.g) * (ca.g - cb.g) +
                          (ca.b - cb.b) * (ca.b - cb.b)) *
                255.0f;
            EXPECT_GT(d, 60.0f) << "swatches " << a << " and " << b << " look alike";
        }
    }
    // The bar's own face, without what stands on it.
    const GameObject* sky = Named("sky");
    const Image* face = sky->GetComponent<Image>();
    const Camera& cam = *session->scene().MainCamera();
    const Vec3 c = sky->Position(), k = sky->LossyScale();
    const Vec2 a = cam.WorldToScreen({c.x - face->size.x * k.x * 0.5f, c.y, 0.0f});
    const Vec2 b = cam.WorldToScreen({c.x + face->size.x * k.x * 0.5f, c.y, 0.0f});
    const float h = session->scene().ScreenSize().y;
    const float halfPx = (b.x - a.x) * face->size.y / face->size.x * 0.5f;
    const ScreenRect bar{a.x, h - a.y - halfPx, b.x - a.x, 2.0f * halfPx};
    for (std::size_t k = 0; k < swatches.size(); ++k) {
        ASSERT_TRUE(session->Press("sky"));
        session->Step();
        const int in = board().curSkyColorIdx;
        const GameObject* ring = swatches[static_cast<std::size_t>(in)]->Children().front();
        ASSERT_TRUE(ring->GetComponent<SpriteRenderer>()->enabled) << "sky " << in;
        const ScreenRect r = Rect(ring);
        EXPECT_GE(r.x, bar.x);
        EXPECT_GE(r.y, bar.y);
        EXPECT_LE(r.x + r.w, bar.x + bar.w) << "sky " << in;
        EXPECT_LE(r.y + r.h, bar.y + bar.h) << "sky " << in;
    }
}

}  // namespace
}  // namespace hx::test
