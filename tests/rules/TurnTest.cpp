// The turn on the rules alone: the board's neighbours, selection, paths,
// merges and chains, drops and the preview row, the end of a game.
#include "tests/rules/RulesFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace hx::test {
namespace {

using Cells = std::vector<int>;

TEST(Board, NeighboursRunClockwiseFromStraightBelow) {
    const std::map<int, Cells> threeByTwo = {{0, {3, 1}},    {1, {0, 3, 4, 5, 2}}, {2, {1, 5}},
                                             {3, {0, 4, 1}}, {4, {1, 3, 5}},       {5, {2, 1, 4}}};
    const std::map<int, Cells> fourByThree = {
        {0, {4, 1}},       {1, {0, 4, 5, 6, 2}},     {2, {1, 6, 3}},           {3, {2, 6, 7}},
        {4, {0, 8, 5, 1}}, {5, {1, 4, 8, 9, 10, 6}}, {6, {2, 1, 5, 10, 7, 3}}, {7, {3, 6, 10, 11}},
        {8, {4, 9, 5}},    {9, {5, 8, 10}},          {10, {6, 5, 9, 11, 7}},   {11, {7, 10}}};
    for (const auto& [cfg, table] : {std::pair{RulesConfig::MainBoard(3, 2), threeByTwo},
                                     std::pair{RulesConfig::MainBoard(4, 3), fourByThree}}) {
        for (const auto& [cell, want] : table) EXPECT_EQ(Neighbours(cfg, cell), want) << cell;
    }
    // One column, one row: only above and below, only left and right.
    EXPECT_EQ(Neighbours(RulesConfig::MainBoard(1, 4), 1), (Cells{0, 2}));
    EXPECT_EQ(Neighbours(RulesConfig::MainBoard(4, 1), 1), (Cells{0, 2}));
}

// Of equally short paths the move takes the one the neighbour order finds first.
TEST(Board, AMoveTakesTheFirstShortestPath) {
    struct Case {
        Cells blocks;
        Cells path;
    };
    for (const Case& c : {Case{{0}, {0, 4, 5, 10, 11}}, Case{{0, 4}, {0, 1, 5, 10, 11}}}) {
        RulesGame g = RulesGame::Quiet(4, 3, {2, 3, 2});
        for (int k : c.blocks) g.Place({{k, k == 0 ? 1 : 9}});
        g.Move(0, 11);
        const auto moved = g.All<ev::Moved>();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].path, c.path);
        EXPECT_EQ(g.At(11), 1);
    }
}

