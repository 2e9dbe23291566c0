// Undo as data: the last turn taken back, the records kept.
#include "rules/Undo.h"
#include "tests/rules/RulesFixture.h"

namespace hx::test {
namespace {

// What an undo gives back of the state before a turn, `now` being the state
// after it: the records, gems and settings of now, and now's clock.
GameState AsTakenBack(GameState before, const GameState& now) {
    before.bestScore = std::max(before.bestScore, now.bestScore);
    before.bestBlock = std::max(before.bestBlock, now.bestBlock);
    before.newBest = before.newBest || now.newBest;
    before.gems = now.gems;
    before.mode = now.mode;
    before.sky = now.sky;
    before.sound = now.sound;
    before.music = now.music;
    before.clock = now.clock;
    return before;
}

// The board, the row, the score, the counters and the random source.
void ExpectSameGame(const GameState& a, const GameState& b) {
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.preview, b.preview);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.energy, b.energy);
    EXPECT_EQ(a.poleCharge, b.poleCharge);
    EXPECT_EQ(a.removal, b.removal);
    EXPECT_TRUE(a.random == b.random);
}

TEST(Undo, AfterAnyTurnGivesBackTheStateBeforeItAndTheSameMoveDealsTheSameDrops) {
    int turns = 0;
    for (auto [cols, rows] : {std::pair{5, 8}, std::pair{3, 3}, std::pair{2, 7}}) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            RulesGame g(cols, rows, seed);
            g.Do(act::NewGame{});
            UndoHistory h;
            std::mt19937_64 rnd(seed * 31);
            for (int step = 0; step < 200 && !HasFailure(); ++step) {
                const GameState before = g.s;
                const UiState ui = g.ui;
                const Action a = RandomAction(g, rnd);
                g.Do(a);
                Remember(h, before, g.last);
                if (!g.last.turn || !CanUndo(h, g.s)) continue;
                ++turns;
                SCOPED_TRACE("step " + std::to_string(step));
                const GameState after = g.s;
                const GameState back = Undo(h, after, g.cfg);
                GameState want = AsTakenBack(before, after);
                // The checks go on from now's clock for the counters taken back.
                want.poleTick = back.poleTick;
                want.refillCheck = back.refillCheck;
                ASSERT_TRUE(back == want);
                EXPECT_FALSE(CanUndo(h, back)) << "one turn back";
                // The same action again: the same drops, the same board.
                const Outcome again = Apply(g.cfg, back, ui, a, g.now);
                ExpectSameGame(again.state, after);
                g.s = again.state;
                g.ui = again.ui;
                Remember(h, back, again);
            }
        }
    }
    EXPECT_GT(turns, 500) << "the games made turns to take back";
}

TEST(Undo, NeverTakesBackRecordsAndNothingAfterANewGameOrAtGameOver) {
    // A merge that beats the best score and the best block, taken back.
    RulesGame g = RulesGame::Quiet(5, 8);
    g.Place({{7, 6}, {11, 6}, {13, 6}, {22, 6}});
    UndoHistory h;
    g.Tap(22);
    const GameState before = g.s;
    g.Tap(12);
    Remember(h, before, g.last);
    ASSERT_EQ(g.At(12), 8);
    const GameState merged = g.s;
    ASSERT_TRUE(CanUndo(h, g.s));
    const GameState back = Undo(h, g.s, g.cfg);
    EXPECT_EQ(back.cells, before.cells);
    EXPECT_EQ(back.score, before.score);
    EXPECT_EQ(back.bestScore, merged.bestScore);
    EXPECT_EQ(back.bestBlock, 8);
    EXPECT_TRUE(back.newBest);
    // A new game leaves nothing to take back.
    g.s = back;
    g.Tap(22);
    GameState b2 = g.s;
    g.Tap(12);
    Remember(h, b2, g.last);
    ASSERT_TRUE(CanUndo(h, g.s));
    b2 = g.s;
    g.Do(act::NewGame{});
    Remember(h, b2, g.last);
    EXPECT_FALSE(CanUndo(h, g.s));
    // A turn that ends the game leaves nothing to take back.
    RulesGame over = RulesGame::Quiet(5, 8, {1, 2, 3});
    over.FillApart({11, 27, 33});
    UndoHistory h2;
    over.Tap(6);
    const GameState b3 = over.s;
    over.Tap(11);
    Remember(h2, b3, over.last);
    ASSERT_FALSE(over.s.running);
    EXPECT_FALSE(CanUndo(h2, over.s));
}

TEST(Undo, ACountTakenBackChargesAndWaitsAgain) {
    // A strike taken back: the poles are lit again, their tick stopped.
    RulesGame g = RulesGame::Quiet(5, 8);
    g.Place({{7, 3}, {12, 2}});
    g.Do(act::SetCharge{800});
    UndoHistory h;
    GameState before = g.s;
    g.Do(act::Strike{7});
    Remember(h, before, g.last);
    g.Do(act::Elapse{5.0});
    ASSERT_GT(g.s.poleCharge, 0);
    GameState back = Undo(h, g.s, g.cfg);
    EXPECT_EQ(back.poleCharge, 800);
    EXPECT_TRUE(StrikeReady(back, g.cfg));
    EXPECT_FALSE(back.poleTick.running);
    EXPECT_EQ(back.cells[7], 3);
    // A removal taken back: its use is back and no refill is awaited.
    RulesGame r = RulesGame::Quiet(5, 8);
    r.Place({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {6, 3}});
    before = r.s;
    r.Do(act::PressRemoval{});
    Remember(h, before, r.last);
    ASSERT_EQ(r.s.removal.count, 0);
    back = Undo(h, r.s, r.cfg);
    EXPECT_EQ(back.removal, before.removal);
    EXPECT_EQ(back.cells, before.cells);
    EXPECT_EQ(back.score, before.score);
}

}  // namespace
}  // namespace hx::test
