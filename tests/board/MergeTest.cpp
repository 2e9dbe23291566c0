#include "runtime/Log.h"
#include "tests/board/GameFixture.h"
#include "view/DmgTxt.h"

namespace hx::test {
namespace {

class Merge : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    // Moves the block on `from` to `to` and lets the turn play out.
    void Move(int from, int to) {
        session->Tap(from);
        session->Tap(to);
        ASSERT_TRUE(session->Settle());
    }
};

TEST_F(Merge, FourEqualBlocksMergeIntoTheMovedOneThreeDoNot) {
    // Row 0 is a chain of neighbours: 0-1-2-3-4.
    Place({{0, 2}, {1, 2}, {39, 2}});
    session->SetBuffer({});
    board().preBlockBuffer->preBlockGridsNum = {};  // nothing drops: the board stays ours
    Move(39, 2);
    EXPECT_EQ(values()[0] + values()[1] + values()[2], 6) << "three equal blocks stay";
    Place({{3, 2}});
    Place({{38, 2}});
    Move(38, 4);
    EXPECT_EQ(value(4), 4) << "the moved block is the core and rises by two";
    for (int k : {0, 1, 2, 3}) EXPECT_EQ(value(k), 0);
    EXPECT_EQ(board().score, 4 * 20);
}

TEST_F(Merge, ValuesRiseByTwo) {
    struct Case {
        int value, merged, gainEach;
    };
    for (Case c : {Case{1, 3, 10}, Case{3, 5, 40}, Case{4, 6, 40}}) {
        SCOPED_TRACE(c.value);
        StartEmpty(5, 8);
        Place({{0, c.value}, {1, c.value}, {2, c.value}, {39, c.value}});
        Move(39, 3);
        EXPECT_EQ(value(3), c.merged);
        EXPECT_EQ(board().score, 3 * c.gainEach);
    }
}

// The other modes add half of each gain; every mode shows each arriving
// block's points as a floating text, bonus included.
TEST_F(Merge, OtherModesAddHalfOfEachGainAndEveryModeShowsThePoints) {
    for (GameMode mode : {GameMode::Default, GameMode::OnlyNumber, GameMode::OnlyColor}) {
        StartEmpty(5, 8);
        std::vector<std::string> lines;
        auto old = Log::SetSink([&lines](LogLevel, const std::string& m) { lines.push_back(m); });
        session->SetMode(static_cast<int>(mode));
        Place({{0, 4}, {1, 4}, {2, 4}, {39, 4}});
        Move(39, 3);
        Log::SetSink(old);
        const bool bonus = mode != GameMode::Default;
        EXPECT_EQ(board().score, bonus ? 180 : 120);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), bonus ? "+60" : "+40"), 3);
        EXPECT_EQ(board().ScoreAddSpawner->Spawned(), 3);
    }
}

TEST_F(Merge, SevenFlyingBlocksAllArriveAndScore) {
    // Cells 0..4 and 5..7: eight 3s, the moved one arriving on cell 8.
    Place({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {39, 3}});
    Move(39, 7);
    EXPECT_EQ(value(7), 5);
    EXPECT_EQ(board().score, 7 * 40);
    EXPECT_EQ(Played("blockDel"), 7);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(value(k), 0);
}

TEST_F(Merge, AChainAtTheCorePlaysTheComboClips) {
    // A 1 arriving on cell 17 merges with the 1s below it into a 3, which
    // merges with the 3s on its lower left into a 5, which merges with the 5s
    // on its upper left: three merges in one turn at the same core.
    Place({{12, 1}, {7, 1}, {2, 1}, {11, 3}, {6, 3}, {1, 3}, {16, 5}, {21, 5}, {26, 5}, {39, 1}});
    Move(39, 17);
    EXPECT_EQ(value(17), 7);
    EXPECT_EQ(Played("blockValUp"), 3);
    EXPECT_EQ(Played("blockCombo0"), 0);  // the first merge plays none
    EXPECT_EQ(Played("blockCombo1"), 1);
    EXPECT_EQ(Played("blockCombo2"), 1);
    EXPECT_EQ(board().comboNum, 0);  // reset when input came back
    for (const auto& r : session->scene().PlayLog()) {
        if (r.clip.rfind("blockCombo", 0) == 0) {
            EXPECT_GT(r.time, 0.0);
        }
    }
}

TEST_F(Merge, ComboClipChoiceFollowsTheListSize) {
    struct Case {
        std::size_t clips;
        std::vector<int> wantPlayed;  // index of the clip played by merges 2, 3 and 4
    };
    for (Case c : {Case{3, {1, 2, 2}}, Case{1, {0, 0, 0}}, Case{0, {}}}) {
        StartEmpty(5, 8);
        std::vector<ClipRef> all = board().blockCombo;
        board().blockCombo.resize(c.clips);
        std::vector<int> played;
        // Four merges in one turn through the same core.
        Place({{12, 1},
               {7, 1},
               {2, 1},
               {11, 3},
               {6, 3},
               {1, 3},
               {16, 5},
               {21, 5},
               {26, 5},
               {22, 7},
               {27, 7},
               {32, 7},
               {39, 1}});
        Move(39, 17);
        EXPECT_EQ(value(17), 9);
        for (const auto& r : session->scene().PlayLog()) {
            for (std::size_t k = 0; k < all.size(); ++k) {
                if (r.clip == all[k]->name) played.push_back(static_cast<int>(k));
            }
        }
        EXPECT_EQ(played, c.wantPlayed) << c.clips << " clips";
    }
}

TEST_F(Merge, GroupsLeftAfterADropMergeLowestIndexFirst) {
    // Two finished groups wait on the board; a move that merges nothing lets
    // the preview row drop, and the scan after the drop finds both.
    Place({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    Place({{30, 2}, {31, 2}, {32, 2}, {33, 2}});
    Place({{39, 9}});
    session->SetBuffer({8, 8, 8});
    session->Tap(39);
    session->Tap(38);
    int firstDone = -1;
    int secondDone = -1;
    for (int f = 0; f < 600 && secondDone < 0; ++f) {
        session->Step();
        if (firstDone < 0 && value(0) == 3) firstDone = f;
        if (secondDone < 0 && value(30) == 4) secondDone = f;
    }
    ASSERT_GE(firstDone, 0);
    ASSERT_GE(secondDone, 0);
    EXPECT_LT(firstDone, secondDone);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(0), 3);
    EXPECT_EQ(value(30), 4);
}

}  // namespace
}  // namespace hx::test
