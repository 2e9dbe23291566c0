/*
 * Plays single moves on a hexagonal board through taps and checks how selection, path search,
 * travel, refusal and exchange respond. Blocks are placed straight onto cells, then a first tap
 * selects one and a second tap picks what happens to it. Checks made right after a tap or a Step
 * see the turn half done, while those after Settle see its result. The count of a played clip
 * shows which branch a tap took.
 */
#include "runtime/Camera.h"
#include "tests/board/GameFixture.h"

namespace hx::test {
namespace {

class Moves : public GameTest {
  protected:
    // Cells are numbered row by row, so on this board k + 5 lies directly above k. Side neighbours
    // shift with the column: 12 in column 2 touches 11 and 13 in its own row and 6 and 8 in the
    // row below.
    void SetUp() override { StartEmpty(5, 8); }
};

// The four clicks are the select, the deselect, the tap on 2 and the switch to 4. Tapping another
// block moves the selection instead of starting a move.
TEST_F(Moves, TapsSelectDeselectAndMoveTheSelection) {
    Place({{0, 1}, {2, 2}, {4, 3}});
    session->Tap(0);
    EXPECT_EQ(board().fromGrid, cell(0));
    session->Tap(0);
    EXPECT_EQ(board().fromGrid, nullptr);
    session->Tap(2);
    session->Tap(4);
    EXPECT_EQ(board().fromGrid, cell(4));
    EXPECT_EQ(Played("blockClick"), 4);
    session->Tap(30);  // an empty cell with a selection: the block goes
    EXPECT_FALSE(board().canClick);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(4), 0);
    EXPECT_EQ(value(30), 3);
}

// What the scene reads to know whether the board takes taps: closed from the
// tap that sends a block until the turn is over, whatever closed it.
TEST_F(Moves, TheBoardSaysWhetherItTakesTapsThroughATurn) {
    Place({{0, 1}});
    EXPECT_TRUE(board().GetClickEnable());
    session->Tap(0);
    EXPECT_TRUE(board().GetClickEnable()) << "a selection leaves input open";
    session->Tap(30);
    // Stays true only if input was closed after all ten steps, so one open frame is enough to
    // fail.
    bool closedEveryFrame = true;
    for (int f = 0; f < 10; ++f) {
        session->Step();
        closedEveryFrame = closedEveryFrame && !board().GetClickEnable();
    }
    EXPECT_TRUE(closedEveryFrame) << "closed while the block travels";
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().GetClickEnable());
    board().SetClickEnable(false);
    EXPECT_FALSE(board().GetClickEnable());
    board().SetClickEnable(true);
    EXPECT_TRUE(board().GetClickEnable());
}

TEST_F(Moves, TheSearchKeepsTheFirstShortestPathInNeighbourOrder) {
    StartEmpty(4, 3);
    Place({{0, 1}});
    // Both this path and the one through cell 1 take four steps, so the tie goes to going up
    // first. A block on 4 then leaves 0, 1, 5, 10, 11 at the same length.
    EXPECT_EQ(session->Path(0, 11), (std::vector<int>{0, 4, 5, 10, 11}));
    Place({{4, 2}});
    EXPECT_EQ(session->Path(0, 11), (std::vector<int>{0, 1, 5, 10, 11}));
    // The move itself takes that path: it passes cell 1, not cell 4.
    session->Tap(0);
    session->Tap(11);
    bool overCell1 = false;
    for (int f = 0; f < 12; ++f) {
        session->Step();
        session->scene().ForEachObject([&](GameObject& o) {
            // Value 1 tells the travelling block from the blocker of value 2 on cell 4.
            if (o.GetComponent<Block>() != nullptr && o.GetComponent<Block>()->blockValue == 1 &&
                Vec3::Distance(o.Position(), cell(1)->Position()) < 0.3f) {
                overCell1 = true;
            }
        });
    }
    EXPECT_TRUE(overCell1);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(11), 1);
    EXPECT_EQ(Played("blockMove"), 1);
}

TEST_F(Moves, AnUnreachableTargetIsRefusedAndTheSelectionStays) {
    // Empty cell 12 is enclosed by its six neighbours; cell 0 is walled in by 1 and 5.
    Place({{7, 1}, {6, 2}, {11, 3}, {17, 4}, {13, 6}, {8, 7}, {0, 8}, {1, 9}, {5, 11}});
    // The first pair has a closed-in target, the second a closed-in start whose target is open.
    // Clearing the play log lets each pair expect exactly one refusal clip.
    for (auto [from, to] : {std::pair{30, 12}, std::pair{0, 35}}) {
        session->scene().ClearPlayLog();
        if (value(from) == 0) Place({{from, 2}});
        session->Tap(from);
        auto before = values();
        session->Tap(to);
        EXPECT_EQ(board().fromGrid, cell(from));
        EXPECT_TRUE(board().canClick);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(Played("pathDeny"), 1);
        EXPECT_EQ(cell(to)->effect->EmittedTotal(), 2) << "the refusal burst";
        session->Tap(from);  // deselect for the next case
    }
}

