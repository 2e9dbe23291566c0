// The energy bar: what merges and combos yield, the run of sparks that brings
// it, the fill, the release of the bar's skill and its overflow, and the bar
// across a restart.
#include "app/Scenario.h"
#include "persist/SaveData.h"
#include "rules/Random.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "skills/EnegyBar.h"
#include "tests/board/GameFixture.h"

#include <cmath>
#include <sstream>

namespace hx::test {
namespace {

using Lines = std::vector<std::string>;

// The choice of the bar's skill, without a scene.
TEST(LowValueChoice, TheMostFrequentValueFromOneToFourWins) {
    struct Case {
        std::vector<int> cells;
        std::vector<int> expected;
    } cases[] = {
        {{}, {1, 2, 3, 4}},
        {{0, 5, 6, 30}, {1, 2, 3, 4}},  // no low block: all four, empty
        {{1, 2, 2, 3, 0}, {2}},
        {{4, 4, 4, 1, 9, 9, 9, 9, 9}, {4}},  // higher values never count
        {{1, 1, 3, 2, 3, 5, 5, 5}, {1, 3}},  // a tie
        {{4, 3, 2, 1}, {1, 2, 3, 4}},
        {{-1, 1, 0}, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MostFrequentLowValues(c.cells), c.expected) << ::testing::PrintToString(c.cells);
    }
}

// The 6s are the most frequent value but lie outside 1 to 4, so the draw is between 1 and 3, two
// blocks each. The fixed seed makes the run repeatable.
TEST(LowValueChoice, TiedValuesAreDrawnWithEqualChance) {
    Random rnd(11);
    const std::vector<int> cells = {1, 1, 3, 3, 2, 4, 6, 6, 6};
    int ones = 0, threes = 0;
    const int draws = 4000;
    for (int k = 0; k < draws; ++k) {
        const int v = PickLowValue(cells, rnd);
        ASSERT_TRUE(v == 1 || v == 3) << v;
        (v == 1 ? ones : threes)++;
    }
    // A fair draw gives about 2000 of each. The bound of 1800 leaves six standard deviations of
    // room (one is about 32), so a biased choice fails while ordinary scatter does not.
    EXPECT_GT(ones, draws * 45 / 100);
    EXPECT_GT(threes, draws * 45 / 100);
}

// Fixture for the bar's tests. A log sink collects the bar's gain lines in `gains`, and Start
// opens an empty board and clears that list, so a test can loop over cases and call Start for
// each.
class Energy : public GameTest {
  protected:
    void SetUp() override {
        // SetSink hands back the sink it replaces, which TearDown needs. Lines with another prefix
        // are dropped here, not passed on.
        old_ = Log::SetSink([this](LogLevel, const std::string& m) {
            if (m.rfind("EnegyAddNum", 0) == 0) gains.push_back(m);
        });
    }
    void TearDown() override {
        // The session goes first, while the sink that captures this fixture is still valid, so
        // anything logged as it closes has somewhere to go. After the next line nothing in the log
        // points at the fixture.
        session.reset();
        Log::SetSink(old_);
    }
    void Start() {
        // Five by eight makes 40 cells, 0 to 39, which is why MoveOnto can start from 39 in the
        // top row.
        StartEmpty(5, 8);
        gains.clear();
    }
    // Looked up on every call, so that no test holds a reference to the bar across a Start or a
    // Restart.
    EnegyBar& bar() { return *skills().enegyBar; }
    // The fill is drawn as a line, and its second point is the end that moves. Its x is in the
    // same units as segPos, so the two compare directly.
    float FillEnd() { return bar().line->points[1].x; }
    float Seg(int level) { return bar().segPos[static_cast<std::size_t>(level)]; }
    // Sets the bar's level as a restore would, without a gain.
    void SetLevel(int n) {
        // The level goes to the board as an action and to the bar's own count, then the line is
        // redrawn. A level of 4 set this way does not fire by itself here, which the tests of a
        // busy board and of a restart rely on.
        board().Play(act::SetEnergy{n});
        bar().enegyNum = n;
        bar().UpdateEnegy();
    }
    // A block of `v` travels from the top row onto `target`.
    void MoveOnto(int target, int v = 3, int from = 39) {
        ASSERT_TRUE(session->Place(from, v));
        // The first tap picks the block up and the second sends it. The board refuses taps while a
        // block travels, so canClick turning false shows that the move was accepted. On return the
        // board is still busy, and callers settle it themselves or use that state.
        session->Tap(from);
        session->Tap(target);
        ASSERT_FALSE(board().canClick) << "the move started";
    }
    // The first empty cell next to any of `group`.
    int EmptyBeside(const std::vector<int>& group) {
        // Cells are scanned by index, so the result is the lowest free neighbour and the same on
        // every run.
        for (int k = 0; k < session->CellCount(); ++k) {
            if (value(k) != 0) continue;
            for (BlockGrid* n : cell(k)->adjoinBlocks) {
                if (std::find(group.begin(), group.end(), n->gridIdx) != group.end()) return k;
            }
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and -1, which is no cell, is returned.
        ADD_FAILURE() << "no free cell beside the group";
        return -1;
    }
    // A chain of `merges` (1 or 2) at cell 17, each absorbing three blocks: a
    // 2 lands among three 2s, rises to 4 among three 4s, rises to 6.
    void ChainOf(int merges) {
        // Cell 17 must have all six neighbours. ring[1] to ring[3] take the 2s, ring[4] and
        // ring[5] take 4s, and ring[0] stays empty as the open side through which the moving block
        // can arrive.
        const auto& ring = cell(17)->adjoinBlocks;
        ASSERT_EQ(ring.size(), 6u);
        for (int k = 1; k <= 3; ++k) ASSERT_TRUE(session->Place(ring[k]->gridIdx, 2));
        if (merges == 2) {
            ASSERT_TRUE(session->Place(ring[4]->gridIdx, 4));
            ASSERT_TRUE(session->Place(ring[5]->gridIdx, 4));
            // The third 4 goes behind ring[5], outside the ring, and joins the group through it.
            // Without the check against the ring it could land on ring[0] and close the way to
            // cell 17.
            for (BlockGrid* n : ring[5]->adjoinBlocks) {
                if (n != cell(17) && n->block == nullptr &&
                    std::find(ring.begin(), ring.end(), n) == ring.end()) {
                    ASSERT_TRUE(session->Place(n->gridIdx, 4));
                    break;
                }
            }
        }
        MoveOnto(17, 2);
    }
    // Reads the level from the file on disk, not from the running game. A missing file or key
    // gives -1, which matches no real level.
    int SavedEnergy() {
        auto s = SaveData::Load(board().SaveFilePath());
        std::int32_t v = -1;
        if (s) s->TryGetValue("enegyNum", v);
        return v;
    }
    // Compares x and y only; depth does not matter to where the sparks are seen.
    static void ExpectAt(const GameObject* o, const Vec3& p, const std::string& what) {
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->Position().x, p.x, 1e-3f) << what;
        EXPECT_NEAR(o->Position().y, p.y, 1e-3f) << what;
    }

