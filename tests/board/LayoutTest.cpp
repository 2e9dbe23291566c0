// The screen fits every shape: everything a player needs is inside the view
// and nothing covers anything else.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "skills/BadgeExchg.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/support/StatsFigures.h"
#include "tutorial/HelpBoard.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

namespace hx::test {
namespace {

// Width and height in pixels, held as floats so that s.h / s.w gives a true ratio: 600 / 800 is
// 0.75, where whole numbers would give 0.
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
        // The statistics screen at its fullest.
        WriteStatsFile(dir.path(), WideFigures());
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
            {"undo", Rect(p.undo)},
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

// The energy gauge is named under its tube, as large as the other captions,
// on every screen whose column beside the board has room for the word.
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
        if (label == nullptr) {
            // The column beside a short, wide board is too narrow for the
            // word at a readable size; the gauge's tip names it there.
            EXPECT_GE(s.w, s.h) << where << ": only a wide screen leaves the caption out";
            continue;
        }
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

// Every text and every control shown on screen, with its size in pixels: a
// text's letter height, a control's shorter side.
struct Shown {
    std::string what;
    ScreenRect rect;
    float px;
    bool control;
};

void CollectShown(const Scene& s, const GameObject& o, float ppu, std::vector<Shown>& out) {
    if (!o.ActiveInHierarchy()) return;
    const Vec2 view = s.ScreenSize();
    const ScreenRect all{0, 0, view.x, view.y};
    const Vec3 k = o.LossyScale();
    auto shown = [&]() -> std::optional<ScreenRect> {
        auto r = RectOnScreen(s, o);
        if (r && r->Overlaps(all)) return r;
        return std::nullopt;
    };
    if (const auto* t = o.GetComponent<TextRenderer>();
        t != nullptr && t->enabled && !t->text.empty() && t->color.a > 0.01f) {
        const float natural = TextWidthPerEm(t->text) * t->height;
        const float fit =
            t->maxWidth > 0.0f && natural > t->maxWidth ? t->maxWidth / natural : 1.0f;
        if (auto r = shown()) {
            out.push_back({"text \"" + t->text + "\" (" + o.name + ")", *r,
                           t->height * fit * std::fabs(k.y) * ppu, false});
        }
    }
    if (const auto* sr = o.GetComponent<SpriteRenderer>();
        sr != nullptr && sr->enabled && sr->sprite && sr->sprite->textHeight > 0.0f &&
        sr->color.a > 0.01f) {
        if (auto r = shown()) {
            out.push_back({"number \"" + sr->sprite->text + "\" (" + o.name + ")", *r,
                           sr->sprite->textHeight * std::fabs(k.y) * ppu, false});
        }
    }
    if (const auto* b = o.GetComponent<Button>(); b != nullptr && Pressable(s, o)) {
        const float w = b->size.x * std::fabs(k.x) * ppu, h = b->size.y * std::fabs(k.y) * ppu;
        const Vec2 c = s.MainCamera()->WorldToScreen(o.Position());
        // A dim over the whole screen takes taps too; it is no control to reach.
        if (w < view.x || h < view.y) {
            out.push_back({"control " + o.name,
                           {c.x - w * 0.5f, view.y - c.y - h * 0.5f, w, h},
                           std::min(w, h),
                           true});
        }
    }
    for (const GameObject* c : o.Children()) CollectShown(s, *c, ppu, out);
}

const Size kEveryShape[] = {{720, 1280},  {1080, 1920}, {1080, 2340}, {1170, 2532}, {1080, 2400},
                            {1440, 3200}, {600, 1300},  {1536, 2048}, {1620, 2160}, {2048, 1536},
                            {1920, 1080}, {1366, 768},  {1280, 800},  {2340, 1080}, {2532, 1170},
                            {1280, 720},  {800, 600},   {400, 400},   {360, 640},   {640, 360},
                            {200, 320},   {1000, 1000}};

// On every screen the layout accepts no text is smaller than 11 pixels and no
// control smaller than 40, whether the game is played, paused, asking or
// over, or the statistics show (from the pause panel or the game-over card);
// on every screen, accepted or not, every text and control lies in the
// safe part of the screen, which `layout` reports.
TEST_F(Layout, TextsAndControlsAreLargeEnoughAndInsideTheSafeArea) {
    int accepted = 0;
    for (Size sz : kEveryShape) {
        const std::string where =
            std::to_string(static_cast<int>(sz.w)) + "x" + std::to_string(static_cast<int>(sz.h));
        SCOPED_TRACE(where);
        Start(sz);
        const ScreenLayout& layout = *session->refs().layout;
        const ScreenLayout::Rect safe = layout.SafeArea();
        const std::string json = session->Layout();
        const std::string want = "\"safe\":[" + std::to_string(std::lround(safe.x)) + "," +
                                 std::to_string(std::lround(safe.y)) + "," +
                                 std::to_string(std::lround(safe.w)) + "," +
                                 std::to_string(std::lround(safe.h)) + "]";
        EXPECT_NE(json.find(want), std::string::npos) << json;
        if (sz.h >= 1.95f * sz.w) {
            EXPECT_GT(safe.y, 0.04f * sz.h) << "an upright phone keeps clear of its notch";
            EXPECT_LT(safe.y + safe.h, sz.h - 0.02f * sz.h) << "and of its home bar";
        }
        if (layout.Accepted()) ++accepted;
        auto check = [&](const std::string& state) {
            std::vector<Shown> items;
            const float ppu = layout.PixelsPerUnit();
            session->scene().VisitObjects([&](const GameObject& o) {
                if (o.Parent() == nullptr) CollectShown(session->scene(), o, ppu, items);
            });
            ASSERT_FALSE(items.empty());
            for (const Shown& it : items) {
                const ScreenRect& r = it.rect;
                EXPECT_TRUE(r.x >= safe.x - 1.0f && r.y >= safe.y - 1.0f &&
                            r.x + r.w <= safe.x + safe.w + 1.0f &&
                            r.y + r.h <= safe.y + safe.h + 1.0f)
                    << state << ": " << it.what << " at [" << r.x << "," << r.y << "," << r.w << ","
                    << r.h << "] leaves the safe area";
                if (!layout.Accepted()) continue;
                EXPECT_GE(it.px, it.control ? 40.0f : 11.0f)
                    << state << ": " << it.what << " is " << it.px << " px";
            }
        };
        check("playing");
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(0.5);
        check("paused");
        ASSERT_TRUE(session->Press("stats"));
        session->Step();
        ASSERT_TRUE(parts().stats->ActiveInHierarchy());
        check("statistics from the pause panel");
        ASSERT_TRUE(session->Press("statsclose"));
        ASSERT_TRUE(session->Press("newgame"));
        session->Step();
        check("asking");
        ASSERT_TRUE(session->Press("cancel"));
        ASSERT_TRUE(session->Press("resume"));
        session->RunSeconds(0.5);
        board().DoGameOverEnd();
        session->RunSeconds(4.0);
        check("over");
        ASSERT_TRUE(session->Press("stats"));
        session->Step();
        ASSERT_TRUE(parts().stats->ActiveInHierarchy());
        check("statistics from the game-over card");
    }
    EXPECT_GE(accepted, 14) << "phones, tablets and desktops are all accepted";
}

// Below the least size the layout accepts, a screen smaller than any phone
// (less than about 300 by 440 pixels) shows the design of a larger screen of
// its shape drawn smaller as a whole: every place and size in `layout` scales
// by the same factor. A phone-sized one keeps its controls large enough for a
// finger instead (TouchTargetTest).
TEST_F(Layout, ASmallScreenShowsTheDesignSmallerAsAWhole) {
    auto numbers = [](const std::string& json) {
        std::vector<float> v;
        for (std::size_t k = 0; k < json.size();) {
            if (std::isdigit(static_cast<unsigned char>(json[k])) || json[k] == '-') {
                std::size_t used = 0;
                v.push_back(std::stof(json.substr(k), &used));
                k += used;
            } else {
                ++k;
            }
        }
        return v;
    };
    for (Size small : {Size{400, 400}, Size{200, 320}, Size{280, 500}, Size{500, 280}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(small.w)));
        Start(small);
        ASSERT_FALSE(session->refs().layout->Accepted()) << "a small screen";
        const std::vector<float> got = numbers(session->Layout());
        const float f = 4.0f;
        Start({small.w * f, small.h * f});
        ASSERT_TRUE(session->refs().layout->Accepted());
        const std::vector<float> want = numbers(session->Layout());
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k] * f, want[k], 2.5f + 0.01f * std::fabs(want[k])) << "number " << k;
    }
}

