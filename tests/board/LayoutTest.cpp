// The screen fits every shape: everything a player needs is inside the view
// and nothing covers anything else.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "skills/BadgeExchg.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "tutorial/HelpBoard.h"

#include <functional>

namespace hx::test {
namespace {

struct Size {
    float w, h;
};

const Size kScreens[] = {{720, 1280},  {1080, 1920}, {1080, 2340}, {1440, 3200},
                         {1536, 2048}, {2048, 1536}, {1280, 800},  {800, 600}};

class Layout : public GameTest {
  protected:
    void Start(Size size, int cols = 5, int rows = 8) {
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        o.scene.hNum = cols;
        o.scene.vNum = rows;
        o.screen = {size.w, size.h};
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
    }
    const ScreenParts& parts() { return session->refs().layout->parts; }
    ScreenRect Rect(const GameObject* o) {
        auto r = RectOnScreen(session->scene(), *o);
        EXPECT_TRUE(r.has_value());
        return r.value_or(ScreenRect{});
    }
    // Where the cells of a board are drawn, all of them.
    ScreenRect Cells(const std::vector<BlockGrid*>& cells) {
        ScreenRect all = Rect(&cells.front()->gameObject());
        for (const BlockGrid* g : cells) {
            ScreenRect r = Rect(&g->gameObject());
            const float x1 = std::max(all.x + all.w, r.x + r.w),
                        y1 = std::max(all.y + all.h, r.y + r.h);
            all.x = std::min(all.x, r.x);
            all.y = std::min(all.y, r.y);
            all.w = x1 - all.x;
            all.h = y1 - all.y;
        }
        return all;
    }
    ScreenRect Board() { return Cells(board().blockGrids); }
    // The things a player must always see, by name.
    std::vector<std::pair<std::string, ScreenRect>> Essentials() {
        const ScreenParts& p = parts();
        std::vector<std::pair<std::string, ScreenRect>> items = {
            {"board", Board()},
            {"preview", Rect(p.tray)},
            {"score", Rect(p.score)},
            {"best caption", Rect(p.bestCaption)},
            {"best score", Rect(p.bestScore)},
            {"best block", Rect(p.bestBlock)},
            {"pause", Rect(board().btnPause)},
            {"swap", Rect(p.swapScore)}};
        // The skills, once they draw something.
        for (auto [name, o] : {std::pair{"energy", p.energy}, std::pair{"poles", p.poles},
                               std::pair{"removal", p.removal}, std::pair{"badge", p.badge},
                               std::pair{"gems", p.gems}, std::pair{"version", p.version},
                               std::pair{"help", p.help}}) {
            if (o == nullptr) continue;
            if (auto r = RectOnScreen(session->scene(), *o)) items.emplace_back(name, *r);
        }
        return items;
    }
    void ExpectFits(const std::string& where) {
        const Vec2 view = session->scene().ScreenSize();
        auto items = Essentials();
        for (std::size_t a = 0; a < items.size(); ++a) {
            EXPECT_TRUE(items[a].second.Inside(view.x, view.y))
                << where << ": " << items[a].first << " is cut off";
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                EXPECT_FALSE(items[a].second.Overlaps(items[b].second))
                    << where << ": " << items[a].first << " overlaps " << items[b].first;
            }
        }
    }
};

TEST_F(Layout, EverythingShowsAndNothingOverlapsOnEveryScreen) {
    for (Size s : kScreens) {
        Start(s);
        const std::string where =
            std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
        ExpectFits(where);
        const Camera& cam = *session->scene().MainCamera();
        if (s.h / s.w >= ScreenLayout::kDesignHeight / ScreenLayout::kDesignWidth) {
            EXPECT_NEAR(cam.VisibleWidth(), ScreenLayout::kDesignWidth, 1e-3)
                << where << ": tall screens keep the width";
        } else {
            EXPECT_GE(cam.VisibleWidth(), ScreenLayout::kDesignWidth) << where;
        }
        EXPECT_EQ(session->refs().layout->Landscape(), s.w > s.h) << where;
    }
}

// The guided game, seen where the camera looks while it runs: its grid, its
// preview row, the instruction line (its longest), the removal button, the
// help button and at the end the Play control, all whole on the screen, none
// over another, the line and Play large enough to read and hit.
TEST_F(Layout, TheGuidedGameShowsWholeOnEveryScreen) {
    for (Size s : kScreens) {
        Start(s);
        const std::string where =
            std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
        const ScreenParts& p = parts();
        HelpBoard& help = *session->refs().help;
        board().OnGamePauseFromHelp();
        ASSERT_TRUE(session->Settle()) << where;
        ASSERT_TRUE(p.helpRoot->ActiveInHierarchy()) << where;
        auto grid = [&] { return Cells(help.blockGrids); };
        auto* text = p.helpText->GetComponent<TextRenderer>();
        std::string longest;
        for (const std::string& t : help.stepTexts)
            longest = t.size() > longest.size() ? t : longest;
        text->text = longest;
        const Vec2 view = session->scene().ScreenSize();
        auto expectApart = [&](const std::vector<std::pair<std::string, ScreenRect>>& items,
                               const std::string& when) {
            for (std::size_t a = 0; a < items.size(); ++a) {
                EXPECT_TRUE(items[a].second.Inside(view.x, view.y))
                    << where << when << ": " << items[a].first << " is cut off";
                for (std::size_t b = a + 1; b < items.size(); ++b) {
                    EXPECT_FALSE(items[a].second.Overlaps(items[b].second))
                        << where << when << ": " << items[a].first << " overlaps "
                        << items[b].first;
                }
            }
        };
        const ScreenRect line = Rect(p.helpText);
        expectApart({{"grid", grid()},
                     {"preview", Rect(p.helpTray)},
                     {"line", line},
                     {"removal", Rect(p.helpRemoval)},
                     {"help", Rect(p.help)}},
                    "");
        EXPECT_GE(line.h, 18.0f) << where << ": the instruction line is too small to read";

        p.helpHand->SetActive(true);
        expectApart(
            {{"grid", grid()}, {"hand", Rect(p.helpHand)}, {"removal", Rect(p.helpRemoval)}},
            ", hand");
        help.showMaskPanel();
        session->RunSeconds(1.5);
        const ScreenRect play = Rect(p.helpPlay);
        expectApart({{"end line", Rect(p.helpText)}, {"play", play}}, ", at the end");
        EXPECT_GE(play.h, 44.0f) << where << ": Play is too small to hit";
    }
}

// The energy gauge is named under its tube, as large as the other captions, on every screen.
TEST_F(Layout, TheEnergyGaugeSaysWhatItIs) {
    for (Size s : kScreens) {
        Start(s);
        const std::string where =
            std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
        const GameObject* label = nullptr;
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (auto* t = o.GetComponent<TextRenderer>(); t != nullptr && t->text == "energy")
                label = &o;
            for (const GameObject* c : o.Children()) walk(*c);
        };
        walk(*parts().energy);
        ASSERT_NE(label, nullptr) << where;
        const ScreenRect r = Rect(label);
        const ScreenRect tube = Rect(parts().energy->FindChild("Tube"));
        EXPECT_GE(r.y, tube.y + tube.h - 1.0f) << where << ": under the tube";
        // As large as the other captions, in the design's units (a cell is two wide).
        const float unit = Rect(&board().blockGrids.front()->gameObject()).w / 2.0f;
        EXPECT_GE(r.h, 0.17f * unit) << where << ": large enough to read";
    }
}