    Lines gains;  // the "EnegyAddNum" lines, in order

  private:
    // The sink that was in place before the fixture's own, put back by TearDown.
    Log::Sink old_;
};

// The gain is the absorbed count less six, at most 4: seven give 1, eight give 2, eleven would
// give 5 and are held to 4. The run goes to the marker numbered by the count and stops at marker
// 7, so a merge of three reaches marker 3 and pays nothing.
TEST_F(Energy, AMergeYieldsEnergyFromSevenAbsorbedBlocksAndItsRunShowsHowCloseItCame) {
    struct Case {
        int absorbed;
        int runTo;         // the last marker the sparks reach
        const char* gain;  // logged on arrival, or none
        int barAfter;
    } cases[] = {
        {3, 3, nullptr, 0},        {6, 6, nullptr, 0},         {7, 7, "EnegyAddNum1", 1},
        {8, 7, "EnegyAddNum2", 2}, {11, 7, "EnegyAddNum4", 0},  // 5 clamped to 4: a full bar,
                                                                // released at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absorbed);
        Start();
        std::vector<int> group;
        for (int k = 0; k < c.absorbed; ++k) {
            group.push_back(k);
            ASSERT_TRUE(session->Place(k, 3));
        }
        // The arriving block completes the group from outside and is not itself counted as
        // absorbed: three placed blocks and the mover make an absorbed count of 3.
        MoveOnto(EmptyBeside(group));
        ASSERT_TRUE(session->Settle());
        // The half second leaves time for anything that begins just after the board comes to rest,
        // and the second Settle waits that out.
        session->RunSeconds(0.5);
        ASSERT_TRUE(session->Settle());
        // Eight markers, 0 to 7, so 7 is the top one.
        ASSERT_EQ(board().ProgressLeft.size(), 8u);
        const auto to = static_cast<std::size_t>(c.runTo);
        ExpectAt(board().objProgressLeftSpawner, board().ProgressLeft[to], "left");
        ExpectAt(board().objProgressRightSpawner, board().ProgressRight[to], "right");
        EXPECT_EQ(Played("progressGo"), 1);
        EXPECT_EQ(gains, c.gain != nullptr ? Lines{c.gain} : Lines{});
        EXPECT_EQ(Played("enegyUp"), c.gain != nullptr ? 1 : 0);
        EXPECT_EQ(bar().enegyNum, c.barAfter);
        EXPECT_FLOAT_EQ(FillEnd(), Seg(c.barAfter));
    }
}

TEST_F(Energy, TheRunClimbsJustOutsideBothSidesOfTheBoardWhereverTheLayoutPutsIt) {
    Start();
    // With true the run goes to the top whatever the number, and pays one more than the number
    // given; with false the number is the marker to stop at.
    board().ProgressShow(0, true);
    ASSERT_TRUE(session->Settle());
    const auto& left = board().ProgressLeft;
    const auto& right = board().ProgressRight;
    ASSERT_EQ(left.size(), 8u);
    ASSERT_EQ(right.size(), left.size());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The bounds are measured from the cells themselves, so the checks below hold wherever the
    // layout places the board.
    for (const BlockGrid* g : board().blockGrids) {
        const Vec3 p = g->Position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    for (std::size_t k = 0; k < left.size(); ++k) {
        EXPECT_LT(left[k].x, minX - 0.5f) << k;  // beyond the cells' half width
        EXPECT_GT(left[k].x, minX - 1.5f) << k;
        // The right side is expected as the mirror of the left about x = 0, so the left side's
        // distance checks cover it too.
        EXPECT_FLOAT_EQ(right[k].x, -left[k].x);
        EXPECT_FLOAT_EQ(right[k].y, left[k].y);
        if (k > 0) {
            EXPECT_GT(left[k].y, left[k - 1].y) << "bottom to top";
        }
    }
    EXPECT_LT(left.front().y, minY);
    EXPECT_GT(left.back().y, maxY);
    EXPECT_GT(right.front().x, maxX + 0.5f);
    ExpectAt(board().objProgressRightSpawner, right.back(), "a full run ends at the top");
}

TEST_F(Energy, ATurnOfTwoMergesAddsOneWhenItEndsAndOneMergeAddsNothing) {
    for (int merges : {1, 2}) {
        SCOPED_TRACE(merges);
        Start();
        // Each merge absorbs three blocks, short of the seven that pay, so any energy seen here
        // comes from the combo: merges less one, 0 for one merge and 1 for two.
        ChainOf(merges);
        ASSERT_TRUE(session->Settle());
        ASSERT_EQ(value(17), 2 + 2 * merges) << "the chain played out";
        session->RunSeconds(0.5);
        ASSERT_TRUE(session->Settle());
        // One partial run a merge, and the combo's run at the end of the turn.
        EXPECT_EQ(Played("progressGo"), merges == 2 ? 3 : 1);
        EXPECT_EQ(bar().enegyNum, merges - 1);
        EXPECT_EQ(gains, merges == 2 ? Lines{"EnegyAddNum1"} : Lines{});
    }
}

TEST_F(Energy, AGainThatFillsTheBarOnAnOpenBoardFiresAndKeepsTheRemainder) {
    struct Case {
        int level, gain, after;
    } cases[] = {
        {3, 3, 2},  // 6 is past 4: 6 mod 4 comes back
        {4, 4, 0},  // 8 mod 4 is nothing
        {0, 4, 0},
        {2, 1, 3},  // not full: nothing fires
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " + " << c.gain);
        Start();
        // The two 1s outnumber the rest, so a release takes cells 0 and 2. The 3 stays, which also
        // keeps the board from being emptied and a new game from being dealt.
        Place({{0, 1}, {2, 1}, {12, 3}});
        SetLevel(c.level);
        session->AddEnergy(c.gain);
        // Saved at the gain as the gain leaves the game, its release included.
        EXPECT_EQ(SavedEnergy(), c.after) << "saved at the gain";
        ASSERT_TRUE(session->Settle());
        const bool fired = c.level + c.gain >= 4;
        EXPECT_EQ(value(0), fired ? 0 : 1);
        EXPECT_EQ(value(2), fired ? 0 : 1);
        EXPECT_EQ(value(12), 3);
        EXPECT_EQ(bar().enegyNum, c.after);
        EXPECT_FLOAT_EQ(FillEnd(), Seg(c.after));
        EXPECT_EQ(SavedEnergy(), c.after);
        EXPECT_EQ(Played("blockGo"), fired ? 1 : 0);
        // A gain, and the refill with the remainder.
        EXPECT_EQ(Played("enegyUp"), 1 + (fired && c.after > 0 ? 1 : 0));
        // The remainder that comes back after a release is not logged as a gain, so there is one
        // line even when the bar refills.
        EXPECT_EQ(gains, Lines{"EnegyAddNum" + std::to_string(std::min(c.gain, 4))});
        EXPECT_EQ(board().score > 0, fired) << "removed blocks score";
    }
}

TEST_F(Energy, ABarFilledDuringATurnWaitsForTheTurnToEndAndFiresOnce) {
    // The overflow of a gain on a busy board is lost.
    for (int gain : {1, 3}) {
        SCOPED_TRACE(gain);
        Start();
        Place({{0, 1}, {4, 1}});
        SetLevel(3);
        ChainOf(2);
        // ChainOf returns with the block still travelling, so this gain reaches a board that
        // refuses taps.
        bar().AddEnegy(gain);
        // Every frame until the board takes taps again, the bar waits full.
        int frames = 0;
        while (!board().canClick) {
            ASSERT_LT(++frames, 600);
            session->Step();
            // The release happens within the step that gives taps back, so the loop must leave
            // before the checks that expect the 1s still there and the bar full.
            if (board().canClick) break;
            ASSERT_EQ(value(0), 1) << "frame " << frames;
            ASSERT_EQ(value(4), 1);
            ASSERT_EQ(bar().enegyNum, 4);
        }
        EXPECT_GT(frames, 12) << "the fill ended while the turn went on";
        EXPECT_EQ(value(0), 0) << "released as the board took taps";
        EXPECT_EQ(value(4), 0);
        ASSERT_TRUE(session->Settle());
        session->RunSeconds(0.5);
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(Played("blockGo"), 1) << "released once";
        EXPECT_EQ(value(17), 6);
        // The combo's run came after the release, onto the emptied bar.
        EXPECT_EQ(bar().enegyNum, 1);
        EXPECT_EQ(gains, (Lines{"EnegyAddNum" + std::to_string(gain), "EnegyAddNum1"}));
    }
}

TEST_F(Energy, TheRestCheckGivingInputBackDuringTheFillLeavesTheReleaseToTheFill) {
    Start();
    Place({{0, 1}, {2, 1}, {12, 9}});  // the 9 stays: the release leaves the game going
    SetLevel(3);
    bar().AddEnegy(3);
    // Three frames in, the fill is still running. The 1 must survive input coming back, and the
    // single blockGo at the end shows that the fill and the board did not both release.
    session->RunSeconds(0.05);
    board().SetClickEnable(true);  // as a quiet pass of the board-rest check does
    EXPECT_EQ(value(0), 1);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(0), 0);
    EXPECT_EQ(value(12), 9);
    EXPECT_EQ(Played("blockGo"), 1);
    EXPECT_EQ(bar().enegyNum, 2) << "the overflow came back";
}

TEST_F(Energy, AReleaseWithNoLowBlockStillEmptiesTheBarSoundsAndSaves) {
    Start();
    // With no value from 1 to 4 present, the choice falls on one of the four that has no block.
    // The release then removes nothing, and the rest of it must still run.
    Place({{0, 5}, {1, 6}, {7, 7}, {20, 12}});
    const std::vector<int> before = values();
    bar().AddEnegy(4);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(values(), before);
    EXPECT_EQ(bar().enegyNum, 0);
    EXPECT_FLOAT_EQ(FillEnd(), 0.0f);
    EXPECT_EQ(Played("blockGo"), 1);
    EXPECT_EQ(SavedEnergy(), 0);
    EXPECT_TRUE(board().isGameing) << "never a new game";
}

TEST_F(Energy, AReleaseThatTakesTheLastBlocksDealsANewGame) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "under the pause panel" : "on the open board");
        Start();
        // Every block is a 1, so the release empties the board. The score of 5000 and the overflow
        // of 2 (3 + 3 - 4) are there to show up in the new game if they were carried over.
        Place({{0, 1}, {2, 1}, {31, 1}});
        session->SetScore(5000);
        SetLevel(3);
        if (paused) {
            board().OnGamePause();
            session->RunSeconds(1.5);
        }
        bar().AddEnegy(3);  // fills the bar with 2 to spare
        session->RunSeconds(1.0);
        if (paused) {
            // Dealt now, the new game would slide the panel away from the
            // camera still looking at it.
            EXPECT_EQ(values(), std::vector<int>(40, 0));
            EXPECT_TRUE(board().btnResume->ActiveSelf()) << "still paused";
            // The release has already emptied the board under the panel; the deal waits for this
            // resume.
            board().OnGameResume(false);
        }
        ASSERT_TRUE(session->Settle());
        const std::vector<int> v = values();
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [](int x) { return x != 0; }),
                  board().startBlockNum)
            << "a new deal";
        EXPECT_EQ(board().score, 0);
        EXPECT_TRUE(board().isGameing);
        EXPECT_TRUE(board().canClick);
        EXPECT_EQ(bar().enegyNum, 0) << "the old game's overflow stays with it";
        EXPECT_FLOAT_EQ(FillEnd(), 0.0f);
    }
}