// A landscape screen keeps even margins above the preview row and below the
// board.
TEST_F(Layout, ALandscapeBoardSitsBetweenEvenMargins) {
    for (Size sz : {Size{2048, 1536}, Size{1920, 1080}, Size{1280, 800}, Size{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(sz.w)));
        Start(sz);
        ASSERT_TRUE(session->refs().layout->Landscape());
        const ScreenLayout::Rect safe = session->refs().layout->SafeArea();
        const ScreenRect preview = Rect(parts().tray), grid = Board();
        const float above = preview.y - safe.y;
        const float below = safe.y + safe.h - (grid.y + grid.h);
        EXPECT_GE(below, 0.025f * safe.h);
        EXPECT_NEAR(above, below, 0.02f * safe.h);
    }
}

// The foot's badge, swap caption and removal button keep air between them.
TEST_F(Layout, TheFootRowHasAirBetweenItsParts) {
    for (Size sz : {Size{600, 1300}, Size{1080, 2400}, Size{720, 1280}, Size{1170, 2532}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(sz.w)));
        Start(sz);
        const ScreenParts& p = parts();
        for (const std::string& swap :
             {std::string("swap neighbours from"), std::string("tap a block, then a neighbour")}) {
            p.swapScore->GetComponent<TextRenderer>()->text = swap;
            p.swapCaption->GetComponent<TextRenderer>()->text = swap;
            const ScreenRect badge = Rect(p.badge), removal = Rect(p.removal);
            for (const GameObject* t : {p.swapCaption, p.swapScore}) {
                const ScreenRect r = Rect(t);
                const float air = 0.03f * sz.w;
                EXPECT_GE(r.x - (badge.x + badge.w), air) << swap;
                EXPECT_GE(removal.x - (r.x + r.w), air) << swap;
            }
        }
    }
}