TEST(Board, TapsSelectUnselectMoveOrAreRefused) {
    struct Case {
        const char* what;
        int score;
        Cells taps;
        int selected;  // after the taps
        bool exchanged;
        bool refused;
    };
    // Cell 12 holds a 3; its neighbour 13 a 5, its neighbour 7 a 3; cell 14
    // (two cells away) a 6; cell 35 is walled in by blocks.
    const Case cases[] = {
        {"a block is selected", 0, {12}, 12, false, false},
        {"tapping it again drops the selection", 0, {12, 12}, -1, false, false},
        {"another block takes the selection", 0, {12, 14}, 14, false, false},
        {"a free cell with nothing selected does nothing", 0, {20}, -1, false, false},
        {"an unreachable cell is refused and the selection stays", 0, {12, 35}, 12, false, true},
        {"below the threshold a neighbour is selected", 199999, {12, 13}, 13, false, false},
        {"at the threshold it is exchanged", 200000, {12, 13}, -1, true, false},
        {"a neighbour of the same value is selected", 200000, {12, 7}, 7, false, false},
        {"a block two cells away is selected", 200000, {12, 14}, 14, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        g.Place({{12, 3}, {13, 5}, {7, 3}, {14, 6}});
        g.Place({{30, 8}, {31, 9}, {36, 8}, {34, 9}, {39, 8}});  // 35 walled in (and 30 .. 39)
        g.Do(act::SetScore{c.score});
        g.events.clear();
        for (int t : c.taps) g.Tap(t);
        EXPECT_EQ(g.ui.selected, c.selected);
        EXPECT_EQ(g.All<ev::Exchanged>().size(), c.exchanged ? 1u : 0u);
        EXPECT_EQ(g.All<ev::Refused>().size(), c.refused ? 1u : 0u);
        if (c.exchanged) {
            EXPECT_EQ(g.At(12), 5);
            EXPECT_EQ(g.At(13), 3);
            EXPECT_EQ(g.All<ev::Dropped>().size(), 1u) << "an exchange drops the row";
        }
        EXPECT_EQ(g.s.score, c.score) << "an exchange costs nothing";
    }
}

TEST(Board, FourEqualBlocksMergeIntoTheMovedOneRisingByTwo) {
    struct Case {
        const char* what;
        int value;
        Cells others;  // cells beside 12 holding `value`
        GameMode mode;
        int risen;  // 0: no merge
        int gain;
    };
    // Cell 12's neighbours: 7 below, 6 lower left, 11 upper left, 17 above,
    // 13 upper right, 8 lower right. The block moves in from 22.
    const Case cases[] = {
        {"three in all do not merge", 3, {7, 11}, GameMode::Default, 0, 0},
        {"four 3s make a 5", 3, {7, 11, 13}, GameMode::Default, 5, 3 * 40},
        {"four 1s make a 3", 1, {7, 11, 13}, GameMode::Default, 3, 3 * 10},
        {"four 4s score 40 each", 4, {7, 11, 13}, GameMode::Default, 6, 120},
        {"without numbers half again", 4, {7, 11, 13}, GameMode::OnlyColor, 6, 180},
        {"numbers only, half again", 4, {7, 11, 13}, GameMode::OnlyNumber, 6, 180},
        {"the last value stays the last", 30, {7, 11, 13}, GameMode::Default, 30, 3 * 320},
        {"a group joined through another cell", 2, {7, 2, 1}, GameMode::Default, 4, 3 * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8, {20, 21, 22});
        g.Do(act::SetMode{c.mode});
        g.Place({{22, c.value}});
        for (int k : c.others) g.Place({{k, c.value}});
        g.events.clear();
        g.Move(22, 12);
        const auto merged = g.All<ev::Merged>();
        if (c.risen == 0) {
            EXPECT_TRUE(merged.empty());
            EXPECT_EQ(g.All<ev::Dropped>().size(), 1u)
                << "a move that merges nothing drops the row";
            continue;
        }
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0].core, 12);
        EXPECT_EQ(merged[0].risen, c.risen);
        EXPECT_EQ(g.At(12), c.risen);
        for (int k : c.others) EXPECT_EQ(g.At(k), 0) << k;
        EXPECT_EQ(g.s.score, c.gain);
        EXPECT_TRUE(g.All<ev::Dropped>().empty()) << "a merge drops nothing";
        const auto scored = g.All<ev::Scored>();
        ASSERT_EQ(scored.size(), 3u);
        EXPECT_EQ(scored[0].bonus, c.mode == GameMode::Default ? 0 : c.gain / 9);
    }
}

// The group is searched depth first in neighbour order; each absorbed block
// flies back along the cells by which the search reached it.
TEST(Board, TheGroupIsSearchedDepthFirstInNeighbourOrder) {
    RulesGame g = RulesGame::Quiet(5, 8);
    g.Place({{7, 2}, {2, 2}, {1, 2}, {13, 2}, {22, 2}});
    g.events.clear();
    g.Move(22, 12);
    const auto merged = g.All<ev::Merged>();
    ASSERT_EQ(merged.size(), 1u);
    std::vector<int> order;
    std::vector<Cells> chains;
    for (const ev::Absorbed& a : merged[0].absorbed) {
        order.push_back(a.cell);
        chains.push_back(a.chain);
    }
    EXPECT_EQ(order, (Cells{7, 2, 1, 13}));
    EXPECT_EQ(chains, (std::vector<Cells>{{12, 7}, {12, 7, 2}, {12, 7, 2, 1}, {12, 13}}));
}