TEST_F(Energy, TheSkillIsRefusedWhileTheBoardIsBusy) {
    Start();
    Place({{0, 1}, {2, 1}, {4, 1}});  // more 1s than the preview row can drop 2s
    MoveOnto(30, 9);
    // Filled after the move has begun, so the full bar first meets a busy board. The direct call
    // below must then change neither the blocks nor the level.
    SetLevel(4);
    board().DelBlockByColor();
    EXPECT_EQ(value(0), 1);
    EXPECT_EQ(bar().enegyNum, 4);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(0), 0) << "fired when the move was over";
    EXPECT_EQ(bar().enegyNum, 0);
}

TEST_F(Energy, TheBarComesBackFromTheSaveAndAFullOneFiresAsTheGameOpens) {
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        Start();
        Place({{0, 1}, {2, 1}, {12, 2}});
        SetLevel(level);  // set directly: a full bar has not fired before the game closes
        session->Restart();
        // These checks come before Settle on purpose: a full bar has to be released by the time
        // Restart returns. The check after Settle shows that nothing more happens later.
        EXPECT_EQ(value(12), 2);
        if (level == 4) {
            EXPECT_EQ(value(0), 0) << "released at once";
            EXPECT_EQ(value(2), 0);
            EXPECT_EQ(bar().enegyNum, 0);
            EXPECT_FLOAT_EQ(FillEnd(), 0.0f);
        } else {
            EXPECT_EQ(value(0), 1);
            EXPECT_EQ(bar().enegyNum, 3);
            EXPECT_FLOAT_EQ(FillEnd(), Seg(3)) << "drawn as restored";
        }
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(bar().enegyNum, level == 4 ? 0 : 3);
    }
}