TEST_F(Layout, LongScoresShrinkInsteadOfRunningIntoTheBest) {
    for (Size s : {Size{720, 1280}, Size{1080, 2340}, Size{1280, 800}}) {
        Start(s);
        // The last value is the largest a 32-bit int can hold, ten digits, so no score can be
        // wider in digit count. Score and best get the same value, which makes both sides long at
        // once, and the step lets the frame's work run before measuring.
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
    // Turns the screen, turns it back at a smaller size and ends at the starting size, all in one
    // session, so a layout that kept something from the previous shape would show up.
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
    // The cell index is read once and kept, and must not be negative because it indexes blockGrids
    // below. Comparing against the same cell throughout means the finger may not hop to another
    // one when the screen turns.
    const int cell = help.FingerCell();
    ASSERT_GE(cell, 0);
    GameObject* finger = parts().helpFinger;
    // The distance is taken in world space between finger and cell, so it stays the same however
    // far both are moved by the new layout.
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

// The finger nudges a couple of times where it shows, then keeps still until
// it points somewhere else: a game left on a step of the guided game is at
// rest and draws nothing, however long the player thinks.
TEST_F(Layout, TheTutorialsFingerNudgesWhereItShowsThenKeepsStill) {
    Start({1080, 2340});
    board().OnGamePauseFromHelp();
    const GameObject* picture = parts().helpFinger->Children().front();
    int moved = 0, resting = 0;
    Vec3 last = picture->localPosition;
    auto watch = [&](int frames) {
        moved = resting = 0;
        for (int k = 0; k < frames; ++k) {
            session->Step();
            resting += session->scene().Resting() ? 1 : 0;
            const Vec3 now = picture->localPosition;
            moved += now.x != last.x || now.y != last.y ? 1 : 0;
            last = now;
        }
    };
    watch(2 * 60);
    EXPECT_GT(moved, 60) << "it nudges where it shows";
    ASSERT_TRUE(session->Settle());
    watch(10 * 60);
    EXPECT_EQ(moved, 0) << "then keeps still";
    EXPECT_GT(resting, 10 * 60 * 9 / 10) << "and the game rests";

    // The step's tap moves it on to the next cell, where it nudges again.
    HelpBoard& help = *session->refs().help;
    const int cell = help.FingerCell();
    ASSERT_GE(cell, 0);
    session->Tap(cell);
    ASSERT_NE(help.FingerCell(), cell);
    watch(2 * 60);
    EXPECT_GT(moved, 60) << "it nudges at the next cell";
}

TEST_F(Layout, LargeBoardsAreDrawnSmallerUntilTheyFit) {
    // Two boards far larger than the default 5x8 and one with only 14 cells. The small one shows
    // that the scale stops at 1: a board with room to spare is not enlarged.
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
        // With no blocks there is nothing to select, move or merge, so taps on cells leave the
        // score alone. That makes 5000 a marker: it changes only if a tap reaches something else.
        session->ClearBoard();
        session->SetScore(5000);
        // Sound, music, mode and sky are noted before the taps, because each belongs to a control
        // that a stray tap could set off.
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
