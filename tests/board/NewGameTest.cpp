/*
 * Checks how a board is dealt and when it takes input again, driving a headless session frame by
 * frame through the shared fixture. Tests set up a bare or seeded board, call the board directly
 * or step the session, then read cell values and the canClick flag. Dealing closes input; stepping
 * the session is what opens it again, so waits are counted in frames or left to Settle. The same
 * fixture also covers the cycling of game modes and sky colours.
 */
#include "runtime/Camera.h"
#include "tests/board/GameFixture.h"

namespace hx::test {
namespace {

using NewGame = GameTest;

int Count(const std::vector<int>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](int x) { return x != 0; }));
}

TEST_F(NewGame, StartBlockNumIsCappedBelowTheCellCount) {
    struct Case {
        int asked, dealt, kept;
    };
    // A 4x3 board has 12 cells: asking for 20 is cut to 11, one below the count, while exactly 12
    // is kept and fills the board. A negative request deals nothing and stays stored as it was.
    for (Case c :
         {Case{20, 11, 11}, Case{12, 12, 12}, Case{5, 5, 5}, Case{0, 0, 0}, Case{-3, 0, -3}}) {
        SCOPED_TRACE(c.asked);
        StartEmpty(4, 3);
        board().startBlockNum = c.asked;
        board().ReNew(false);
        EXPECT_FALSE(board().canClick);
        if (c.dealt == 0) {
            session->Step();  // input comes back without delay
            EXPECT_TRUE(board().canClick);
        }
        EXPECT_EQ(Count(values()), c.dealt);
        EXPECT_EQ(board().startBlockNum, c.kept);
        ASSERT_TRUE(session->Settle());
    }
}

TEST_F(NewGame, DealtValuesAvoidTheirNeighbours) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        StartGame(5, 8, seed);
        ASSERT_TRUE(session->Settle());
        const int numberMax = session->refs().buffer->numberMax;
        for (int k = 0; k < session->CellCount(); ++k) {
            // Values from numberMax up are exempt because an enclosed cell gets one past the
            // range, whatever stands around it.
            if (value(k) == 0 || value(k) >= numberMax) continue;
            for (BlockGrid* n : cell(k)->adjoinBlocks) {
                EXPECT_NE(n->block != nullptr ? n->block->blockValue : 0, value(k))
                    << "seed " << seed << " cell " << k;
            }
        }
        EXPECT_EQ(Count(values()), 14);
        // Each seed must deal afresh, not resume the board saved by the one before.
        RemoveSaves();
    }
}

TEST_F(NewGame, AnEnclosedCellGetsOnePastTheRange) {
    StartEmpty(5, 8);
    // Cell 12's neighbours: 7, 6, 11, 17, 13, 8.
    Place({{7, 1}, {6, 2}, {11, 3}, {17, 4}});
    EXPECT_EQ(board().GetNewBlockValue(12), 6) << "numberMax 5: all of 1..4 around gives 6";
    session->ClearBoard();
    Place({{7, 1}, {6, 2}, {11, 3}});
    // With 17 empty again, 4 is the only value of 1..4 not around the cell, so the result does not
    // depend on the random draw.
    EXPECT_EQ(board().GetNewBlockValue(12), 4);
}

TEST_F(NewGame, ModesCycleAndSkyColoursStepOrJump) {
    StartEmpty(5, 8);
    std::vector<GameMode> seen;
    for (int k = 0; k < 3; ++k) {
        board().ChangeGameMode();
        seen.push_back(board().GMode);
    }
    EXPECT_EQ(seen, (std::vector<GameMode>{GameMode::OnlyColor, GameMode::OnlyNumber,
                                           GameMode::Default}));
    board().GMode = static_cast<GameMode>(7);  // a stored value outside the three
    board().ChangeGameMode();
    EXPECT_EQ(board().GMode, GameMode::Default);

    board().skyColors = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 128}};
    board().ChangeSkyColor(2);
    EXPECT_EQ(board().curSkyColorIdx, 2);
    EXPECT_EQ(session->scene().MainCamera()->backgroundColor.To32(), (Color32{70, 80, 90, 128}));
    EXPECT_EQ(board().skyColorIdx->text, "2");
    board().ChangeSkyColor(-1);  // at the last colour: back to the first
    EXPECT_EQ(board().curSkyColorIdx, 0);
    // 5 is no valid index, so it steps on from the current colour like -1 does: 0 becomes 1.
    board().ChangeSkyColor(5);
    EXPECT_EQ(board().curSkyColorIdx, 1);
    board().curSkyColorIdx = -40;  // a damaged file: start again from the first colour
    board().ChangeSkyColor(-40);
    EXPECT_EQ(board().curSkyColorIdx, 0);
    EXPECT_EQ(board().GetCurSkyColor(), (Color32{10, 20, 30, 255}));
}

TEST_F(NewGame, TheRestCheckOpensInputOncePerQuietPass) {
    StartEmpty(5, 8);
    // 41 frames for the 40 cells.
    const int passFrames = session->CellCount() + 1;
    std::vector<int> opened;
    board().canClick = false;
    for (int f = 0; f < passFrames * 6; ++f) {
        if (f == passFrames * 2 + 5) Place({{3, 2}});  // a change during the third pass
        session->Step();
        if (board().canClick) {
            opened.push_back(f);
            // Closing input again by hand makes each later opening show up as a new entry.
            board().canClick = false;
        }
    }
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(opened[1] - opened[0], passFrames);
    // The change keeps the pass it fell in from opening input: the next opening
    // comes a whole pass later than it would have.
    EXPECT_GE(opened[2] - opened[1], 2 * passFrames - passFrames / 8);

    board().isGameing = false;  // after a game over it no longer gives input back
    board().canClick = false;
    session->RunSeconds(3.0);
    EXPECT_FALSE(board().canClick);
}

}  // namespace
}  // namespace hx::test