// The time 0.2 s is 12 frames. Step k covers k/12 of what is left: 1/12 of the way, then 2/12 of
// the rest, and so on. After eleven such steps about 0.005% of the length remains, which is why
// the end is near the target but not equal to it.
TEST_F(Energy, TheFillStepsTowardsItsEndWithoutMovingOnTheFirstFrameOrSnapping) {
    Start();
    const float tx = Seg(4);
    int done = 0;
    bar().LineMove(tx, 0.2f, [&done] { ++done; });
    session->Step();
    EXPECT_FLOAT_EQ(FillEnd(), 0.0f) << "the first step does not move";
    float x = FillEnd();
    // Each later step closes the fraction of the time elapsed before it.
    for (int k = 1; k < 12; ++k) {
        session->Step();
        const float t = static_cast<float>(k) / 12.0f;
        EXPECT_NEAR(FillEnd(), x + t * (tx - x), 1e-4f) << k;
        x = FillEnd();
        EXPECT_EQ(done, 0);
    }
    for (int k = 0; k < 3; ++k) session->Step();
    EXPECT_EQ(done, 1) << "its callback, once";
    EXPECT_NEAR(FillEnd(), tx, 0.01f);
    EXPECT_NE(FillEnd(), tx) << "no snap to the end";
    // A fill shorter than a frame never moves.
    SetLevel(1);
    // The first step moves by a fraction of zero, and by the next one the time has run out, so the
    // callback comes without any movement. The counter is shared with the fill above, hence 2.
    bar().LineMove(Seg(3), 0.001f, [&done] { ++done; });
    session->RunSeconds(0.1);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(FillEnd(), Seg(1));
}

