// The electric-pole strike: the charge and its poles, the choice of a target
// by pressing, dragging and letting go, and what a strike does to the board.
#include "app/GameFrame.h"
#include "rules/SkillChoices.h"
#include "runtime/Camera.h"
#include "runtime/FrontEnd.h"
#include "runtime/Render.h"
#include "scene/ScreenRects.h"
#include "skills/ElectricPole.h"
#include "skills/EmitToTarget.h"
#include "skills/SelBlock.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "view/StrikeFx.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>

namespace hx::test {
namespace {

// Checks the strike from the rule that picks its targets to the pictures it costs, mostly on a
// live session. The usual order is StartEmpty for a bare board, Place for the blocks, Charge to
// fill the poles, PressPoles to open the choice, then DragTo and Release, which strikes if the
// pointer is on a marker. Along that path the tests watch the counted seconds in curPolesSec, the
// lit poles with isActive, and the markers shown. Later tests compare what is drawn frame by
// frame, and the last runs the frame loop on a clock of its own to count renders.
TEST(StrikeTargets, LeaveOutOnlyTheHighestValueFromFiveUp) {
    struct Case {
        // One value for each cell, 0 for an empty one.
        std::vector<int> values;
        // Indices into values, in the order in which they are expected.
        std::vector<int> targets;
    };
    const Case cases[] = {
        {{1, 2, 6, 6, 3}, {0, 1, 4}},
        {{4, 0, 1, 4, 2, 3}, {0, 2, 3, 4, 5}},  // highest 4: every block
        {{5, 5, 0, 5}, {}},                     // all share the highest value
        {{3, 7, 5, 7, 2}, {0, 2, 4}},
        // A higher value hands the old top group over in its own order.
        {{6, 2, 7, 7, 5, 0, 8}, {1, 0, 4, 2, 3}},
        {{0, 0, 0}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Order counts in this comparison. In the row that ends in 8, the 2 at index 1 comes
        // first, the first 7 then releases the 6 at index 0, the 5 at index 4 follows, and the 8
        // releases both 7s at 2 and 3: {1, 0, 4, 2, 3}.
        EXPECT_EQ(StrikeTargets(c.values), c.targets) << ::testing::PrintToString(c.values);
    }
}

// Helpers that read the state of the poles and play the finger. Positions are given in world
// coordinates and turned into screen coordinates by the camera, so the tests can aim at a cell by
// its number.
class Strike : public GameTest {
  protected:
    ElectricPole& pole() { return *skills().electricPole; }
    Vec3 PolesAt() { return pole().gameObject().Position(); }
    // Both parts are needed: the poles must hold the press and the board with the markers must be
    // showing.
    bool Choosing() { return pole().isPress && board().SelBoard->ActiveInHierarchy(); }
    // The cells that have a marker shown over them.
    std::vector<int> Marked() {
        std::vector<int> out;
        for (SelBlock* m : pole().selBlks) {
            // Markers come from a pool, so one may exist without being shown or without a cell;
            // neither kind counts as marked.
            if (m->gameObject().ActiveSelf() && m->linkGrid != nullptr)
                out.push_back(m->linkGrid->gridIdx);
        }
        // Sorted by cell, so that tests needn't know the order in which the pool is handed out.
        std::sort(out.begin(), out.end());
        return out;
    }
    void PointAt(const Vec3& world) {
        // Moves the pointer only. The game sees the new place at the next Step, which is why
        // DragTo adds one.
        session->scene().Input().pointer = session->scene().MainCamera()->WorldToScreen(world);
    }
    // Presses over the poles (one frame); the finger stays down.
    void PressPoles() { session->TapWorldPress(PolesAt()); }
    void DragTo(int k) {
        PointAt(cell(k)->Position());
        session->Step();
    }
    void Release() { session->TapWorldRelease(); }
    // Seconds as the countdown shows them: "3:19".
    static std::string Clock(int seconds) {
        // Minutes stand without padding and seconds take two digits: 199 gives 3:19 and 9 gives
        // 0:09.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
        return buf;
    }
    // The text each countdown shows, "" where it is hidden.
    std::vector<std::string> Countdowns() {
        // One entry for each pole, so the index of the text that isn't empty tells which pole is
        // counting down.
        std::vector<std::string> out;
        for (TextRenderer* t : pole().TextPoles)
            out.push_back(t->gameObject().ActiveInHierarchy() ? t->text : "");
        return out;
    }
    bool Ticking() {
        // The tick is a timer registered under this name on the poles' object; the text must match
        // it exactly or the answer is false.
        return session->scene().Timers().IsInvoking(pole().gameObject().Id(), "OnTimeAdd");
    }
    // Fills the charge and steps one frame so the poles take it up. The ASSERT leaves only this
    // helper, not the test that called it.
    void Charge() {
        session->SetPoles(800);
        session->Step();
        ASSERT_TRUE(pole().isActive);
    }
};

TEST_F(Strike, AFreshGameStartsDarkCountingDownFrom200) {
    StartEmpty(5, 8);
    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    // Settling took a few seconds; the charge is what the tick has counted.
    const int sec = board().curPolesSec;
    EXPECT_GE(sec, 1) << "the first tick comes at once";
    EXPECT_EQ(pole().PolesLit(), 0);
    EXPECT_FALSE(pole().isActive);
    EXPECT_EQ(Countdowns(), (std::vector<std::string>{Clock(200 - sec), "", "", ""}));
    session->RunSeconds(1.0);
    EXPECT_EQ(board().curPolesSec, sec + 1);
    EXPECT_EQ(Countdowns()[0], Clock(199 - sec));

    PressPoles();
    EXPECT_FALSE(Choosing()) << "no press before the poles are charged";
    Release();
    // Longer than the tenth of a second in which a choice closes, so this also catches a choice
    // that opens late.
    session->RunSeconds(0.2);
    EXPECT_FALSE(board().SelBoard->ActiveInHierarchy());
}

TEST_F(Strike, PolesLightEvery200SecondsAndTheFourthMakesItReady) {
    StartEmpty(5, 8);
    struct Case {
        int sec;
        int lit;
        std::vector<std::string> countdowns;
    };
    // Each pole takes 200 seconds. At 401 two are lit and the third has 600 - 401 = 199 seconds
    // left, 3:19; at 799 the last has one second left. A charge far beyond 800 looks like a full
    // one.
    const Case cases[] = {
        {0, 0, {"3:20", "", "", ""}},   {140, 0, {"1:00", "", "", ""}},
        {191, 0, {"0:09", "", "", ""}}, {199, 0, {"0:01", "", "", ""}},
        {200, 1, {"", "3:20", "", ""}}, {401, 2, {"", "", "3:19", ""}},
        {799, 3, {"", "", "", "0:01"}}, {800, 4, {"", "", "", ""}},
        {5000, 4, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The seconds are set and applied directly with no frame between, so no tick can shift the
        // numbers being compared.
        board().curPolesSec = c.sec;
        pole().SetActivePole(c.sec);
        EXPECT_EQ(pole().PolesLit(), c.lit) << c.sec;
        EXPECT_EQ(pole().isActive, c.lit == 4) << c.sec;
        EXPECT_EQ(Ticking(), c.lit < 4) << c.sec;
        EXPECT_EQ(Countdowns(), c.countdowns) << c.sec;
    }
}

TEST_F(Strike, TheTickStopsAt800SecondsAndRunsWhilePaused) {
    StartEmpty(5, 8);
    // Traced through: 796 becomes 797 at once, two seconds under the pause panel make 799 with
    // three poles lit, and one more second makes 800, which lights the fourth.
    session->SetPoles(796);  // the immediate tick makes it 797
    session->Step();
    EXPECT_EQ(board().curPolesSec, 797);
    board().OnGamePause();
    session->RunSeconds(2.0);
    EXPECT_EQ(board().curPolesSec, 799) << "the pause panel does not stop the charge";
    EXPECT_EQ(pole().PolesLit(), 3);
    EXPECT_FALSE(pole().isActive);
    session->RunSeconds(1.0);
    EXPECT_EQ(board().curPolesSec, 800);
    EXPECT_EQ(pole().PolesLit(), 4);
    EXPECT_TRUE(pole().isActive);
    EXPECT_FALSE(Ticking());
    // Five seconds would add five to the count if the timer were still running.
    session->RunSeconds(5.0);
    EXPECT_EQ(board().curPolesSec, 800) << "a full charge stays full";
}

// The scene controls over the charge: all dark or all lit at once with the
// tick stopped and the charge kept; started again, it counts on from where it
// was unless it is full.
TEST_F(Strike, TheControlsDarkenOrLightThePolesAndStartTheTickAgain) {
    StartEmpty(5, 8);
    // 430 is past 400, so two poles are lit, and the immediate tick makes it 431, the number the
    // next steps must leave alone.
    session->SetPoles(430);  // two lit, ticking
    session->Step();
    ASSERT_EQ(board().curPolesSec, 431);
    ASSERT_TRUE(Ticking());

    pole().StopPoleTime();
    EXPECT_EQ(pole().PolesLit(), 0);
    EXPECT_FALSE(pole().isActive);
    EXPECT_FALSE(Ticking());
    session->RunSeconds(3.0);
    EXPECT_EQ(board().curPolesSec, 431) << "the charge is kept and no longer counts";

    // Lighting every pole doesn't fill the count: the strike becomes ready while curPolesSec stays
    // at 431, so isActive can be true below 800 seconds.
    pole().FullPoleTime();
    EXPECT_EQ(pole().PolesLit(), 4);
    EXPECT_TRUE(pole().isActive) << "the strike can be used";
    EXPECT_FALSE(Ticking());
    session->RunSeconds(3.0);
    EXPECT_EQ(board().curPolesSec, 431);

    pole().StartPoleTime();
    EXPECT_TRUE(Ticking());
    session->Step();
    EXPECT_EQ(board().curPolesSec, 432) << "the first tick comes at once";
    // Two more ticks fall into 2.5 seconds, 432 to 434; the extra half second keeps the check away
    // from the edge of a tick.
    session->RunSeconds(2.5);
    EXPECT_EQ(board().curPolesSec, 434);

    board().curPolesSec = pole().SecForPoles;  // full: starting leaves the tick off
    pole().StartPoleTime();
    EXPECT_FALSE(Ticking());
    session->RunSeconds(3.0);
    EXPECT_EQ(board().curPolesSec, pole().SecForPoles);
}

TEST_F(Strike, MarkersOfferEveryBlockButThoseOfTheHighestValueFromFiveUp) {
    StartEmpty(5, 8);
    Place({{0, 1}, {1, 2}, {2, 6}, {3, 6}, {4, 3}});
    Charge();
    PressPoles();
    ASSERT_TRUE(Choosing());
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 4}));
    // Letting go over the poles, off every marker, spends nothing, so the second press further
    // down needs no new charge.
    Release();
    session->RunSeconds(0.2);
    EXPECT_FALSE(Choosing());
    EXPECT_TRUE(Marked().empty()) << "markers are hidden between choices";

