// Undo on the board: the last turn taken back on the screen, the records
// kept, and the moments it is refused.
#include "rules/Random.h"
#include "runtime/Input.h"
#include "runtime/Render.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenParts.h"
#include "scene/SkillTips.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "tests/board/GameFixture.h"

#include <cstdlib>
#include <random>

namespace hx::test {
namespace {

// What an undo must give back.
struct Game {
    std::vector<int> cells, buffer;
    int score = 0, energy = 0, charge = 0, stock = 0, nextSize = 0;
    Random random;

    // The poles charge with game time, which goes on: the charge may have
    // counted a second on between the look and the turn.
    bool operator==(const Game& o) const {
        return cells == o.cells && buffer == o.buffer && score == o.score && energy == o.energy &&
               std::abs(charge - o.charge) <= 1 && stock == o.stock && nextSize == o.nextSize &&
               random == o.random;
    }
};

std::string Show(const Game& g) {
    return ::testing::PrintToString(g.cells) + " row " + ::testing::PrintToString(g.buffer) +
           " score " + std::to_string(g.score) + " energy " + std::to_string(g.energy) +
           " charge " + std::to_string(g.charge) + " stock " + std::to_string(g.stock) + "/" +
           std::to_string(g.nextSize);
}

class Undo : public GameTest {
  protected:
    Game Now() {
        const BtnRandDel& del = *skills().btnRandDel;
        return {values(),
                bufferValues(),
                board().score,
                skills().enegyBar->enegyNum,
                board().curPolesSec,
                del.delCounts,
                del.nRandRemoveCount,
                session->scene().Rand()};
    }
    // The taps of a move of some block to a free cell it can reach, drawn by
    // `rnd`; none when no block can move.
    std::vector<int> SomeMove(std::mt19937& rnd) {
        std::vector<std::pair<int, int>> moves;
        for (int from = 0; from < session->CellCount(); ++from) {
            if (value(from) == 0) continue;
            for (int to = 0; to < session->CellCount(); ++to) {
                if (value(to) == 0 && session->Path(from, to).size() >= 2)
                    moves.emplace_back(from, to);
            }
        }
        if (moves.empty()) return {};
        const auto [from, to] = moves[rnd() % moves.size()];
        return {from, to};
    }
    void Play(const std::vector<int>& taps) {
        for (int k : taps) session->Tap(k);
        ASSERT_TRUE(session->Settle());
    }
};

// After any turn of a dealt game (moves that drop, merges, chains), undo
// gives back the board, the row, the score, the energy, the skills' counters
// and the random source; the same move then leaves the same game again.
TEST_F(Undo, GivesBackTheGameBeforeTheTurnAndTheSameMoveDealsTheSameDrops) {
    int merges = 0;
    for (std::uint64_t seed : {3u, 11u, 29u}) {
        session.reset();
        RemoveSaves();
        StartGame(5, 8, seed);
        ASSERT_TRUE(session->Settle());
        std::mt19937 rnd(static_cast<unsigned>(seed));
        for (int turn = 0; turn < 25 && board().isGameing && !HasFailure(); ++turn) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " turn " + std::to_string(turn));
            const std::vector<int> move = SomeMove(rnd);
            if (move.empty()) break;
            const Game before = Now();
            Play(move);
            if (!board().isGameing) break;
            const Game after = Now();
            if (after.score > before.score) ++merges;
            ASSERT_FALSE(after == before);
            ASSERT_TRUE(board().CanUndo());
            board().Undo();
            EXPECT_TRUE(Now() == before) << Show(Now()) << "\nwanted " << Show(before);
            EXPECT_FALSE(board().CanUndo()) << "one turn back";
            EXPECT_TRUE(board().canClick);
            Play(move);
            EXPECT_TRUE(Now() == after) << Show(Now()) << "\nwanted " << Show(after);
            EXPECT_TRUE(board().CanUndo()) << "the next turn can be taken back again";
        }
    }
    EXPECT_GT(merges, 0) << "some of the turns merged";
}

// The records never go back: a merge that beats the best score and makes the
// best block, taken back, leaves both (on screen and in the save file), and
// the gems; the game saved is the one taken back.
TEST_F(Undo, KeepsTheRecordsAndSavesTheGameTakenBack) {
    StartEmpty(5, 8, {1, 2, 1});
    Place({{7, 9}, {11, 9}, {13, 9}, {22, 9}});
    const int bestBlockBefore = board().bestBlockValue;
    const int gems = skills().Gems();
    const Game before = Now();
    Play({22, 12});
    ASSERT_EQ(value(12), 11) << "four nines merged";
    const int best = board().bestScore;
    ASSERT_GT(best, 0);
    ASSERT_EQ(board().bestBlockValue, 11);
    ASSERT_GT(11, bestBlockBefore);

    board().Undo();
    EXPECT_TRUE(Now() == before) << Show(Now());
    EXPECT_EQ(board().bestScore, best);
    EXPECT_EQ(board().bestBlockValue, 11);
    EXPECT_TRUE(board().isNewBestScore);
    EXPECT_EQ(skills().Gems(), gems);

    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(values(), before.cells) << "the save holds the game taken back";
    EXPECT_EQ(board().score, before.score);
    EXPECT_EQ(board().bestScore, best);
    EXPECT_EQ(board().bestBlockValue, 11);
    EXPECT_FALSE(board().CanUndo()) << "a restart keeps nothing to take back";
}