TEST_F(Energy, ANewGainStopsTheFillOfTheLastOneWithoutItsCompletion) {
    Start();
    bar().AddEnegy(1);
    session->Step();
    session->Step();
    bar().AddEnegy(1);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(bar().enegyNum, 2);
    EXPECT_FLOAT_EQ(FillEnd(), Seg(2));
    // The level rises and the sound plays for each gain, but the log line belongs to a completed
    // fill: two sounds, one line.
    EXPECT_EQ(gains, Lines{"EnegyAddNum1"}) << "the first fill was cut short";
    EXPECT_EQ(Played("enegyUp"), 2);
}

TEST_F(Energy, ARunThatPaysKeepsItsSparksGoingForASecondAfterItArrives) {
    Start();
    // The run starts inside the initialiser, so that the top marker is read after ProgressShow has
    // run.
    const Vec3 top = [&] {
        board().ProgressShow(0, true);
        return board().ProgressRight.back();
    }();
    auto* left = board().objProgressLeftSpawner->GetComponent<ParticleSystem>();
    auto* right = board().objProgressRightSpawner->GetComponent<ParticleSystem>();
    ASSERT_TRUE(left->loop && right->loop);
    int frames = 0;
    // Waits on the position instead of a fixed time, so the second that follows is counted from
    // the arrival itself. The limit of 120 frames ends the test if the sparks do not get there.
    while (Vec3::Distance(board().objProgressRightSpawner->Position(), top) > 1e-4f) {
        ASSERT_LT(++frames, 120);
        session->Step();
    }
    session->Step();  // the arrival's call
    EXPECT_EQ(bar().enegyNum, 1);
    session->RunSeconds(0.9);
    EXPECT_TRUE(left->loop && right->loop);
    EXPECT_FALSE(left->Particles().empty());
    // 1.1 s after the arrival, past the second. Turning the loop off leaves the particles already
    // out, and the next half second lets them die.
    session->RunSeconds(0.2);
    EXPECT_FALSE(left->loop || right->loop);
    session->RunSeconds(0.5);
    EXPECT_TRUE(left->Particles().empty() && right->Particles().empty()) << "the last are out";
    EXPECT_FALSE(left->IsPlaying() || right->IsPlaying());
}