    // The pool is reused: a board whose highest value is 4 gets a marker on
    // every block.
    session->ClearBoard();
    Place({{5, 4}, {9, 1}, {12, 4}, {20, 2}, {33, 3}, {39, 4}});
    PressPoles();
    EXPECT_EQ(Marked(), (std::vector<int>{5, 9, 12, 20, 33, 39}));
    for (SelBlock* m : pole().selBlks) {
        // The pool can hold markers without a cell, and those have no place to compare.
        if (m->linkGrid == nullptr) continue;
        EXPECT_NEAR(m->gameObject().Position().x, m->linkGrid->Position().x, 1e-4);
        EXPECT_NEAR(m->gameObject().Position().y, m->linkGrid->Position().y, 1e-4);
    }
    Release();
}

TEST_F(Strike, AReleaseOnAMarkerDestroysThatBlockAndStartsTheChargeAgain) {
    StartEmpty(5, 8, {2, 3, 2});
    Place({{0, 1}, {1, 2}, {2, 6}, {3, 6}, {4, 3}, {7, 2}});
    Charge();
    const int before = board().score;
    // Cleared just before the strike, so that the sound counted below can't come from the setup.
    session->scene().ClearPlayLog();
    session->Strike(1);
    EXPECT_EQ(values()[1], 0);
    // Built up from an empty board, so a block that turned up on any other cell would fail the
    // comparison as well.
    std::vector<int> expect(static_cast<std::size_t>(session->CellCount()), 0);
    expect[0] = 1, expect[2] = 6, expect[3] = 6, expect[4] = 3, expect[7] = 2;
    EXPECT_EQ(values(), expect) << "nothing else moved, dropped or merged";
    EXPECT_EQ(bufferValues(), (std::vector<int>{2, 3, 2}));
    const int gained = board().score - before;
    EXPECT_GT(gained, 0);
    EXPECT_EQ(Played("blockGo"), 1);
    EXPECT_EQ(pole().PolesLit(), 0);
    EXPECT_FALSE(pole().isActive);
    EXPECT_EQ(board().curPolesSec, 1) << "from zero, with the restarted tick's first second";
    EXPECT_FALSE(Choosing());
    EXPECT_TRUE(board().canClick);
    EXPECT_EQ(board().fromGrid, nullptr) << "the release picked no block";

    // The strike scores a block as any removal of it does.
    const int mid = board().score;
    // Cell 7 holds a 2, as the struck cell did, so removing it directly has to score the same
    // amount.
    board().DelBlock(cell(7));
    EXPECT_EQ(board().score - mid, gained);
}

// A strike has a look of its own: a bolt from the top pole to the struck
// cell and a flash on that cell, all over before half a second is out, and
// nothing of it above the board's top edge when the struck cell is up there.
TEST_F(Strike, AStrikeSendsABoltFromThePolesAndFlashesTheStruckCell) {
    for (int target : {12, 36}) {
        SCOPED_TRACE("cell " + std::to_string(target));
        StartEmpty(5, 8, {2, 3, 2});
        Place({{target, 2}, {0, 1}});
        Charge();
        ASSERT_NE(pole().strikeFrom, nullptr);
        // Both ends are copied before the press, to be compared with what the effect reports after
        // the strike.
        const Vec3 from = pole().strikeFrom->Position();
        const Vec3 at = cell(target)->Position();
        // Played by hand so that the effect can be looked at right after the release, before
        // another frame is stepped.
        PressPoles();
        DragTo(target);
        Release();
        ASSERT_EQ(value(target), 0) << "struck";
        StrikeFx* fx = nullptr;
        session->scene().ForEachObject([&](GameObject& o) {
            if (auto* f = o.GetComponent<StrikeFx>()) fx = f;
        });
        ASSERT_NE(fx, nullptr) << "the strike's own look";
        // The effect removes itself when it is over, and fx then points at nothing usable. The id
        // stays good for asking, so the loop below tests Alive before it touches fx.
        const ObjectId id = fx->gameObject().Id();
        EXPECT_EQ(fx->To(), at);
        EXPECT_EQ(fx->From(), from);
        // The bolt runs from the pole to the cell, lit; the flash covers the cell.
        ASSERT_FALSE(fx->layers.empty());
        // The last layer is the one measured. Its first kMain lines form the main run, so the
        // start of the first and the end of line kMain - 1 are the bolt's two ends, each allowed
        // to be off by one line width.
        const auto& core = fx->layers.back();
        const float reach = core.front()->width;
        EXPECT_LE(Vec3::Distance(core.front()->points[0], from), reach);
        EXPECT_LE(Vec3::Distance(core[StrikeFx::kMain - 1]->points[1], at), reach);
        for (const LineRenderer* ln : core) EXPECT_TRUE(ln->enabled && ln->color.a > 0.5f);
        ASSERT_NE(fx->flash, nullptr);
        EXPECT_TRUE(fx->flash->enabled && fx->flash->color.a > 0.5f);
        EXPECT_EQ(fx->flash->gameObject().Position(), at);
        const float top = board().TopEdge();
        double lasted = 0.0;
        // The limit of 60 frames ends the loop even if the effect stays alive; the check after it
        // then fails. Half a second is 30 of these frames.
        for (int f = 0; f < 60 && session->scene().Alive(id); ++f) {
            const auto* ring = fx->ring;
            if (ring->enabled) {
                const Vec3 p = ring->gameObject().Position();
                // The ring's centre plus its extent gives its upper rim, and a line reaches half
                // its width beyond its points, so both checks measure the drawn edge.
                EXPECT_LE(p.y + ring->Extents().y, top + 1e-4f) << "the ring over the top edge";
            }
            for (const auto& layer : fx->layers) {
                for (const LineRenderer* ln : layer) {
                    if (!ln->enabled) continue;
                    for (const Vec3& q : ln->points)
                        EXPECT_LE(q.y + ln->width * 0.5f, top + 1e-4f)
                            << "the bolt over the top edge";
                }
            }
            session->Step();
            lasted += 1.0 / 60.0;
        }
        EXPECT_FALSE(session->scene().Alive(id));
        EXPECT_LE(lasted, 0.5);
    }
}

TEST_F(Strike, AReleaseAwayFromEveryMarkerKeepsTheCharge) {
    StartEmpty(5, 8);
    Place({{0, 1}, {2, 6}, {3, 6}});
    Charge();
    for (int away : {5, 2}) {  // an empty cell; a block of the highest value
        session->Strike(away);
        EXPECT_EQ(values()[0], 1) << away;
        EXPECT_EQ(values()[2], 6) << away;
        // Still 800, where a strike would have left the restarted count of 1.
        EXPECT_EQ(board().curPolesSec, 800) << away;
        EXPECT_TRUE(pole().isActive) << away;
        EXPECT_FALSE(Choosing()) << away;
        EXPECT_TRUE(session->scene().ButtonsActive()) << away;
    }
    session->Strike(0);
    EXPECT_EQ(values()[0], 0) << "the player may press again";
}

TEST_F(Strike, TheChoiceClosesATenthOfASecondAfterTheRelease) {
    StartEmpty(5, 8);
    Place({{0, 1}});
    Charge();
    PressPoles();
    // Cell 6 is empty and has no marker, so the release strikes nothing and only the closing of
    // the choice is timed.
    DragTo(6);
    Release();
    EXPECT_TRUE(board().SelBoard->ActiveInHierarchy());
    session->RunSeconds(0.05);
    EXPECT_TRUE(Choosing());
    // 0.05 and 0.07 seconds make 0.12, so the two checks lie on either side of the tenth of a
    // second.
    session->RunSeconds(0.07);
    EXPECT_FALSE(board().SelBoard->ActiveInHierarchy());
    EXPECT_FALSE(pole().isPress);
    EXPECT_FALSE(pole().Focus->ActiveSelf());
    // The focus goes back to the origin of its parent, so it doesn't keep the place where the last
    // drag ended.
    EXPECT_EQ(pole().Focus->localPosition.x, 0.0f);
    EXPECT_EQ(pole().Focus->localPosition.y, 0.0f);
}

TEST_F(Strike, AMarkerOverABlockRemovedMeanwhileRemovesNothing) {
    for (bool refilled : {false, true}) {
        SCOPED_TRACE(refilled ? "a new block on the cell" : "the cell left empty");
        StartEmpty(5, 8);
        Place({{0, 1}, {1, 2}, {4, 3}});
        Charge();
        PressPoles();
        ASSERT_EQ(Marked(), (std::vector<int>{0, 1, 4}));
        // The marker was set for the 2 that stood here at the press. It stays up after the block
        // is gone, and must not pass to whatever stands on the cell later.
        board().DelBlock(cell(1));  // as the energy bar's skill would
        if (refilled) {
            ASSERT_TRUE(session->Place(1, 3));
        }
        // Read after the removal, because DelBlock scores points of its own.
        const int score = board().score;
        DragTo(1);
        Release();
        session->RunSeconds(0.2);
        EXPECT_EQ(values()[0], 1);
        EXPECT_EQ(values()[1], refilled ? 3 : 0);
        EXPECT_EQ(values()[4], 3);
        EXPECT_EQ(board().score, score);
        EXPECT_EQ(board().curPolesSec, 800) << "nothing struck, nothing spent";
        EXPECT_TRUE(pole().isActive);
        EXPECT_FALSE(Choosing());
    }
}

TEST_F(Strike, StrikingTheLastBlockStartsANewGame) {
    StartEmpty(5, 8);
    Place({{12, 3}});
    // A score above zero, so that the 0 expected below proves it was reset.
    session->SetScore(5000);
    Charge();
    // The board's only block goes, which leaves it empty and calls for a new deal.
    session->Strike(12);
    ASSERT_TRUE(session->Settle());
    int blocks = 0;
    for (int v : values()) blocks += v != 0 ? 1 : 0;
    EXPECT_EQ(blocks, board().startBlockNum) << "a new deal";
    EXPECT_EQ(board().score, 0);
    EXPECT_TRUE(board().isGameing);
    EXPECT_FALSE(pole().isActive);
    EXPECT_FALSE(Choosing());
}

TEST_F(Strike, APressIsIgnoredWhileTheBoardIsBusyPausedOrHeld) {
    struct Case {
        const char* name;
        // Run after the charge and just before the press, so the poles are ready and the hold
        // alone can be what stops the choice.
        std::function<void()> hold;
    };
    const Case cases[] = {
        {"a move plays",
         [this] {
             session->Tap(0);
             // The first tap picks the block and the second sends it to cell 10. No frames are run
             // to the end of the move, so the press comes while the board is still busy.
             session->Tap(10);  // the block sets off along its path
             ASSERT_FALSE(board().canClick);
         }},
        {"the pause panel is out", [this] { board().OnGamePause(); }},
        {"the help screen holds the game", [this] { board().gamePauseImm = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start for each case, so that the pause or hold of one doesn't carry over into the
        // next.
        StartEmpty(5, 8);
        Place({{0, 1}, {4, 2}});
        Charge();
        c.hold();
        PressPoles();
        EXPECT_FALSE(Choosing());
        Release();
    }
    // The same press on a quiet board opens the choice.
    StartEmpty(5, 8);
    // The counterpart to the cases above: the same blocks and charge with no hold, which shows
    // that the press itself works.
    Place({{0, 1}, {4, 2}});
    Charge();
    PressPoles();
    EXPECT_TRUE(Choosing());
    Release();
}

TEST_F(Strike, TheFocusFollowsTheFingerAndTheBeamsReachIt) {
    StartEmpty(5, 8);
    Place({{0, 1}, {30, 2}});
    Charge();
    PressPoles();
    // Cells 30 and 0 hold blocks and 17 is empty, so the focus has to follow the finger where
    // there is no target too.
    for (int k : {30, 0, 17}) {
        DragTo(k);
        const Vec3 f = pole().Focus->Position();
        EXPECT_NEAR(f.x, cell(k)->Position().x, 1e-3) << k;
        EXPECT_NEAR(f.y, cell(k)->Position().y, 1e-3) << k;
        session->Step();  // the beams aim after the focus moved
        for (EmitToTarget* e : pole().emitToTargets) {
            EXPECT_NEAR(e->len, Vec3::Distance(e->gameObject().Position(), f), 1e-3) << k;
            // The beam's far end lies on the focus.
            for (SpriteRenderer* n : e->nodes) {
                const GameObject& o = n->gameObject();
                // The middle of the sprite's lower edge in its own coordinates, taken into the
                // world with the object's turn and scale. That point has to lie on the focus for
                // the beam to reach it.
                const Vec3 tip = o.TransformPoint({0.0f, -n->sprite->Size().y * 0.5f, 0.0f});
                EXPECT_NEAR(tip.x, f.x, 1e-2) << k;
                EXPECT_NEAR(tip.y, f.y, 1e-2) << k;
            }
        }
    }
    Release();
    session->RunSeconds(0.2);
    for (EmitToTarget* e : pole().emitToTargets) EXPECT_FALSE(e->gameObject().ActiveInHierarchy());
}

TEST_F(Strike, TheHumPlaysDuringTheChoiceOnlyWithSoundOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        StartEmpty(5, 8);
        Place({{0, 1}});
        // Set before the press, since the hum starts as the choice opens.
        board().isSoundPlay = sound;
        Charge();
        session->scene().ClearPlayLog();
        PressPoles();
        ASSERT_TRUE(Choosing());
        EXPECT_EQ(Played("electricArc"), sound ? 1 : 0);
        EXPECT_EQ(pole().PlasmaLines->IsPlaying(), sound);
        Release();
        session->RunSeconds(0.2);
        EXPECT_FALSE(pole().PlasmaLines->IsPlaying());
        for (GameObject* soul : pole().souls) EXPECT_FALSE(soul->ActiveInHierarchy());
    }
}

TEST_F(Strike, ButtonsTakeNoTapsWhileTheChoiceIsOpen) {
    StartEmpty(5, 8);
    Place({{0, 1}});
    Charge();
    PressPoles();
    EXPECT_FALSE(session->scene().ButtonsActive());
    // The finger wanders onto the pause button and lets go there.
    PointAt(board().btnPause->Position());
    session->Step();
    Release();
    // Long enough for a pause to show: the real press below hides the pause button within the same
    // second, so the button still being there proves that the release didn't reach it.
    session->RunSeconds(1.0);
    EXPECT_TRUE(board().btnPause->ActiveInHierarchy()) << "the game was not paused";
    EXPECT_TRUE(session->scene().ButtonsActive());
    EXPECT_TRUE(session->Press("pause"));
    session->RunSeconds(1.0);
    EXPECT_FALSE(board().btnPause->ActiveInHierarchy()) << "buttons answer again";
}

TEST_F(Strike, TheChargeIsSavedAndRestored) {
    struct Case {
        int saved;
        int lit;  // after the restore's immediate tick
        bool ready;
    };
    // A saved 799 gets the immediate tick, becomes 800 and is ready; 600 becomes 601 with three
    // poles lit. INT32_MAX has to be cut to 800 before anything is added, as one more would
    // overflow an int.
    for (const Case c : {Case{799, 4, true}, Case{600, 3, false}, Case{0, 0, false},
                         Case{800, 4, true}, Case{INT32_MAX, 4, true}}) {
        SCOPED_TRACE(c.saved);
        StartEmpty(5, 8);
        Place({{0, 1}, {3, 2}});
        session->SetPoles(c.saved);
        session->Restart();                        // saves as the app does when it quits
        const int taken = std::min(c.saved, 800);  // a charge beyond full is a full one
        EXPECT_EQ(board().curPolesSec, taken < 800 ? taken + 1 : taken)
            << "a full charge does not tick";
        EXPECT_EQ(pole().PolesLit(), c.lit);
        EXPECT_EQ(pole().isActive, c.ready);
        EXPECT_EQ(values()[3], 2) << "the game itself came back";
        if (c.ready) {
            // A restored charge must also work and not just look full; the strike sets it to zero
            // and the restarted tick adds the 1.
            session->Strike(0);
            EXPECT_EQ(values()[0], 0);
            EXPECT_EQ(board().curPolesSec, 1) << "a strike starts any charge again";
        }
    }
}

TEST_F(Strike, PausingDuringTheChoiceClosesItWithoutAStrike) {
    StartEmpty(5, 8);
    Place({{0, 1}, {4, 2}});
    Charge();
    PressPoles();
    ASSERT_TRUE(Choosing());
    board().OnGamePause();  // the Back key: no button is needed
    // Cell 4 had a marker when the pause came, so this drag and release would strike it if the
    // choice were still open.
    DragTo(4);
    Release();
    session->RunSeconds(0.2);
    EXPECT_EQ(values()[4], 2);
    EXPECT_EQ(board().curPolesSec, 800);
    EXPECT_FALSE(Choosing());
    EXPECT_TRUE(session->scene().ButtonsActive());
}

TEST_F(Strike, AChargingStrikeChangesItsLookOnceASecond) {
    StartEmpty(5, 8);
    session->SetPoles(300);
    session->RunSeconds(1.0);  // the lit pole's flare is over
    // Everything the poles draw, to see on which frames it changes.
    auto look = [this] {
        std::string s;
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            const Vec3 sc = o.localScale, p = o.localPosition;
            s += o.name + std::to_string(p.x + p.y) + std::to_string(sc.x + sc.y);
            if (auto* t = o.GetComponent<TextRenderer>()) s += t->text;
            if (auto* sr = o.GetComponent<SpriteRenderer>()) s += std::to_string(sr->color.a);
            for (const GameObject* c : o.Children()) walk(*c);
        };
        walk(pole().gameObject());
        return s;
    };
    // How many frames changed the look, the longest run of frames without a
    // change and the shortest gap between two changes.
    struct Watch {
        // shortestGap keeps its large starting value until a second change has been seen.
        int changes = 0, longestStill = 0, shortestGap = 1 << 30;
    };
    auto watch = [&](int frames) {
        Watch w;
        std::string last = look();
        // -1 means that no change has been seen yet, so the stretch before the first one isn't
        // taken for a gap.
        int still = 0, sinceChange = -1;
        for (int f = 0; f < frames; ++f) {
            session->Step();
            const std::string now = look();
            if (now != last) {
                ++w.changes;
                // The current frame is added to the still ones: changes on frames 10 and 14 have
                // three still frames between them, which gives a gap of 4.
                if (sinceChange >= 0) w.shortestGap = std::min(w.shortestGap, sinceChange + 1);
                still = 0;
                sinceChange = 0;
            } else {
                w.longestStill = std::max(w.longestStill, ++still);
                if (sinceChange >= 0) ++sinceChange;
            }
            last = now;
        }
        return w;
    };
    // 330 frames are 5.5 seconds, in which five ticks of the countdown are expected.
    EXPECT_EQ(watch(330).changes, 5) << "one countdown step a second, nothing between";

    // Ready: the poles breathe now and then and rest in between.
    session->SetPoles(800);
    session->RunSeconds(1.0);
    // Ten seconds of frames. The limits below ask for one rest of at least 180 frames, or 3
    // seconds, and for 4 frames or more between two changes, at most 15 new looks a second.
    const Watch ready = watch(600);
    EXPECT_GT(ready.changes, 0) << "ready poles invite a press";
    EXPECT_GE(ready.longestStill, 180) << "and rest for seconds between breaths";
    EXPECT_GE(ready.shortestGap, 4) << "a breath is drawn in steps, not on every frame";
}

// A ready strike says so where the last countdown stood, and every few
// seconds a wave of light runs up the four poles, bottom first.
TEST_F(Strike, ReadyPolesSayReadyAndPulseFromTheBottomUp) {
    StartEmpty(5, 8);
    auto shownTexts = [this] {
        std::vector<std::string> out;
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (auto* t = o.GetComponent<TextRenderer>(); t != nullptr && !t->text.empty())
                out.push_back(t->text);
            for (const GameObject* c : o.Children()) walk(*c);
        };
        walk(pole().gameObject());
        return out;
    };
    session->SetPoles(600);
    session->Step();  // the first tick comes at once
    // 600 seconds become 601 with the first tick, and 800 - 601 leaves 199, shown as 3:19.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"3:19"}) << "charging: the countdown alone";
    Charge();
    session->RunSeconds(1.0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"ready"});

    std::vector<SpriteRenderer*> lit;
    for (GameObject* light : pole().Poles) {
        GameObject* body = light->FindChild("Lit");
        ASSERT_NE(body, nullptr);
        lit.push_back(body->GetComponent<SpriteRenderer>());
        ASSERT_NE(lit.back(), nullptr);
    }
    // The red part of the colour serves as the measure of brightness, and the lowest pole after a
    // second of quiet gives the resting level.
    const float rest = lit[0]->color.r;
    std::vector<float> brightest(lit.size(), 0.0f);
    std::vector<int> peakFrame(lit.size(), -1);
    // Six seconds, so that at least one whole wave falls inside.
    for (int f = 0; f < 6 * 60; ++f) {
        session->Step();
        for (std::size_t i = 0; i < lit.size(); ++i) {
            // Strictly brighter, so peakFrame keeps the first frame of the peak even if the light
            // then holds that level.
            if (lit[i]->color.r > brightest[i]) {
                brightest[i] = lit[i]->color.r;
                peakFrame[i] = f;
            }
        }
    }
    for (std::size_t i = 0; i < lit.size(); ++i) {
        // Each pole must get at least halfway from rest to full: from a resting 0.6 that means
        // 0.8.
        EXPECT_GE(brightest[i], rest + 0.5f * (1.0f - rest)) << "pole " << i << " lights up";
        if (i > 0) {
            EXPECT_GT(peakFrame[i], peakFrame[i - 1]) << "pole " << i << " after the one below";
        }
    }
    // The top pole must peak less than 60 frames, one second, after the bottom one.
    EXPECT_LT(peakFrame.back() - peakFrame.front(), 60) << "one wave, not one pole at a time";

    PressPoles();
    EXPECT_TRUE(Choosing());
    session->Step();
    for (const std::string& t : shownTexts()) EXPECT_NE(t, "ready") << "not while choosing";
    Release();
}