TEST(Board, ScoreGainsFollowTheNearestPowerOfTwo) {
    const std::pair<int, long long> table[] = {{0, 0},  {-3, 0}, {1, 10}, {2, 20},   {3, 40},
                                               {5, 40}, {6, 80}, {7, 80}, {12, 160}, {30, 320}};
    for (auto [v, gain] : table) {
        EXPECT_EQ(ScoreGain(v, GameMode::Default), gain) << v;
        EXPECT_EQ(ScoreGain(v, GameMode::OnlyNumber), gain + gain / 2) << v;
    }
}

// A merge's core that joins another group merges again; the search follows
// the core, then the board in index order; groups found after a drop merge
// from their lowest cell, lower groups first.
TEST(Board, MergesChainAtTheCoreAndAfterADropLowerGroupsFirst) {
    {
        RulesGame g = RulesGame::Quiet(5, 8);
        g.Place({{7, 2}, {11, 2}, {13, 2}, {22, 2}, {17, 4}, {16, 4}, {21, 4}});
        g.events.clear();
        g.Move(22, 12);  // four 2s make a 4 on 12, which joins the 4s above it
        const auto merged = g.All<ev::Merged>();
        ASSERT_EQ(merged.size(), 2u);
        EXPECT_EQ(merged[1].core, 12);
        EXPECT_EQ(merged[1].combo, 2);
        EXPECT_EQ(g.At(12), 6);
        EXPECT_EQ(g.s.energy, 1) << "two merges in a turn are worth one energy";
    }
    {
        // Two groups of four placed apart; a move that merges nothing drops
        // the row of high values on the cells left, then both merge.
        RulesGame g = RulesGame::Quiet(5, 8, {11, 12, 13});
        g.Place({{30, 2}, {31, 2}, {35, 2}, {36, 2}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {20, 1}});
        g.events.clear();
        g.Move(20, 22);
        const auto merged = g.All<ev::Merged>();
        ASSERT_EQ(merged.size(), 2u);
        EXPECT_EQ(merged[0].core, 0);
        EXPECT_EQ(merged[1].core, 30);
        EXPECT_EQ(g.s.energy, 1);
        EXPECT_EQ(g.All<ev::Dropped>().size(), 1u);
    }
}

TEST(Board, TheRowDropsOntoFreeCellsAndRefills) {
    // Plenty of room: every block of the row drops, each onto another free
    // cell, and a new row of 4 or 5 comes while they fall.
    std::set<int> sizes;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        RulesGame g = RulesGame::Quiet(5, 8, {2, 3, 2}, seed);
        g.Place({{0, 9}});
        const Cells before = g.s.cells;
        g.events.clear();
        g.Move(0, 39);
        const auto dropped = g.All<ev::Dropped>();
        ASSERT_EQ(dropped.size(), 1u);
        ASSERT_EQ(dropped[0].drops.size(), 3u);
        std::set<int> cells;
        for (const auto& d : dropped[0].drops) {
            EXPECT_TRUE(d.cell != 39 &&
                        (before[static_cast<std::size_t>(d.cell)] == 0 || d.cell == 0));
            cells.insert(d.cell);
        }
        EXPECT_EQ(cells.size(), 3u);
        EXPECT_EQ(g.Count(), 4);
        sizes.insert(static_cast<int>(g.s.preview.size()));
        for (int v : g.s.preview) EXPECT_TRUE(v >= 1 && v <= 4) << v;
    }
    EXPECT_EQ(sizes, (std::set<int>{4, 5}));

    // Two free cells for three waiting: the first two drop, the third waits,
    // and the full board ends the game with the row topped up to 3.
    RulesGame g = RulesGame::Quiet(5, 8, {1, 2, 3});
    g.FillApart({11, 27, 6});
    g.Do(act::Place{6, 9});
    g.events.clear();
    g.Move(6, 11);  // frees 6 and takes 11: 6 and 27 are left
    const auto dropped = g.All<ev::Dropped>();
    ASSERT_EQ(dropped.size(), 1u);
    ASSERT_EQ(dropped[0].drops.size(), 2u);
    EXPECT_EQ(dropped[0].drops[0].value, 1);
    EXPECT_EQ(dropped[0].drops[1].value, 2);
    EXPECT_EQ(g.All<ev::GameOver>().size(), 1u);
    EXPECT_FALSE(g.s.running);
    EXPECT_EQ(g.s.preview.size(), 3u);
    EXPECT_EQ(g.s.preview[0], 3);
    EXPECT_TRUE(g.s.previewOfThree);
    g.Tap(11);
    EXPECT_EQ(g.ui.selected, -1) << "no taps once the game is over";
}

