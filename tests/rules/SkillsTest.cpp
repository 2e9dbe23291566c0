// The skills on the rules alone: the energy bar and its release, the
// strike and the poles' charge, the removal button and its refill.
#include "rules/SkillChoices.h"
#include "tests/rules/RulesFixture.h"

#include <functional>
#include <set>

namespace hx::test {
namespace {

using Cells = std::vector<int>;

// Seven 2s along the bottom rows beside cell 12; `extra` more of them join.
void EightTwos(RulesGame& g) {
    // The 2 in cell 30 is the one the turn moves onto 12. The other seven form one group that
    // touches 12 through cells 6 and 7, so the merge absorbs seven and pays one energy.
    g.Place({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 2}, {30, 2}});
}

// Each case moves one 2 from cell 30 into a group of 2s and compares the payload of the single
// energy run with the energy left once the turn is over. The two differ when the bar fills and
// releases.
TEST(Energy, AMergeYieldsEnergyFromSevenAbsorbedBlocks) {
    struct Case {
        const char* what;
        Cells extraTwos;  // beyond the seven below cell 12
        int payload;
        int energy;  // after the turn, from an empty bar
    };
    // The payload is the absorbed count less six: 7 - 6 = 1, 8 - 6 = 2, 11 - 6 = 5. The moved
    // block is not counted as absorbed. A payload of 5 exceeds the bar's 4, and its extra unit is
    // dropped, so the bar ends at 0 and not at 1.
    const Case cases[] = {
        {"six absorbed: a run that pays nothing", {}, 0, 0},
        {"seven absorbed: one", {8}, 1, 1},
        {"eight absorbed: two", {8, 9}, 2, 2},
        {"eleven absorbed: five, at most a full bar", {8, 9, 5, 10, 11}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        // Six 2s lie in one group that reaches cell 12 through 6 and 7; the seventh, in cell 30,
        // is the mover. The extra cells join the same group.
        g.Place({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {6, 2}, {7, 2}, {30, 2}});
        for (int k : c.extraTwos) g.Place({{k, 2}});
        // Two 1s apart from the group outnumber the single merged block, so a release has one
        // clear value to pick. The merged block stays, which keeps the board from emptying and
        // dealing a new game.
        g.Place({{38, 1}, {36, 1}});
        g.events.clear();
        g.Move(30, 12);
        const auto runs = g.All<ev::EnergyRun>();
        // A run is reported even when it pays nothing, so the first case expects one event with
        // payload 0. The assertion must stop the test here, as the next line reads the first
        // element.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].payload, c.payload);
        if (c.payload >= 4) {
            // A full bar on an open board releases: the two 1s go.
            EXPECT_EQ(g.All<ev::EnergyReleased>().size(), 1u);
            EXPECT_EQ(g.At(38), 0);
            EXPECT_EQ(g.At(36), 0);
        }
        EXPECT_EQ(g.s.energy, c.energy);
    }
}

// Energy from separate gains adds up, and a release costs a full bar of 4: 3 + 3 = 6 leaves 2, 2 +
// 2 leaves 0, and 1 + 2 = 3 releases nothing.
TEST(Energy, AFullBarReleasesTheMostFrequentLowValueAndTakesBackItsOverflow) {
    struct Case {
        const char* what;
        int first, second;  // two gains from the key
        int energy;
        bool released;
    };
    const Case cases[] = {
        {"3 and 3: released, 2 back", 3, 3, 2, true},
        {"2 and 2: released, nothing back", 2, 2, 0, true},
        {"1 and 2: not full", 1, 2, 3, false},
        {"4 at once: released", 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        // Among the low values 1 to 4, only 1 occurs twice, so the choice does not depend on
        // chance. The 6 is too high to be released. Five blocks less the two 1s leave three.
        g.Place({{3, 1}, {9, 1}, {20, 2}, {31, 4}, {25, 6}});
        g.Do(act::AddEnergy{c.first});
        g.Do(act::AddEnergy{c.second});
        EXPECT_EQ(g.s.energy, c.energy);
        const auto released = g.All<ev::EnergyReleased>();
        ASSERT_EQ(released.size(), c.released ? 1u : 0u);
        // Without a release the list is empty, so the checks below, which read its first element,
        // must be skipped.
        if (!c.released) continue;
        EXPECT_EQ(released[0].value, 1);
        EXPECT_EQ(released[0].cells, (Cells{3, 9}));
        EXPECT_EQ(g.s.score, 20) << "each released block scores";
        EXPECT_EQ(g.Count(), 3);
    }
}

TEST(Energy, EdgeCasesOfTheRelease) {
    // No block of 1 to 4: the bar empties, nothing goes.
    RulesGame high = RulesGame::Quiet(5, 8);
    high.Place({{0, 5}, {12, 6}});
    high.Do(act::AddEnergy{4});
    EXPECT_EQ(high.s.energy, 0);
    EXPECT_EQ(high.Count(), 2);
    // The last blocks released deal a new game, whose bar starts empty.
    RulesGame bare = RulesGame::Quiet(5, 8);
    bare.Place({{0, 2}, {12, 2}});
    // The first gain leaves the bar one short of full. The second makes 3 + 3 = 6, whose overflow
    // of 2 would come back if the board had not been emptied by the release.
    bare.Do(act::AddEnergy{3});
    bare.events.clear();
    bare.Do(act::AddEnergy{3});
    EXPECT_TRUE(bare.last.newGame);
    EXPECT_EQ(bare.All<ev::Dealt>().size(), 1u);
    EXPECT_EQ(bare.s.energy, 0) << "the overflow belonged to the old game";
    // At game over the bar fills and waits; a full bar given 4 keeps nothing over.
    RulesGame over = RulesGame::Quiet(5, 8);
    // The flag is set by hand, with no game played to its end. The 1 placed next gives a release
    // something to take, so a bar that stays full shows that the stopped game holds it back.
    over.s.running = false;
    over.Place({{0, 1}});
    over.Do(act::AddEnergy{4});
    over.Do(act::AddEnergy{4});
    EXPECT_EQ(over.s.energy, 4);
    EXPECT_TRUE(over.All<ev::EnergyReleased>().empty());
    // Two values tied for the most: either, with equal chance.
    std::set<int> chosen;
    // With an even choice, the odds that 24 games pick the same value each time are about one in
    // eight million, so a missing value points to the choice and not to bad luck.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        RulesGame tie = RulesGame::Quiet(5, 8, {2, 3, 2}, seed);
        tie.Place({{0, 1}, {12, 1}, {24, 3}, {36, 3}});
        tie.Do(act::AddEnergy{4});
        // The checked access throws when no release happened, which fails the test instead of
        // reading past the end of an empty list.
        chosen.insert(tie.All<ev::EnergyReleased>().at(0).value);
    }
    EXPECT_EQ(chosen, (std::set<int>{1, 3}));
}

// A second merge in the turn adds one energy for the combo, on top of what large merges pay. The
// cases differ in whether the bar fills at the first merge, at the last, or not at all.
TEST(Energy, TheTurnsEnergyReachesTheBarInTheGamesOrder) {
    struct Case {
        const char* what;
        int startEnergy;
        std::function<void(RulesGame&)> board;
        int from, to;
        int energy;
        int releases;
    };
    // Cell 12's neighbours: 7 below, 6 lower left, 11 upper left, 17 above,
    // 13 upper right, 8 lower right.
    const Case cases[] = {
        {"two merges: one from the combo", 0,
         [](RulesGame& g) {
             // The moved 2 and its three neighbours become a 4, which then meets the 4s reached
             // through cell 17. Each merge absorbs only three blocks, too few to pay, so the
             // combo's one is the whole gain.
             g.Place({{7, 2}, {11, 2}, {13, 2}, {17, 4}, {16, 4}, {21, 4}, {33, 2}});
         },
         33, 12, 1, 0},
        {"a paying first merge fills the bar in the turn; it releases, then the combo's comes", 3,
         [](RulesGame& g) {
             // Seven absorbed 2s pay 1, which fills the bar from 3 to 4. The two 1s are the most
             // frequent low value for the release. The combo's one then lands in the emptied bar:
             // 3 + 1 + 1 - 4 = 1.
             EightTwos(g);
             g.Place({{11, 4}, {16, 4}, {21, 4}, {24, 1}, {38, 1}, {35, 3}});
         },
         30, 12, 1, 1},
        {"a paying last merge: its overflow comes back after the release", 3,
         [](RulesGame& g) {
             // The eight 3s wait beside cell 12 until the first merge, of four 1s, makes a 3
             // there. Absorbing eight pays 2, and the combo adds 1: 3 + 2 + 1 - 4 = 2. The two 2s
             // are what the release takes.
             g.Place({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {7, 3}, {8, 3}});
             g.Place({{11, 1}, {16, 1}, {21, 1}, {33, 1}, {36, 2}, {38, 2}});
         },
         33, 12, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        c.board(g);
        // The starting energy stays below 4, so setting it up cannot cause a release. Clearing the
        // events afterwards leaves only those of the turn to be counted.
        if (c.startEnergy > 0) g.Do(act::AddEnergy{c.startEnergy});
        g.events.clear();
        g.Move(c.from, c.to);
        EXPECT_EQ(g.s.energy, c.energy);
        EXPECT_EQ(static_cast<int>(g.All<ev::EnergyReleased>().size()), c.releases);
    }
}

// The result holds cell indices, not values, and skips empty cells. When the highest value is 5 or
// more, each copy of it is left out, as with both 6s in the first list. In the second list the
// highest is 4, so it remains a target.
TEST(Strike, TargetsEveryBlockButTheHighestFromFiveUp) {
    EXPECT_EQ(StrikeTargets({1, 2, 6, 6, 3}), (Cells{0, 1, 4}));
    EXPECT_EQ(StrikeTargets({1, 4, 0, 2}), (Cells{0, 1, 3}));
    EXPECT_EQ(StrikeTargets({5, 7, 6, 7, 0, 1}), (Cells{0, 2, 5}));
}

TEST(Strike, TakesOneTargetWhenReadyAndChargesAgain) {
    RulesGame g = RulesGame::Quiet(5, 8);
    g.Place({{0, 1}, {5, 2}, {10, 6}, {15, 6}, {20, 3}});
    // The selection serves as a probe: a strike before the poles are lit leaves it alone, while
    // one made when ready drops it even if the chosen block is no target.
    g.Tap(5);
    g.Do(act::Strike{20});
    EXPECT_EQ(g.At(20), 3) << "the poles are not lit yet";
    EXPECT_EQ(g.ui.selected, 5);
    g.Do(act::SetCharge{800});
    EXPECT_TRUE(StrikeReady(g.s, g.cfg));
    g.Do(act::Strike{10});
    EXPECT_EQ(g.At(10), 6) << "a block of the highest value is no target";
    EXPECT_EQ(g.ui.selected, -1) << "the choice took the selection";
    EXPECT_TRUE(StrikeReady(g.s, g.cfg)) << "a release away from every marker keeps the charge";
    g.Do(act::Strike{20});
    EXPECT_EQ(g.At(20), 0);
    EXPECT_EQ(g.s.score, 40);
    EXPECT_TRUE(g.last.turn);
    EXPECT_EQ(g.s.poleCharge, 0);
    EXPECT_TRUE(g.s.poleTick.running);
    // One sixtieth of a second is far less than a charging second, so the charge can reach 1 only
    // if the first tick is due immediately after the strike.
    g.Do(act::Elapse{1.0 / 60.0});
    EXPECT_EQ(g.s.poleCharge, 1) << "the first second comes at once";
    // The last block struck deals a new game.
    RulesGame last = RulesGame::Quiet(5, 8);
    // This block is the highest on the board, yet a 3 is below five, so it may be struck.
    last.Place({{7, 3}});
    last.Do(act::SetCharge{800});
    last.Do(act::Strike{7});
    // The first `last` is the game, the second its member holding the outcome of the latest
    // action.
    EXPECT_TRUE(last.last.newGame);
    EXPECT_FALSE(last.last.turn) << "nothing before a new game can be taken back";
    EXPECT_EQ(last.Count(), last.cfg.startBlocks);
}

TEST(Strike, ThePolesChargeASecondAtATimeUntilFull) {
    // Built directly and not with Quiet, which lets a second pass after the deal; by then the
    // charge would no longer be 0.
    RulesGame g(5, 8, 3);
    g.Do(act::NewGame{});
    EXPECT_EQ(g.s.poleCharge, 0);
    // The immediate first tick falls within this half second and the next is a full second later.
    // Ten more seconds therefore give 1 + 10 = 11.
    g.Do(act::Elapse{0.5});
    EXPECT_EQ(g.s.poleCharge, 1);
    for (int k = 0; k < 10; ++k) g.Do(act::Elapse{1.0});
    EXPECT_EQ(g.s.poleCharge, 11);
    // Only 789 seconds are missing, so this single step has to catch up many ticks at once and
    // still stop at 800.
    g.Do(act::Elapse{1000.0});
    EXPECT_EQ(g.s.poleCharge, 800) << "the charge stops when all four poles are lit";
    EXPECT_FALSE(g.s.poleTick.running);
    g.Do(act::SetCharge{799});
    EXPECT_FALSE(StrikeReady(g.s, g.cfg));
    g.Do(act::Elapse{0.0});
    EXPECT_EQ(g.s.poleCharge, 800) << "a charge of 799 lights the fourth pole at once";
    EXPECT_TRUE(StrikeReady(g.s, g.cfg));
}

// The size is an upper limit: with size 5 and four low blocks, four go and the 6 remains. Blocks
// above 4 are never taken, and a press that finds no low block is refused without spending the
// use.
TEST(Removal, TheButtonTakesRandomLowBlocksOrRefusesOrDealsAgain) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> blocks;
        int size;
        int left;  // blocks after the press (-1: a new game)
        bool refused;
        int stock;
    };
    const Case cases[] = {
        {"1, 2, 3, 4 and a 6, size 5: the low ones go",
         {{3, 1}, {9, 2}, {20, 3}, {31, 4}, {14, 6}},
         5,
         1,
         false,
         0},
        {"size 3 of eight low blocks",
         {{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {20, 3}, {22, 4}, {30, 12}},
         3,
         6,
         false,
         0},
        {"1, 1, 2 and nothing else: a new game", {{0, 1}, {12, 1}, {24, 2}}, 3, -1, false, 0},
        {"only high blocks: refused, the use kept", {{0, 5}, {12, 7}}, 3, 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        for (auto [cell, v] : c.blocks) g.Place({{cell, v}});
        // The size is normally drawn at random; fixing it makes the number of blocks left
        // predictable.
        g.s.removal.size = c.size;
        // A new game starts with two uses, but the second that Quiet lets pass includes the check
        // that lowers them to the limit of one.
        ASSERT_EQ(g.s.removal.count, 1);
        g.events.clear();
        g.Do(act::PressRemoval{});
        if (c.left < 0) {
            EXPECT_TRUE(g.last.newGame);
            EXPECT_EQ(g.s.removal.count, g.cfg.removalFirstStock) << "a new game's stock";
            // The table's stock is not compared here, because the new deal has replaced the one
            // the press spent.
            continue;
        }
        EXPECT_EQ(g.Count(), c.left);
        EXPECT_EQ(g.All<ev::Refused>().size(), c.refused ? 1u : 0u);
        EXPECT_EQ(g.s.removal.count, c.stock);
        if (!c.refused) {
            EXPECT_TRUE(g.s.removal.size >= 3 && g.s.removal.size <= 5) << "the next size is drawn";
            EXPECT_NEAR(g.s.removal.refill.SecondsSince(g.now), 300.0, 1e-3);
        }
    }
    // With the stock spent the button does nothing.
    RulesGame g = RulesGame::Quiet(5, 8);
    // Seven low blocks outnumber the largest drawn size of five, so some remain and the second
    // press would have something to take if it worked.
    g.Place({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {6, 3}});
    g.Do(act::PressRemoval{});
    // Counted after the first press, since how many blocks that takes is random.
    const int left = g.Count();
    g.Do(act::PressRemoval{});
    EXPECT_EQ(g.Count(), left);
}

// The removals paid for elsewhere and the one that spends nothing.
TEST(Removal, ThePaidAndTheDirectRemovalsTakeLowBlocksAsThePlanSays) {
    struct Case {
        const char* what;
        Action action;
        std::vector<std::pair<int, int>> blocks;
        int stock;    // before
        // A range is needed because the paid removal draws its size; cases with a fixed result
        // give the same number twice.
        int leftMin;  // blocks after (-1: a new game)
        int leftMax;
        int stockAfter;
    };
    // The 9 is never removed, so this board cannot empty. Eleven blocks less three to five leave
    // six to eight.
    const std::vector<std::pair<int, int>> tenLowAndANine = {{0, 1},  {2, 2},  {4, 3},  {10, 4},
                                                             {12, 1}, {14, 2}, {20, 3}, {22, 4},
                                                             {24, 1}, {26, 2}, {39, 9}};
    const Case cases[] = {
        {"paid: three to five of ten low ones, a use spent", act::RemoveForGems{}, tenLowAndANine,
         1, 11 - 5, 11 - 3, 0},
        {"paid with no use in stock: nothing", act::RemoveForGems{}, tenLowAndANine, 0, 11, 11, 0},
        {"direct: as many as asked, nothing spent", act::RemoveDirect{4}, tenLowAndANine, 1, 7, 7,
         1},
        {"direct: five low blocks alone lose three",
         act::RemoveDirect{1},
         {{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}},
         1,
         2,
         2,
         1},
        {"direct: fewer low blocks than asked and nothing else: a new game",
         act::RemoveDirect{3},
         {{0, 1}, {2, 2}},
         1,
         -1,
         -1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesGame g = RulesGame::Quiet(5, 8);
        for (auto [cell, v] : c.blocks) g.Place({{cell, v}});
        g.s.removal.count = c.stock;
        g.Do(c.action);
        if (c.leftMin < 0) {
            EXPECT_TRUE(g.last.newGame);
        } else {
            EXPECT_GE(g.Count(), c.leftMin);
            EXPECT_LE(g.Count(), c.leftMax);
            // The board of eleven blocks is the one with a 9 in cell 39; on the other boards that
            // cell starts empty and must still be 0.
            EXPECT_EQ(g.At(39), c.blocks.size() == 11 ? 9 : 0) << "a high block stays";
        }
        EXPECT_EQ(g.s.removal.count, c.stockAfter);
    }
}

// Two clocks matter here: Elapse moves the game's own clock, which times the checks, while `now`
// is the device's time, which decides whether the refill moment has come. The test sets them apart
// on purpose.
TEST(Removal, AUseComesBackAPeriodAfterItWasSpent) {
    RulesGame g(5, 8, 9);
    g.Do(act::NewGame{});
    EXPECT_EQ(g.s.removal.count, 2) << "a new game's stock";
    g.Do(act::Elapse{1.0 / 60.0});
    EXPECT_EQ(g.s.removal.count, 1) << "the first check lowers it to the limit";
    EXPECT_FALSE(g.s.refillCheck.running);
    g.Do(act::ClearBoard{});
    g.Place({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {6, 3}});
    g.Do(act::PressRemoval{});
    ASSERT_EQ(g.s.removal.count, 0);
    ASSERT_TRUE(g.s.refillCheck.running);
    const DateTime spent = g.now;
    // Checked once a second; the device's clock runs 0.3 s ahead of the
    // checks, so the last check before the moment moves the next one onto it.
    for (int k = 1; k <= 299; ++k) {
        // The device time must be set before Elapse, as Do hands the current `now` to the rules
        // along with the action.
        g.now = spent.AddSeconds(k + 0.3);
        g.Do(act::Elapse{1.0});
        ASSERT_EQ(g.s.removal.count, 0) << k;
    }
    // The last check saw 299.3 of the 300 seconds gone, so the next is due after the remaining 0.7
    // and not after a whole second.
    EXPECT_NEAR(g.s.refillCheck.due - g.s.clock, 0.7, 1e-3);
    g.events.clear();
    g.now = spent.AddSeconds(300.0);
    // A step of 0.75 reaches a check due in 0.7 but would miss one due in a full second, so the
    // refill proves that the check was moved.
    g.Do(act::Elapse{0.75});
    EXPECT_EQ(g.s.removal.count, 1);
    EXPECT_EQ(g.All<ev::Refilled>().size(), 1u);
    EXPECT_FALSE(g.s.refillCheck.running) << "at the limit the checks stop";
    EXPECT_EQ(g.s.removal.refill, g.now);
    // A refill moment too far ahead (a clock set back) comes one period from now.
    RulesGame ahead = RulesGame::Quiet(5, 8);
    // No use is in stock, and the refill lies 5000 seconds ahead, though spending a use sets it
    // only 300 ahead. Resume must shorten the wait.
    ahead.s.removal = {0, 4, ahead.now.AddSeconds(5000.0)};
    ahead.Do(act::Resume{});
    EXPECT_EQ(ahead.s.removal.refill, ahead.now.AddSeconds(300.0));
}

}  // namespace
}  // namespace hx::test