TEST_F(Energy, ARunSoonAfterAnotherKeepsItsSparksUntilItsOwnEnd) {
    Start();
    board().ProgressShow(0, true);
    for (int k = 0; bar().enegyNum == 0; ++k) {
        ASSERT_LT(k, 120);
        session->Step();
    }
    // The next run starts while the first one's sparks still go, and is
    // still on its way when they would have stopped.
    session->RunSeconds(0.8);
    board().ProgressShow(0, true);
    auto* left = board().objProgressLeftSpawner->GetComponent<ParticleSystem>();
    // Counted from the first arrival this is 1.15 s, past the 1 s at which the first run would
    // have stopped the sparks. The level still at 1 proves that the second run has not arrived
    // yet.
    session->RunSeconds(0.35);
    ASSERT_EQ(bar().enegyNum, 1);
    EXPECT_TRUE(left->loop);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(bar().enegyNum, 2);
    session->RunSeconds(1.1);
    EXPECT_FALSE(left->loop);
}

TEST_F(Energy, ARunCutShortByTheNextPaysAtOnce) {
    Start();
    board().ProgressShow(1, true);  // 2 on arrival
    session->RunSeconds(0.1);
    EXPECT_EQ(bar().enegyNum, 0);
    board().ProgressShow(3, false);  // a merge short of the threshold takes the sparks
    ASSERT_TRUE(session->Settle());
    // The 2 are the first run's pay, handed over although its sparks did not arrive; a merge of
    // three adds nothing.
    EXPECT_EQ(bar().enegyNum, 2);
    EXPECT_EQ(gains, Lines{"EnegyAddNum2"});
    ExpectAt(board().objProgressLeftSpawner, board().ProgressLeft[3], "the later run's end");
}

