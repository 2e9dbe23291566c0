// Taking a turn back on the screen: what comes back, and the same drops again.
#include "board/Board.h"
#include "persist/SaveData.h"
#include "tests/board/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx::test {
namespace {

class Undo : public GameTest {
  protected:
    struct Shown {
        std::vector<int> cells, preview;
        int score = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown Now() { return {values(), bufferValues(), board().score}; }
    // A move of the first block (from the top) that merges nothing and can go:
    // it lets the preview row drop.
    std::pair<int, int> QuietMove() {
        const std::vector<int> v = values();
        for (int from = static_cast<int>(v.size()) - 1; from >= 0; --from) {
            if (v[static_cast<std::size_t>(from)] == 0) continue;
            for (int to = 0; to < static_cast<int>(v.size()); ++to) {
                if (v[static_cast<std::size_t>(to)] != 0 || session->Path(from, to).empty())
                    continue;
                return {from, to};
            }
        }
        return {-1, -1};
    }
    void Move(std::pair<int, int> m) {
        session->Tap(m.first);
        session->Tap(m.second);
        ASSERT_TRUE(session->Settle());
    }
    int SavedCell(int k) {
        auto saved = SaveData::Load(dir.File(kSaveName));
        int v = -1;
        if (saved) saved->TryGetValue("BlksData_" + std::to_string(k), v);
        return v;
    }
};

TEST_F(Undo, AMoveTakenBackRestoresTheBoardAndTheSameMoveDropsTheSameBlocks) {
    for (std::uint64_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        session.reset();
        RemoveSaves();
        StartGame(5, 8, seed);
        ASSERT_TRUE(session->Settle());
        EXPECT_FALSE(board().CanUndo()) << "nothing to take back in a new game";
        // A first turn, so that the score and best score are the game's own.
        Move(QuietMove());
        const Shown before = Now();
        const int bestBefore = board().bestScore;
        const auto m = QuietMove();
        ASSERT_GE(m.first, 0);
        Move(m);
        const Shown after = Now();
        ASSERT_NE(after.cells, before.cells);
        ASSERT_TRUE(board().CanUndo());

        board().Undo();
        EXPECT_EQ(Now(), before) << "board, preview row and score as before the move";
        EXPECT_EQ(board().State().cells, before.cells);
        EXPECT_EQ(board().State().preview, before.preview);
        EXPECT_GE(board().bestScore, bestBefore) << "records are never taken back";
        EXPECT_FALSE(board().CanUndo()) << "one turn back";
        for (int k = 0; k < session->CellCount(); ++k)
            ASSERT_EQ(SavedCell(k), before.cells[static_cast<std::size_t>(k)])
                << "saved, cell " << k;

        Move(m);
        EXPECT_EQ(Now(), after) << "the same move drops the same blocks";
        EXPECT_TRUE(board().CanUndo());
    }
}

TEST_F(Undo, NothingIsTakenBackWhileATurnPlaysOrAfterANewGame) {
    StartGame(5, 8, 5);
    ASSERT_TRUE(session->Settle());
    const std::vector<int> v = values();
    int from = -1, to = -1;
    for (int k = 0; k < static_cast<int>(v.size()) && from < 0; ++k) {
        if (v[static_cast<std::size_t>(k)] == 0) continue;
        for (int t = static_cast<int>(v.size()) - 1; t >= 0; --t) {
            if (session->Path(k, t).size() > 3) {
                from = k;
                to = t;
                break;
            }
        }
    }
    ASSERT_GE(from, 0);
    session->Tap(from);
    session->Tap(to);
    EXPECT_FALSE(board().CanUndo()) << "the block is still on its way";
    const std::vector<int> midway = values();
    board().Undo();
    EXPECT_EQ(values(), midway) << "an undo refused changes nothing";
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().CanUndo());
    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(board().CanUndo()) << "a new game leaves nothing to take back";
}

}  // namespace
}  // namespace hx::test