// The row that follows a drop: 3 blocks when 5 or fewer cells stay free, 4
// to numberMax otherwise.
TEST(Board, TheNextRowIsOfThreeWhenFewCellsStayFree) {
    for (int freeAfter : {5, 6}) {
        std::set<int> sizes;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            RulesGame g = RulesGame::Quiet(5, 8, {1, 2, 3}, seed);
            Cells room;
            for (int k = 0; k < freeAfter + 3; ++k) room.push_back(39 - k);
            g.FillApart(room);
            const int mover = 39 - (freeAfter + 3);
            g.Move(mover, 39);
            ASSERT_EQ(g.Count(), 40 - freeAfter);
            EXPECT_EQ(g.s.previewOfThree, freeAfter <= 5);
            sizes.insert(static_cast<int>(g.s.preview.size()));
        }
        const std::set<int> want = freeAfter <= 5 ? std::set<int>{3} : std::set<int>{4, 5};
        EXPECT_EQ(sizes, want) << freeAfter;
    }
}

TEST(Board, AFullBoardEndsTheGameOnlyWhenNothingMerges) {
    // An exchange on a full board: nothing can drop, nothing merges: over.
    RulesGame full = RulesGame::Quiet(5, 8);
    full.Do(act::SetScore{200000});
    full.FillApart();
    full.events.clear();
    full.Move(0, 1);
    EXPECT_EQ(full.All<ev::Exchanged>().size(), 1u);
    EXPECT_TRUE(full.All<ev::Dropped>().empty());
    EXPECT_EQ(full.All<ev::GameOver>().size(), 1u);
    // The last free cell filled by a move that merges: the game goes on.
    RulesGame merge = RulesGame::Quiet(5, 8);
    merge.Place({{7, 3}, {11, 3}, {13, 3}, {6, 3}});
    merge.FillApart({12, 6});
    merge.events.clear();
    merge.Move(6, 12);
    EXPECT_EQ(merge.All<ev::Merged>().size(), 1u);
    EXPECT_TRUE(merge.s.running);
    EXPECT_TRUE(merge.All<ev::GameOver>().empty());
}

TEST(Board, ANewGameDealsBlocksNoNeighbourHolds) {
    struct Case {
        int cols, rows, startBlocks, dealt;
    };
    for (const Case& c :
         {Case{5, 8, 14, 14}, Case{3, 3, 14, 8}, Case{3, 3, 9, 9}, Case{3, 3, 0, 0}}) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            RulesConfig cfg = RulesConfig::MainBoard(c.cols, c.rows);
            cfg.startBlocks = c.startBlocks;
            RulesGame g(cfg, seed);
            g.Do(act::NewGame{});
            const auto dealt = g.All<ev::Dealt>();
            ASSERT_EQ(dealt.size(), 1u);
            ASSERT_EQ(static_cast<int>(dealt[0].blocks.size()), c.dealt);
            EXPECT_EQ(g.Count(), c.dealt);
            // Each value at the moment it was dealt: no neighbour dealt before
            // holds it, and 6 only where the neighbours hold all of 1 to 4.
            Cells board(static_cast<std::size_t>(cfg.Cells()), 0);
            for (auto [cell, value] : dealt[0].blocks) {
                std::set<int> around;
                for (int n : Neighbours(cfg, cell))
                    around.insert(board[static_cast<std::size_t>(n)]);
                if (value == 6) {
                    EXPECT_TRUE(around.count(1) && around.count(2) && around.count(3) &&
                                around.count(4));
                } else {
                    EXPECT_TRUE(value >= 1 && value <= 4);
                    EXPECT_EQ(around.count(value), 0u);
                }
                board[static_cast<std::size_t>(cell)] = value;
            }
            EXPECT_TRUE(g.s.running);
            EXPECT_FALSE(g.s.preview.empty()) << "the new row comes with the deal";
        }
    }
}