// The level badge stays readable however far the score goes: its figure is
// drawn large (a full badge's medal grows over its ring for it) and its
// stars are drawn large enough to see which of their points are lit.
TEST_F(Layout, TheBadgesFigureAndStarsStayReadableAtEveryScore) {
    for (Size size : {Size{720, 1280}, Size{1080, 2340}, Size{2048, 1536}}) {
        Start(size);
        const std::string where = std::to_string(static_cast<int>(size.w)) + "x" +
                                  std::to_string(static_cast<int>(size.h));
        BadgeExchg& badge = *skills().clsBadgeExchg;
        // A unit of the design, in pixels: the board's cells keep their size in it.
        const float unit = Rect(&board().blockGrids.front()->gameObject()).w / 2.0f;
        struct Case {
            int score;
            const char* figure;
        };
        for (auto [score, shown] : {Case{73000, "7"}, Case{4567890, "456"}, Case{45678900, "4.5k"},
                                    Case{999999999, "99k"}}) {
            session->SetScore(score);
            session->RunSeconds(1.0);
            SCOPED_TRACE(where + ", score " + std::to_string(score));
            ASSERT_TRUE(badge.lvlText != nullptr);
            EXPECT_EQ(badge.lvlText->text, shown);
            const ScreenRect figure = Rect(&badge.lvlText->gameObject());
            EXPECT_GE(figure.h, 0.28f * unit)
                << "the figure is drawn " << figure.h << " pixels tall";
            EXPECT_GE(figure.h, 14.0f);
            for (GameObject* star : badge.starFrames) {
                const ScreenRect r = Rect(star);
                EXPECT_GE(std::min(r.w, r.h), 0.45f * unit) << star->name;
                EXPECT_GE(std::min(r.w, r.h), 24.0f) << star->name;
            }
        }
    }
}

