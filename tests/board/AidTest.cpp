// The block-choice aid: which blocks it rates bad and good, how it counts a
// cell's neighbours, and the developer keys that flash its lists.
#include "board/GameAid.h"
#include "tests/board/GameFixture.h"

namespace hx::test {
namespace {

class Aid : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    const GameAid& aid() { return *board().gameAid; }
    // The cells of the blocks in `blocks`, in list order.
    std::vector<int> Cells(const std::vector<Block*>& blocks) {
        std::vector<int> out;
        for (const Block* b : blocks) {
            for (int k = 0; k < session->CellCount(); ++k) {
                if (cell(k)->block == b) out.push_back(k);
            }
        }
        return out;
    }
    struct Counts {
        int same, unsame, maxval, maxvalnum;
    };
    Counts Around(int k, bool ex) {
        Counts c{-1, -1, -1, -1};
        aid().SameBlkNum(cell(k), c.same, c.unsame, c.maxval, c.maxvalnum, ex);
        return c;
    }
    std::vector<int> Ring(int k) {
        std::vector<int> out;
        for (const BlockGrid* n : cell(k)->adjoinBlocks) out.push_back(n->gridIdx);
        return out;
    }
};

TEST_F(Aid, ItCountsTheSameNeighboursAsTheBoardOnAFiveWideBoard) {
    for (int k = 0; k < session->CellCount(); ++k) {
        SCOPED_TRACE(k);
        session->ClearBoard();
        // The cell and its board neighbours hold 5, every other cell 9.
        const std::vector<int> ring = Ring(k);
        for (int c = 0; c < session->CellCount(); ++c) {
            const bool near = c == k || std::find(ring.begin(), ring.end(), c) != ring.end();
            ASSERT_TRUE(session->Place(c, near ? 5 : 9));
        }
        const Counts n = Around(k, false);
        EXPECT_EQ(n.same, static_cast<int>(ring.size()));
        EXPECT_EQ(n.unsame, 0);
    }
}

TEST_F(Aid, GetBlkStaysInItsRowAndOnTheBoard) {
    Place({{4, 1}, {5, 2}, {9, 3}, {10, 4}, {0, 6}, {39, 7}});
    struct Case {
        int idx, chg, expected;  // the cell whose block comes back, -1 for none
    } cases[] = {
        {9, +1, -1},  // column 4: index 10 is the next row's first cell
        {9, 0, 9},    {8, +1, 9},  {10, -1, -1},
        {5, -1, -1},  {4, +1, -1}, {-5, 0, -1},  // below the first row
        {-1, +1, -1}, {44, 0, -1}, {39, 0, 39},
        {40, -1, -1}, {1, -1, 0},  {3, +1, 4},
    };
    for (const Case& c : cases) {
        const Block* b = aid().GetBlk(c.idx, c.chg);
        const Block* want = c.expected >= 0 ? cell(c.expected)->block : nullptr;
        EXPECT_EQ(b, want) << c.idx << " " << c.chg;
    }
}

TEST_F(Aid, EdgeCellsHaveNoNeighboursAcrossTheBoard) {
    // Pairs that follow each other in index order, or would by the remainder
    // of a row below the first, without touching on the board.
    const std::pair<int, int> pairs[] = {{4, 5}, {9, 10}, {34, 35}, {4, 0}, {0, 2}, {37, 39}};
    for (auto [a, b] : pairs) {
        session->ClearBoard();
        Place({{a, 1}, {b, 1}});
        for (int k : {a, b}) {
            const Counts n = Around(k, true);
            EXPECT_EQ(n.same + n.unsame, 0) << a << " and " << b << ": " << k;
        }
    }
}

TEST_F(Aid, TheMostSharedValueAroundACellCountsItsOtherHolders) {
    const std::vector<int> ring = Ring(17);
    ASSERT_EQ(ring.size(), 6u);
    const int around[6] = {3, 5, 3, 3, 5, 7};
    ASSERT_TRUE(session->Place(17, 5));
    for (std::size_t i = 0; i < 6; ++i) ASSERT_TRUE(session->Place(ring[i], around[i]));
    const Counts with = Around(17, true);
    EXPECT_EQ(with.same, 2);
    EXPECT_EQ(with.unsame, 4);
    EXPECT_EQ(with.maxval, 3);
    EXPECT_EQ(with.maxvalnum, 2);  // three 3s
    const Counts without = Around(17, false);
    EXPECT_EQ(without.same, 2);
    EXPECT_EQ(without.maxval, 0);
    EXPECT_EQ(without.maxvalnum, 0);
}

TEST_F(Aid, TheBadBlocksStandAloneAmongTheMostOthers) {
    EXPECT_TRUE(aid().GetBadBlk().empty()) << "an empty board";
    EXPECT_TRUE(aid().GetGoodBlk().empty());
    // A 1 with three others next to it, a 2 with five; the others all have a
    // neighbour of their own value.
    const std::vector<int> a = Ring(11), b = Ring(28);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    ASSERT_TRUE(session->Place(11, 1));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session->Place(a[static_cast<std::size_t>(i)], 9));
    ASSERT_TRUE(session->Place(28, 2));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(session->Place(b[static_cast<std::size_t>(i)], 8));
    EXPECT_EQ(Cells(aid().GetBadBlk()), std::vector<int>{28});
    // With five others the 1 draws level, and the list keeps cell order.
    for (int i = 3; i < 5; ++i) ASSERT_TRUE(session->Place(a[static_cast<std::size_t>(i)], 9));
    EXPECT_EQ(Cells(aid().GetBadBlk()), (std::vector<int>{11, 28}));
}

