/*
 * Starts boards of several sizes through the shared fixture and checks what setup leaves behind:
 * cells, their neighbour lists and positions, the exchange label and the developer deal. Most
 * checks read the board straight after StartGame; those that depend on the deal first let the
 * session settle or run for some seconds. Cells are numbered row by row from the bottom left, so
 * in a board of five columns cell 5 lies directly above cell 0. One test builds a second board in
 * the same scene to show that the two keep their blocks apart.
 */
#include "scene/MainScene.h"
#include "tests/board/GameFixture.h"

#include <map>

namespace hx::test {
namespace {

using BoardSetup = GameTest;

// Keeps the order of adjoinBlocks, so comparing the result checks the direction of the walk as
// well as which cells touch.
std::vector<int> Neighbours(BlockGrid* g) {
    std::vector<int> out;
    for (BlockGrid* n : g->adjoinBlocks) out.push_back(n->gridIdx);
    return out;
}

TEST_F(BoardSetup, NeighbourListsRunClockwiseFromStraightBelow) {
    struct Case {
        int cols, rows;
        std::map<int, std::vector<int>> expected;
    };
    // The order is below, lower left, upper left, above, upper right, lower right, leaving out
    // places off the board. In 3x2, cell 1 sits in a raised odd column with nothing below it: 0 is
    // its lower left, 3 its upper left, 4 above, 5 upper right and 2 lower right.
    const std::vector<Case> cases = {
        {3,
         2,
         {{0, {3, 1}},
          {1, {0, 3, 4, 5, 2}},
          {2, {1, 5}},
          {3, {0, 4, 1}},
          {4, {1, 3, 5}},
          {5, {2, 1, 4}}}},
        {4,
         3,
         {{0, {4, 1}},
          {1, {0, 4, 5, 6, 2}},
          {2, {1, 6, 3}},
          {3, {2, 6, 7}},
          {4, {0, 8, 5, 1}},
          {5, {1, 4, 8, 9, 10, 6}},
          {6, {2, 1, 5, 10, 7, 3}},
          {7, {3, 6, 10, 11}},
          {8, {4, 9, 5}},
          {9, {5, 8, 10}},
          {10, {6, 5, 9, 11, 7}},
          {11, {7, 10}}}},
        {1, 4, {{0, {1}}, {1, {0, 2}}, {2, {1, 3}}, {3, {2}}}},
        {4, 1, {{0, {1}}, {1, {0, 2}}, {2, {1, 3}}, {3, {2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        StartGame(c.cols, c.rows);
        // Stops the test on a wrong cell count, before cell(k) is asked for cells that may not
        // exist.
        ASSERT_EQ(board().blockGrids.size(), c.expected.size());
        for (const auto& [k, want] : c.expected) {
            EXPECT_EQ(cell(k)->gridIdx, k);
            EXPECT_EQ(Neighbours(cell(k)), want) << "cell " << k;
        }
    }
}

TEST_F(BoardSetup, LayoutFollowsTheCellTemplateAndGap) {
    // The scene's cell is 2 wide and 1.75 high with a gap of 0.25:
    // W = 2 * 0.8660254 + 0.25, S = W * 0.8660254, L = W / 2, R = 1.75 + 0.25.
    StartGame(5, 8);
    const float W = 2.0f * 0.8660254f + 0.25f;
    const float S = W * 0.8660254f;
    EXPECT_NEAR(W, 1.98f, 0.01f);
    EXPECT_NEAR(S, 1.72f, 0.01f);
    Vec3 c00 = cell(0)->Position();
    Vec3 c01 = cell(1)->Position();
    Vec3 c10 = cell(5)->Position();
    EXPECT_NEAR(c01.x - c00.x, S, 1e-4);
    EXPECT_NEAR(c01.y - c00.y, W * 0.5f, 1e-4);  // odd columns stand half a step higher
    EXPECT_NEAR(c10.y - c00.y, 2.0f, 1e-4);      // row step R = h + gap
    // Going up a row leaves x alone; only the column decides it.
    EXPECT_NEAR(c10.x, c00.x, 1e-6);
}

TEST_F(BoardSetup, ColumnsAreCentredOnZero) {
    StartGame(5, 2);
    EXPECT_NEAR(cell(2)->Position().x, 0.0f, 1e-5);  // odd count: the middle column
    StartGame(4, 2);
    EXPECT_NEAR(cell(1)->Position().x + cell(2)->Position().x, 0.0f,
                1e-5);  // even: between the middle two
    // The sum alone would also be zero with both cells on the centre line or with the columns
    // mirrored; this pins cell 1 to the left.
    EXPECT_LT(cell(1)->Position().x, 0.0f);
}

TEST_F(BoardSetup, ASecondBoardsPreviewRowDropsOntoItsOwnCells) {
    StartGame(3, 2);
    // The first deal has to be over before the values are recorded, or its own late blocks would
    // look like interference from the second board.
    ASSERT_TRUE(session->Settle());
    const std::vector<int> before = values();
    SceneOptions o;
    o.hNum = 2;
    o.vNum = 2;
    MainSceneRefs second = BuildMainScene(session->scene(), o);
    ASSERT_NE(second.board, &board());
    ASSERT_EQ(second.board->blockGrids.size(), 4u);  // it builds its own cells
    session->RunSeconds(3.0);                        // its deal, and its row filled
    ASSERT_FALSE(second.buffer->blocks.empty());
    // Empties the second board, object first and then the cell's pointer, so that any block
    // counted at the end must have come from the preview row.
    for (BlockGrid* g : second.board->blockGrids) {
        if (g->block != nullptr) session->scene().Destroy(&g->block->gameObject());
        g->block = nullptr;
    }
    bool landed = false;
    second.buffer->PopBlocks([&landed] { landed = true; });
    session->RunSeconds(2.0);
    EXPECT_TRUE(landed);
    int onSecond = 0;
    for (BlockGrid* g : second.board->blockGrids) onSecond += g->block != nullptr ? 1 : 0;
    EXPECT_GT(onSecond, 0);
    EXPECT_EQ(values(), before) << "the first board's cells are untouched";
}

TEST_F(BoardSetup, TheExchangeThresholdIsFixedAndShown) {
    StartGame(5, 8);
    EXPECT_EQ(board().AdjoinBlkExchgScore, 200000);
    EXPECT_EQ(board().ExchgScoreText->text, "200000");
}

TEST_F(BoardSetup, TheDeveloperDealFillsPairsOfRisingValues) {
    StartGame(5, 8);
    ASSERT_TRUE(session->Settle());
    board().ReNewTest();
    std::vector<int> want;
    // Cells 0 and 1 get 1, cells 2 and 3 get 2, and so on up to 19 in cells 36 and 37. The last
    // two of the 40 cells stay empty.
    for (int k = 0; k < 38; ++k) want.push_back((k / 2) % 19 + 1);
    want.push_back(0);
    want.push_back(0);
    EXPECT_EQ(values(), want);
    EXPECT_EQ(board().startBlockNum, 38);
    const ObjectId id = board().gameObject().Id();
    // The two runs bracket the timer: still pending 3.7 s after the deal, gone by 3.9 s, and
    // clicks are allowed from then on.
    session->RunSeconds(3.7);
    EXPECT_TRUE(session->scene().Timers().IsInvoking(id, "TimerCallCanClick"));
    session->RunSeconds(0.2);
    EXPECT_FALSE(session->scene().Timers().IsInvoking(id, "TimerCallCanClick"));
    EXPECT_TRUE(board().canClick);
}

TEST_F(BoardSetup, ABoardWithoutRowsBuildsNoCellsAndStillStarts) {
    // Zero columns by three rows makes no cells, yet the start must still run to its end and allow
    // clicks.
    StartGame(0, 3);
    EXPECT_TRUE(board().blockGrids.empty());
    EXPECT_TRUE(session->Settle());
    EXPECT_TRUE(board().canClick);
}

}  // namespace
}  // namespace hx::test