// The differences of the guided game, as data: only the script's next cell
// counts, no exchange, no score, a full board ends it, its removal takes
// the script's cells.
TEST(GuidedGame, PlaysTheScriptUnderTheSameRulesWithItsDifferences) {
    GuidedScript script;
    script.startCells = {10, 12, 16, 18, 2, 3, 38, 1};
    script.startValues = {2, 2, 2, 2, 1, 2, 2, 4};
    script.taps = {10, 17, 2, 1};
    RulesGame g(RulesConfig::GuidedGame(script), 3);
    g.Do(act::GuidedDeal{});
    g.Do(act::Elapse{0.0});
    EXPECT_EQ(g.Count(), 8);
    EXPECT_FALSE(g.s.preview.empty()) << "the row fills with the next step of time";
    g.Do(act::SetScore{300000});
    g.Tap(12);  // not the script's: nothing
    EXPECT_EQ(g.ui.selected, -1);
    EXPECT_EQ(g.s.guidedStep, 0);
    g.Tap(10);
    g.Tap(17);  // four 2s merge on 17, unscored
    EXPECT_EQ(g.At(17), 4);
    EXPECT_EQ(g.s.score, 0);
    EXPECT_EQ(g.s.guidedStep, 2);
    g.Tap(2);
    g.Tap(1);  // a neighbour of another value: selected, never exchanged
    EXPECT_EQ(g.ui.selected, 1);
    EXPECT_EQ(g.At(2), 1);
    EXPECT_EQ(g.s.guidedStep, 4);
    g.Tap(1);
    EXPECT_EQ(g.ui.selected, 1) << "the script is done: no tap counts";
    g.Do(act::PressRemoval{});
    EXPECT_EQ(g.Count(), 5) << "the main board's removal is not the guided game's";
    g.Do(act::GuidedRemoval{});
    EXPECT_EQ(g.At(2), 0);
    EXPECT_EQ(g.At(3), 0);
    EXPECT_EQ(g.At(38), 0);
    EXPECT_EQ(g.s.score, 0);
    EXPECT_TRUE(g.s.guidedOver);
    EXPECT_EQ(g.All<ev::GuidedEnded>().size(), 1u);
}

TEST(GuidedGame, AFullBoardEndsItWithoutTheRemoval) {
    GuidedScript script;
    script.startCells = {0, 1};
    script.startValues = {1, 2};
    script.taps = {1, 6, 6, 7};
    RulesGame g(RulesConfig::GuidedGame(script), 5);
    g.Do(act::GuidedDeal{});
    g.Do(act::Elapse{0.0});
    g.FillApart({0, 1, 6, 2});
    g.Do(act::SetPreview{{11, 12, 13}});
    g.Tap(1);
    g.Tap(6);  // a move that merges nothing; the drop fills the board
    EXPECT_TRUE(g.s.guidedOver);
    EXPECT_EQ(g.Count(), g.cfg.Cells());
    EXPECT_EQ(g.All<ev::GuidedEnded>().size(), 1u);
    g.Do(act::GuidedRemoval{});
    EXPECT_EQ(g.Count(), g.cfg.Cells()) << "the removal has nothing more to do";
}

}  // namespace
}  // namespace hx::test