TEST_F(Aid, BadAndGoodListsOnSmallBoards) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> blocks;
        std::vector<int> bad, good;
    } cases[] = {
        {"every block has an equal neighbour",
         {{0, 3}, {1, 3}, {12, 4}, {13, 4}},
         {},
         {0, 1, 12, 13}},
        // 0 and 1 touch; 20 stands alone: good are the blocks with no neighbour.
        {"no equal neighbours", {{0, 3}, {1, 4}, {20, 5}}, {0, 1}, {20}},
        // 12 has two 6s beside it, 13 and 17 one each plus other values.
        {"the most equal neighbours win",
         {{12, 6}, {13, 6}, {7, 6}, {17, 2}, {30, 6}, {31, 6}},
         {17},
         {12}},
        // Equal counts of own value: the fewest others wins, in cell order.
        {"ties of the same count", {{0, 5}, {1, 5}, {30, 7}, {31, 7}, {26, 9}}, {26}, {0, 1}},
        // 0 and 1 come first with one other beside them; 30 and 31 have none.
        {"fewer others replace the kept ones",
         {{0, 7}, {1, 7}, {5, 9}, {30, 7}, {31, 7}},
         {5},
         {30, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->ClearBoard();
        for (auto [k, v] : c.blocks) ASSERT_TRUE(session->Place(k, v));
        EXPECT_EQ(Cells(aid().GetBadBlk()), c.bad);
        EXPECT_EQ(Cells(aid().GetGoodBlk()), c.good);
        EXPECT_TRUE(aid().GetGoodChgBlk().empty());
    }
}

TEST_F(Aid, ItsListsChangeNothingAndTheKeysOnlyFlashThem) {
    Place({{0, 3}, {1, 4}, {20, 5}, {12, 6}, {13, 6}});
    const std::vector<int> before = values();
    const int score = board().score;
    auto emitted = [&](int k) { return cell(k)->block->effect->EmittedTotal(); };
    std::vector<int> start;
    for (int k : {0, 1, 20, 12, 13}) start.push_back(emitted(k));
    aid().GetBadBlk();
    aid().GetGoodBlk();
    session->ReleaseKey(Key::B);  // bad: 0 and 1 (one other each)
    EXPECT_EQ(emitted(0) - start[0], 5);
    EXPECT_EQ(emitted(1) - start[1], 5);
    EXPECT_EQ(emitted(20) - start[2], 0);
    EXPECT_EQ(emitted(12) - start[3], 0);
    session->ReleaseKey(Key::G);  // good: the 6s
    EXPECT_EQ(emitted(12) - start[3], 5);
    EXPECT_EQ(emitted(13) - start[4], 5);
    EXPECT_EQ(emitted(0) - start[0], 5);
    EXPECT_EQ(emitted(20) - start[2], 0);
    EXPECT_EQ(values(), before);
    EXPECT_EQ(board().score, score);
    EXPECT_TRUE(board().canClick);
}

}  // namespace
}  // namespace hx::test