TEST_F(Moves, AMoveToANeighbourSkipsTheTravel) {
    Place({{6, 2}});
    session->Tap(6);
    session->Tap(11);                             // 6 -> 11 is "above"
    EXPECT_EQ(cell(11)->block != nullptr, true);  // placed at once
    // Checked before Settle, while the turn is still running.
    EXPECT_FALSE(cell(11)->block->blockCollider->enabled);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(Played("blockMove"), 0);
    EXPECT_EQ(Played("pathCango"), 1);
}

TEST_F(Moves, AThreeCellPathTravelsToTheMiddleThenSettles) {
    Place({{0, 2}});
    session->Tap(0);
    session->Tap(10);  // 0 -> 5 -> 10
    const double tapFrame = session->scene().Time();
    double placedAt = -1.0;
    // The limit of 60 frames ends the wait if the block never lands; placedAt then stays at -1 and
    // the timing check fails.
    for (int f = 0; f < 60 && placedAt < 0; ++f) {
        session->Step();
        if (cell(10)->block != nullptr) placedAt = session->scene().Time();
    }
    const float W = Vec3::Distance(cell(0)->Position(), cell(5)->Position());
    // The cell owns the block once it has covered one cell spacing, from 0 to 5, at 30 units a
    // second. The tolerance is one and a half frames at 60 a second.
    EXPECT_NEAR(placedAt - tapFrame, W / 30.0f, 1.5 / 60.0);
    ASSERT_TRUE(session->Settle());
    EXPECT_NEAR(cell(10)->block->gameObject().Position().y, cell(10)->Position().y, 1e-4);
}

TEST_F(Moves, TapsWhileInputIsClosedAreDropped) {
    Place({{0, 2}, {20, 3}});
    board().canClick = false;
    session->Tap(0);
    EXPECT_EQ(board().fromGrid, nullptr);
    EXPECT_EQ(Played("blockClick"), 0);
}

TEST_F(Moves, AHeldFingerRepeatsTheTouchEveryHalfSecond) {
    InputState& in = session->scene().Input();
    Camera* cam = session->scene().MainCamera();
    in.pointerHeld = true;
    in.pointer = cam->WorldToScreen(cell(12)->Position());
    session->RunSeconds(1.2);
    EXPECT_EQ(Played("gridTouch"), 3);  // at 0, 0.5 and 1.0 s
    in.pointer = cam->WorldToScreen(cell(13)->Position());
    session->Step();
    EXPECT_EQ(Played("gridTouch"), 4);  // a new cell sounds at once
    in.pointerHeld = false;
}

// Each refused case breaks one condition alone: 199999 is one point short, 22 is too far away, and
// 7 holds the same value 2. A score of exactly 200000 is enough.
TEST_F(Moves, ExchangeNeedsTheThresholdANeighbourAndAnotherValue) {
    struct Case {
        int score;
        int tapped;  // after selecting cell 12 (value 2)
        bool exchanges;
    };
    // 13 is a neighbour of 12 holding 3; 22 is two cells away holding 3; 7 holds 2.
    for (Case c : {Case{199999, 13, false}, Case{200000, 13, true}, Case{250000, 22, false},
                   Case{250000, 7, false}}) {
        SCOPED_TRACE(std::to_string(c.score) + " tap " + std::to_string(c.tapped));
        StartEmpty(5, 8);
        FillNoMerge({12, 13, 22, 7, 0, 1, 2, 3, 4});
        Place({{12, 2}, {13, 3}, {22, 3}, {7, 2}});
        session->SetScore(c.score);
        session->Tap(12);
        session->Tap(c.tapped);
        if (c.exchanges) {
            EXPECT_FALSE(board().canClick);
            ASSERT_TRUE(session->Settle());
            EXPECT_EQ(value(12), 3);
            EXPECT_EQ(value(13), 2);
            EXPECT_EQ(board().fromGrid, nullptr);
            EXPECT_EQ(board().score, c.score);  // the exchange itself costs and scores nothing
        } else {
            // A refused exchange falls back to an ordinary change of selection.
            EXPECT_EQ(board().fromGrid, cell(c.tapped));
            EXPECT_EQ(value(12), 2);
        }
    }
}

}  // namespace
}  // namespace hx::test