TEST_F(Layout, LongScoresShrinkInsteadOfRunningIntoTheBest) {
    for (Size s : {Size{720, 1280}, Size{1080, 2340}, Size{1280, 800}}) {
        Start(s);
        for (int v : {100010, 150020, 200020, 12345678, 2147483647}) {
            session->SetScore(v);
            board().bestScore = v;
            board().RefreshBestScore();
            session->Step();
            ExpectFits(std::to_string(v));
        }
    }
}

TEST_F(Layout, AResizeOrTurnedScreenIsFollowedAtOnce) {
    Start({1080, 2340});
    for (Size s : {Size{1920, 1080}, Size{720, 1280}, Size{1080, 2340}}) {
        session->scene().SetScreenSize({s.w, s.h});  // no frame in between
        ExpectFits("resized to " + std::to_string(static_cast<int>(s.w)));
    }
}

TEST_F(Layout, TheTutorialsFingerStaysOnItsCellWhenTheScreenTurns) {
    Start({1080, 2340});
    HelpBoard& help = *session->refs().help;
    board().OnGamePauseFromHelp();
    ASSERT_TRUE(session->Settle());
    const int cell = help.FingerCell();
    ASSERT_GE(cell, 0);
    GameObject* finger = parts().helpFinger;
    auto offset = [&] {
        return finger->Position() - help.blockGrids[static_cast<std::size_t>(cell)]->Position();
    };
    const Vec3 before = offset();
    for (Size s : {Size{1920, 1080}, Size{720, 1280}}) {
        session->scene().SetScreenSize({s.w, s.h});
        session->Step();
        const Vec3 now = offset();
        EXPECT_NEAR(now.x, before.x, 1e-4) << s.w;
        EXPECT_NEAR(now.y, before.y, 1e-4) << s.w;
    }
}

// Where the two views meet on an upright screen the curtain hides the main
// screen's foot; what it covers is not drawn while the camera is down, and is
// back as soon as the camera leaves.
TEST_F(Layout, TheFootUnderTheTutorialsCurtainIsLeftOutWhileTheCameraIsDown) {
    Start({1080, 2340});
    const ScreenParts& p = parts();
    ASSERT_TRUE(p.badge->ActiveInHierarchy());
    board().OnGamePauseFromHelp();
    ASSERT_TRUE(session->Settle());
    ASSERT_TRUE(p.helpCurtain->ActiveInHierarchy())
        << "an upright screen sees the main screen's foot";
    for (const GameObject* o : {p.badge, p.gems, p.version})
        EXPECT_FALSE(o->ActiveInHierarchy()) << o->name;
    board().OnGamePauseFromHelp();  // leave
    session->Step();
    session->Step();
    for (const GameObject* o : {p.badge, p.gems, p.version})
        EXPECT_TRUE(o->ActiveInHierarchy()) << o->name;
}

