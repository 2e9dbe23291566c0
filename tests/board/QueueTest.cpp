/*
 * Checks the row of waiting blocks on a 5 by 8 board: PushBlocks fills it, and PopBlocks drops it
 * onto free cells and refills it. Game time has to run between a drop and its checks, since blocks
 * land over several frames. The number of free cells ties the two together: it limits how many
 * blocks land and decides the size of the next batch.
 */
#include "tests/board/GameFixture.h"

#include <set>

namespace hx::test {
namespace {

class Queue : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    BlockBuffer& buffer() { return *session->refs().buffer; }
    // Compares the board before and after the drop and returns, in ascending order, the cells that
    // went from empty to filled. It resets `called` first, so a test can drop more than once.
    std::vector<int> Drop() {
        auto before = values();
        called = 0;
        buffer().PopBlocks([this] { ++called; });
        session->RunSeconds(2.0);
        std::vector<int> landed;
        for (int k = 0; k < session->CellCount(); ++k) {
            if (before[static_cast<std::size_t>(k)] == 0 && value(k) != 0) landed.push_back(k);
        }
        return landed;
    }
    int called = 0;
};

TEST_F(Queue, BatchSizeFollowsTheFreeCells) {
    // A set keeps the distinct sizes, so the sixty draws must show both 4 and 5 and nothing else.
    std::set<int> roomy;
    for (int k = 0; k < 60; ++k) {
        buffer().Clear();
        buffer().PushBlocks(true);
        roomy.insert(static_cast<int>(buffer().blocks.size()));
        for (Block* b : buffer().blocks) {
            EXPECT_GE(b->blockValue, 1);
            EXPECT_LE(b->blockValue, buffer().numberMax - 1);
        }
    }
    EXPECT_EQ(roomy, (std::set<int>{4, 5}));
    EXPECT_FALSE(buffer().bufferThree);
    FillNoMerge({0, 1, 2, 3, 4});  // five free cells
    buffer().Clear();
    buffer().PushBlocks(true);
    EXPECT_EQ(buffer().blocks.size(), 3u);
    EXPECT_TRUE(buffer().bufferThree);
    buffer().Clear();
    buffer().PushBlocks(false);  // Clear forgot the crowding: a full batch again
    EXPECT_GE(buffer().blocks.size(), 4u);
}

TEST_F(Queue, DropsLandOnDistinctFreeCellsAndCallBackOnce) {
    FillNoMerge({3, 9, 14, 22, 31, 38, 39});  // seven free cells
    session->SetBuffer({1, 2, 1, 2});
    auto landed = Drop();
    EXPECT_EQ(landed.size(), 4u);
    EXPECT_EQ(called, 1);
    for (int k : landed)
        EXPECT_TRUE(k == 3 || k == 9 || k == 14 || k == 22 || k == 31 || k == 38 || k == 39);
    EXPECT_TRUE(buffer().bufferThree);  // 3 left free: the refill brings three
}

// Four wait for two cells: 1 and 2 land, 3 and 4 stay. The multiset leaves open which cell gets
// which.
TEST_F(Queue, FewerFreeCellsThanWaitingBlocksDropsTheFirstOnes) {
    FillNoMerge({5, 6});
    session->SetBuffer({1, 2, 3, 4});
    auto landed = Drop();
    EXPECT_EQ(landed.size(), 2u);
    std::multiset<int> got{value(5), value(6)};
    EXPECT_EQ(got, (std::multiset<int>{1, 2}));
    EXPECT_EQ(bufferValues(), (std::vector<int>{3, 4}));
    EXPECT_EQ(called, 1);
}

TEST_F(Queue, NoFreeCellCallsBackAtOnceAndAnEmptyRowNever) {
    FillNoMerge();
    session->SetBuffer({1, 2, 3});
    called = 0;
    buffer().PopBlocks([this] { ++called; });
    // No frame has run yet, so the callback came from inside PopBlocks itself.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(buffer().blocks.size(), 3u);

    StartEmpty(5, 8);
    buffer().Clear();
    buffer().preBlockGridsNum = {};  // nothing refills the row during the test
    auto landed = Drop();
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(called, 0);
}

TEST_F(Queue, ARefillToALargerBatchSlidesTheWaitingBlocksAndAddsTheRest) {
    session->SetBuffer({1, 2, 3});
    buffer().bufferThree = false;
    buffer().numberMax = 5;
    buffer().preBlockGridsNum = {3, 4, 5};
    // Try until the draw picks 5 (it picks 4 or 5).
    for (int k = 0; k < 50 && buffer().blocks.size() < 5; ++k) {
        // Puts the row back to three, so each try is a growth from three.
        session->SetBuffer({1, 2, 3});
        buffer().PushBlocks(false);
    }
    ASSERT_EQ(buffer().blocks.size(), 5u);
    const std::vector<int> row = bufferValues();
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 3), (std::vector<int>{1, 2, 3}));
    // Lets the slide end before positions are compared with the five-slot layout.
    session->RunSeconds(2.0);
    const auto& slots = buffer().preBlockGrids[2];
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(buffer().blocks[k]->gameObject().Position().x, slots[k].x, 1e-3);
    buffer().PushBlocks(false);  // four or five: never shrinks, nothing new
    EXPECT_EQ(buffer().blocks.size(), 5u);
}

TEST_F(Queue, SlotsAreCentredAndStepDownInDepth) {
    const auto& five = buffer().preBlockGrids[2];
    ASSERT_EQ(five.size(), 5u);
    EXPECT_NEAR(five[2].x, 0.0f, 1e-5);
    EXPECT_NEAR(five[1].x - five[0].x, buffer().deltaX, 1e-5);
    EXPECT_NEAR(five[0].z, 0.05f, 1e-6);
    EXPECT_NEAR(five[4].z, 0.01f, 1e-6);
    // The index follows the layouts of 3, 4 and 5 slots: four blocks use index 1, and six have no
    // layout.
    EXPECT_EQ(buffer().GetBlockGridsGroupIdx(4), 1);
    EXPECT_EQ(buffer().GetBlockGridsGroupIdx(6), -1);
}

TEST_F(Queue, ARestoreWithoutALayoutLeavesTheRowForTheNextFrameToFill) {
    // Six values match no layout, so none of them are kept.
    session->SetBuffer({1, 2, 3, 4, 1, 2});
    EXPECT_TRUE(buffer().blocks.empty());
    session->Step();
    EXPECT_GE(buffer().blocks.size(), 4u);
}

}  // namespace
}  // namespace hx::test