// The removal button and the strike are turns too: an undo gives back the
// blocks, the stock and the charge they spent.
TEST_F(Undo, TakesBackARemovalAndAStrike) {
    StartEmpty(5, 8, {5, 6, 5});
    Place({{0, 1}, {2, 2}, {4, 3}, {12, 1}, {20, 2}, {30, 9}, {32, 8}, {38, 7}});
    const Game beforeRemoval = Now();
    ASSERT_GT(beforeRemoval.stock, 0);
    ASSERT_TRUE(session->Press("remove"));
    session->RunSeconds(0.5);
    ASSERT_LT(skills().btnRandDel->delCounts, beforeRemoval.stock);
    ASSERT_TRUE(board().CanUndo());
    board().Undo();
    EXPECT_TRUE(Now() == beforeRemoval) << Show(Now());

    const int full = skills().PolesFullSeconds();
    session->SetPoles(full);
    session->RunSeconds(0.2);
    const Game beforeStrike = Now();
    session->Strike(32);
    ASSERT_EQ(value(32), 0) << "the strike took the 8";
    ASSERT_LE(board().curPolesSec, 1) << "the strike spent the charge";
    ASSERT_TRUE(board().CanUndo());
    board().Undo();
    session->RunSeconds(0.1);
    EXPECT_EQ(value(32), 8);
    EXPECT_EQ(board().curPolesSec, full);
    EXPECT_TRUE(skills().electricPole->isActive) << "the poles are lit again";
    EXPECT_EQ(Now().cells, beforeStrike.cells);
}

// Nothing to take back after a new game, at game over, before the first turn,
// and nothing while a turn plays, under the pause panel or in the guided game;
// the refused undo changes nothing.
TEST_F(Undo, IsRefusedWhenThereIsNothingToTakeBackOrATurnPlays) {
    StartEmpty(5, 8, {1, 2, 1});
    Place({{0, 3}, {10, 4}});
    EXPECT_FALSE(board().CanUndo()) << "no turn yet";
    auto refused = [&](const char* when) {
        EXPECT_FALSE(board().CanUndo()) << when;
        const Game g = Now();
        board().Undo();
        EXPECT_TRUE(Now() == g) << when << ": " << Show(Now());
    };

    session->Tap(0);
    session->Tap(4);
    session->Step();
    ASSERT_TRUE(board().TurnRunning());
    refused("mid-turn");
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().CanUndo());

    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(0.5);
    refused("paused");
    ASSERT_TRUE(session->Press("resume"));
    session->RunSeconds(0.5);
    EXPECT_TRUE(board().CanUndo()) << "back from the pause panel";

    ASSERT_TRUE(session->Press("help"));
    session->RunSeconds(1.0);
    refused("in the guided game");
    ASSERT_TRUE(session->Press("help"));
    session->RunSeconds(1.5);
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().CanUndo()) << "back from the guided game";

    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    refused("after a new game");

    // A move that fills the board ends the game.
    session->ClearBoard();
    session->SetBuffer({1, 2, 1});
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Settle());
    FillNoMerge({0, 1, 2, 3});
    Place({{0, 20}});
    Play({0, 1});
    Play({1, 2});
    ASSERT_FALSE(board().isGameing) << "the drop filled the board";
    refused("at game over");
}

// The undo key and the header's control both take the turn back; the control
// dims while there is nothing to take back, and then refuses a press with the
// refusal sound and its tip.
TEST_F(Undo, TheKeyAndTheControlTakeTheTurnBack) {
    StartEmpty(5, 8, {1, 2, 1});
    Place({{0, 3}, {10, 4}});
    const ScreenParts& parts = session->refs().layout->parts;
    const SpriteRenderer* face = parts.undo->Children().front()->GetComponent<SpriteRenderer>();
    ASSERT_NE(face, nullptr);
    const float dim = face->color.a;
    EXPECT_LT(dim, 0.5f) << "dimmed before the first turn";
    session->scene().ClearPlayLog();
    ASSERT_TRUE(session->Press("undo"));
    session->RunSeconds(0.1);
    EXPECT_EQ(Played("pathDeny"), 1) << "a refused press sounds";
    EXPECT_EQ(parts.tips->Showing(), SkillTips::Tip::Undo);

    const Game before = Now();
    Play({0, 4});
    session->RunSeconds(0.5);
    EXPECT_GT(face->color.a, 0.9f) << "lit once a turn can be taken back";
    session->ReleaseKey(Key::Undo);
    EXPECT_TRUE(Now() == before) << Show(Now());
    session->RunSeconds(0.5);
    EXPECT_LT(face->color.a, 0.5f);

    const Game again = Now();
    Play({0, 4});
    ASSERT_TRUE(session->Press("undo"));
    EXPECT_TRUE(Now() == again) << Show(Now());
}

}  // namespace
}  // namespace hx::test