// The finger nudges a couple of times, then keeps still for a while: a game
// left on the guided game's step is at rest most of the time, as an idle
// game should be.
TEST_F(Layout, TheTutorialsFingerRestsBetweenItsNudges) {
    Start({1080, 2340});
    board().OnGamePauseFromHelp();
    ASSERT_TRUE(session->Settle());
    session->RunSeconds(2.0);  // the starting blocks have grown in
    const GameObject* picture = parts().helpFinger->Children().front();
    int resting = 0, moved = 0;
    Vec3 last = picture->localPosition;
    const int frames = 8 * 60;
    for (int k = 0; k < frames; ++k) {
        session->Step();
        resting += session->scene().Resting() ? 1 : 0;
        const Vec3 now = picture->localPosition;
        moved += now.x != last.x || now.y != last.y ? 1 : 0;
        last = now;
    }
    EXPECT_GT(moved, 60) << "it still nudges";
    EXPECT_GT(resting, frames * 2 / 5) << "and rests in between";
}

TEST_F(Layout, LargeBoardsAreDrawnSmallerUntilTheyFit) {
    for (auto [cols, rows] : {std::pair{16, 16}, std::pair{32, 32}, std::pair{2, 7}}) {
        Start({1080, 2340}, cols, rows);
        ExpectFits(std::to_string(cols) + "x" + std::to_string(rows));
        EXPECT_LE(session->refs().layout->BoardScale(), 1.0f);
    }
}

TEST_F(Layout, ControlsParkedOffScreenOrBehindTheQuestionTakeNoTaps) {
    Start({1080, 2340});
    const Scene& s = session->scene();
    auto named = [this](const std::string& n) {
        for (const NamedControl& c : session->refs().controls) {
            if (c.name == n) return c.objects.front();
        }
        return static_cast<GameObject*>(nullptr);
    };
    EXPECT_TRUE(Pressable(s, *named("pause")));
    for (const char* n : {"resume", "newgame", "mode", "sky", "confirm", "again"}) {
        EXPECT_FALSE(Pressable(s, *named(n))) << n << " takes taps while hidden";
    }
    board().OnGamePause();
    session->RunSeconds(1.5);
    for (const char* n : {"resume", "newgame", "mode", "sky"})
        EXPECT_TRUE(Pressable(s, *named(n))) << n;
    EXPECT_FALSE(Pressable(s, *named("pause")));
    session->refs().layout->parts.confirm->SetActive(true);
    session->Step();
    EXPECT_TRUE(Pressable(s, *named("confirm")));
    EXPECT_FALSE(Pressable(s, *named("resume"))) << "the question covers the panel";
}

// A tap on any cell of a board, however large, reaches the board and never a
// control hidden under or beside it.
TEST_F(Layout, TapsOnEveryCellOfALargeBoardGoToTheBoard) {
    for (auto [cols, rows] : {std::pair{16, 16}, std::pair{32, 32}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        Start({1080, 2340}, cols, rows);
        session->ClearBoard();
        session->SetScore(5000);
        const bool sound = board().isSoundPlay, music = board().isMusicPlay;
        const GameMode mode = board().GMode;
        const int sky = board().curSkyColorIdx;
        for (int k = 0; k < session->CellCount(); ++k) {
            session->Tap(k);
            ASSERT_EQ(board().score, 5000) << "a tap on cell " << k << " started a new game";
        }
        EXPECT_EQ(board().isSoundPlay, sound);
        EXPECT_EQ(board().isMusicPlay, music);
        EXPECT_EQ(board().GMode, mode);
        EXPECT_EQ(board().curSkyColorIdx, sky);
        EXPECT_TRUE(board().btnPause->ActiveInHierarchy()) << "no tap paused the game";
    }
}

}  // namespace
}  // namespace hx::test