TEST_F(Strike, ThePolesKeepToTheirColumnWhileTheyLightAndBreathe) {
    for (Vec2 screen : {Vec2{1080, 2340}, Vec2{1280, 800}, Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        // The fixture's session and saves are replaced, because the screen size is set when a
        // session is built.
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        o.screen = screen;
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
        const Scene& s = session->scene();
        // Grows into the rectangle around all cells. It starts out empty so that the first cell
        // sets it; a zero rectangle would pull the corner of the screen in.
        std::optional<ScreenRect> cells;
        for (BlockGrid* g : board().blockGrids) {
            const ScreenRect r = RectOnScreen(s, g->gameObject()).value();
            if (!cells) {
                cells = r;
                continue;
            }
            // The far edges are worked out before x and y move, since they depend on the old
            // values. A span from 10 with width 20 joined with one from 25 with width 10 reaches
            // to 35, so x stays 10 and the width becomes 25.
            const float x1 = std::max(cells->x + cells->w, r.x + r.w),
                        y1 = std::max(cells->y + cells->h, r.y + r.h);
            cells->x = std::min(cells->x, r.x), cells->y = std::min(cells->y, r.y);
            cells->w = x1 - cells->x, cells->h = y1 - cells->y;
        }
        session->SetPoles(800);  // three poles light at once, then they breathe
        // Eight seconds, to take in the poles lighting up and the breathing that follows.
        for (int f = 0; f < 8 * 60; ++f) {
            session->Step();
            const auto r = RectOnScreen(s, pole().gameObject());
            ASSERT_TRUE(r.has_value());
            // ASSERT stops at the first bad frame, where EXPECT could report the same fault on
            // hundreds of them.
            ASSERT_TRUE(r->Inside(screen.x, screen.y)) << "frame " << f;
            ASSERT_FALSE(r->Overlaps(*cells)) << "frame " << f;
        }
    }
}

// The windowed loop with a clock of its own: it sleeps until the next timer
// and draws only when the picture changed.
class SleepyClock : public FrontEnd {
  public:
    // Moves only in Wait, so minutes of play pass without real waiting.
    double now = 0.0;
    int renders = 0;
    Vec2 ScreenSize() const override { return {450.0f, 975.0f}; }
    AudioOut* Audio() override { return nullptr; }
    Event Pump(InputState&, const Scene&) override { return Event::None; }
    void Render(const Scene&) override { ++renders; }
    bool Screenshot(const Scene&, const std::string&) override { return false; }
    double Seconds() const override { return now; }
    // Even a wait of zero moves the clock by a tenth of a millisecond; otherwise the loop in the
    // test could stand still and never reach its end.
    void Wait(double seconds) override { now += std::max(seconds, 1e-4); }
};

TEST_F(Strike, AnIdleGameDrawsTheCountdownOnceASecondAndLittleMoreWhenReady) {
    Storage::SetPrivatePath(dir.path());
    WriteReturningPlayerSave(dir.path());
    // Declared before the frame that refers to it, so it is also destroyed after it.
    SleepyClock fe;
    // Serves twice: it builds the first session and is handed to the frame as the way to build one
    // for a given screen size.
    auto make = [](Vec2 screen) {
        Session::Options o;
        o.screen = screen;
        o.scene.musicInBackground = true;
        return std::make_unique<Session>(o);
    };
    GameFrame frame(fe, make(fe.ScreenSize()), make);
    // Plays the outer loop: Tick does the work that is due and sets how long to sleep, and Wait
    // moves the clock by that much. The last sleep may carry the time a little past the end.
    auto run = [&](double seconds) {
        const double until = fe.now + seconds;
        double wait = 0.0;
        while (fe.now < until) {
            EXPECT_TRUE(frame.Tick(wait));
            fe.Wait(wait);
        }
    };
    run(5.0);  // the deal and its animations
    int renders = fe.renders;
    run(20.0);
    // Twenty seconds hold about twenty ticks; one either way allows for a tick at the edge of the
    // span.
    EXPECT_GE(fe.renders - renders, 19) << "the countdown shows every second";
    EXPECT_LE(fe.renders - renders, 21) << "and nothing is drawn in between";

    frame.session().SetPoles(800);
    renders = fe.renders;
    // Counted apart from the minute that follows, because the flare of the newly lit poles draws
    // far more often than ready poles at rest.
    run(3.0);
    EXPECT_GT(fe.renders - renders, 10) << "the poles flare, and soon breathe";
    renders = fe.renders;
    run(60.0);
    EXPECT_GT(fe.renders - renders, 0) << "the ready poles breathe now and then";
    EXPECT_LE(fe.renders - renders, 60) << "under a picture a second, left alone";
}

}  // namespace
}  // namespace hx::test