TEST_F(Energy, ANewGameForgetsARunStillOnItsWay) {
    Start();
    board().ProgressShow(1, true);  // 2 on arrival
    session->RunSeconds(0.1);
    // Unlike a run cut short by another run, one under way at a new game is dropped. The wait
    // after Settle gives a late payment time to show itself.
    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    session->RunSeconds(1.5);
    EXPECT_EQ(bar().enegyNum, 0) << "the old game's energy reached the new game's bar";
    EXPECT_TRUE(gains.empty());
}

TEST_F(Energy, TheDeveloperKeyEAddsItsAmount) {
    Start();
    session->ReleaseKey(Key::E);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(bar().enegyNum, 1);
    // The amount starts at 1, so the second press takes the bar from 1 to 3.
    board().numE = 2;
    session->ReleaseKey(Key::E);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(bar().enegyNum, 3);
    session->ReleaseKey(Key::B);  // other keys leave the bar alone
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(bar().enegyNum, 3);
}

TEST_F(Energy, TheRunnerAddsEnergyAndReleasesTheKey) {
    Start();
    // The script's two dumps each write one line, read separately below: the first with the bar at
    // 3 and nothing released, the second after the key has added its one point.
    const std::string script =
        "place 0 1\nplace 2 1\nplace 12 6\nenergy 3\nsettle\ndump\n"
        "key E\nsettle\ndump\n";
    std::vector<ScenarioCommand> commands;
    ScenarioError err;
    ASSERT_TRUE(ParseScenario(script, session->CellCount(), commands, err)) << err.message;
    std::string out;
    ASSERT_TRUE(RunScenario(*session, commands, out, err)) << err.message;
    std::istringstream lines(out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("\"energy\":3,"), std::string::npos) << first;
    EXPECT_NE(first.find("\"enegyUp\""), std::string::npos) << first;
    EXPECT_EQ(first.find("\"blockGo\""), std::string::npos) << "nothing fired yet: " << first;
    // The fourth point fills the bar, which fires: the 1s go, the bar empties.
    EXPECT_NE(second.find("\"energy\":0,"), std::string::npos) << second;
    EXPECT_NE(second.find("\"cells\":[0,0,0,0,0,0,0,0,0,0,0,0,6,"), std::string::npos) << second;
    EXPECT_NE(second.find("\"enegyUp\""), std::string::npos) << second;
    EXPECT_NE(second.find("\"blockGo\""), std::string::npos) << second;
}

TEST_F(Energy, TheGaugePulsesOnAGainAndThenDrawsNothingNew) {
    Start();
    GameObject* body = bar().gameObject().FindChild("Body");
    ASSERT_NE(body, nullptr);
    bar().AddEnegy(2);
    session->RunSeconds(0.1);
    EXPECT_GT(body->localScale.x, 1.05f) << "swelling";
    ASSERT_TRUE(session->Settle());
    session->RunSeconds(1.5);
    EXPECT_FLOAT_EQ(body->localScale.x, 1.0f);
    const Vec3 end = bar().line->points[1];
    const Vec3 scale = body->localScale;
    for (int k = 0; k < 30; ++k) {
        // Exact comparisons, on purpose: an end or a scale that still crept by a tiny amount each
        // frame would pass a tolerance but keep the picture changing.
        session->Step();
        ASSERT_EQ(bar().line->points[1].x, end.x);
        ASSERT_EQ(body->localScale.x, scale.x);
        ASSERT_EQ(body->localScale.y, scale.y);
    }
}

}  // namespace
}  // namespace hx::test
