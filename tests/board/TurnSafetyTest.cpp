// Taps that do not wait for the turn, and saves in the middle of one.
#include "runtime/Scene.h"
#include "skills/EnegyBar.h"
#include "skills/SkillSet.h"
#include "tests/board/GameFixture.h"

#include <cstdlib>
#include <random>
#include <set>

namespace hx::test {
namespace {

using Cells = std::vector<int>;

int Count(const Cells& c) {
    return static_cast<int>(std::count_if(c.begin(), c.end(), [](int v) { return v != 0; }));
}

class TurnSafety : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    // What a save writes of the board, the preview row and the score.
    struct Saved {
        Cells cells;
        Cells buffer;
        int score = 0;
    };
    Saved SavedNow() {
        const GameState& s = board().State();
        return {s.cells, s.preview, s.score};
    }
    // Runs frames until the turn is over, handing each frame's save record to `seen`.
    template <class Fn>
    void PlayOut(Fn seen) {
        for (int frame = 0; frame < 60 * 60 && !session->Settled(); ++frame) {
            session->Step();
            seen(SavedNow());
        }
        ASSERT_TRUE(session->Settled());
    }
    Cells With(Cells c, std::initializer_list<std::pair<int, int>> changes) {
        for (auto [k, v] : changes) c[static_cast<std::size_t>(k)] = v;
        return c;
    }
};

// The player taps a far cell, and taps on while the block still travels.
TEST_F(TurnSafety, InputStaysClosedUntilTheTurnIsOver) {
    struct Case {
        int cols, rows, from, to, later;
    };
    // The long paths keep the block travelling while many taps arrive: 63 steps in the single
    // column, and corner to corner on the other two boards.
    for (Case c : {Case{1, 64, 0, 63, 30}, Case{5, 8, 0, 39, 20}, Case{16, 16, 0, 255, 100}}) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        StartEmpty(c.cols, c.rows, {2, 3, 2});
        Place({{c.from, 1}});
        session->Tap(c.from);
        session->Tap(c.to);
        int frames = 0;
        while (!board().canClick && frames < 60 * 60) {
            ASSERT_FALSE(board().canClick);
            session->Tap(c.later);  // dropped: the gate is closed
            // A tap presses and releases, which counts as two frames towards the limit.
            frames += 2;
        }
        EXPECT_EQ(value(c.to), 1) << "input came back before the block arrived";
        // Also shows that the extra taps did nothing: the moved block and the row of three are all
        // there is.
        EXPECT_EQ(Count(values()), 1 + 3) << "the moved block and the dropped row";
        EXPECT_TRUE(board().preBlockBuffer->dropping.empty()) << "input came back during the drop";
    }
}

TEST_F(TurnSafety, ASelectionWhoseBlockWentIsNoSelection) {
    StartEmpty(5, 8);
    Place({{0, 3}});
    session->Tap(0);
    ASSERT_EQ(board().fromGrid, cell(0));
    // The block leaves its cell without the player (a merge or a removal).
    session->scene().Destroy(&cell(0)->block->gameObject());
    cell(0)->block = nullptr;
    session->Tap(20);
    EXPECT_EQ(board().fromGrid, nullptr);
    EXPECT_TRUE(board().canClick) << "no turn started from an empty cell";
    EXPECT_EQ(Count(values()), 0);
}

// A save at any frame of a turn writes the board as the turn leaves it: the
// move, its drop and the next preview row, while the screen still shows the
// block on its way.
TEST_F(TurnSafety, ASaveDuringALongMoveAndItsDropRecordsTheBoardAsTheTurnLeavesIt) {
    StartEmpty(5, 8, {2, 3, 2});
    Place({{0, 5}});
    session->Tap(0);
    session->Tap(39);
    std::vector<Saved> records;
    bool shownMidway = false;
    PlayOut([&](const Saved& r) {
        records.push_back(r);
        if (values() != r.cells) shownMidway = true;
    });
    const Cells final = values();
    ASSERT_EQ(Count(final), 4);
    EXPECT_TRUE(shownMidway) << "the screen played the turn after the record had it whole";
    for (const Saved& r : records) {
        ASSERT_EQ(r.cells, final) << "a save mid-turn recorded a board the turn never leaves";
        EXPECT_EQ(r.buffer, bufferValues()) << "dropped blocks are not also waiting";
        EXPECT_EQ(r.score, 0);
    }
}

TEST_F(TurnSafety, ASaveDuringAMergeChainCountsEachMergeInFlightAsDone) {
    // A 1 arriving on 17 merges with the 1s below it into a 3, then with the
    // 3s into a 5, then with the 5s into a 7.
    Place({{12, 1}, {7, 1}, {2, 1}, {11, 3}, {6, 3}, {1, 3}, {16, 5}, {21, 5}, {26, 5}, {39, 1}});
    const Cells start = values();
    const Cells moved = With(start, {{39, 0}, {17, 1}});
    const Cells first = With(moved, {{12, 0}, {7, 0}, {2, 0}, {17, 3}});
    const Cells second = With(first, {{11, 0}, {6, 0}, {1, 0}, {17, 5}});
    const Cells third = With(second, {{16, 0}, {21, 0}, {26, 0}, {17, 7}});
    const std::vector<std::pair<Cells, int>> stages = {
        {moved, 0}, {first, 30}, {second, 150}, {third, 270}};
    session->Tap(39);
    session->Tap(17);
    // The screen passes every stage of the chain; every save writes its end.
    std::set<std::size_t> shown;
    PlayOut([&](const Saved& r) {
        ASSERT_EQ(r.cells, third);
        ASSERT_EQ(r.score, 270);
        for (std::size_t k = 0; k < stages.size(); ++k) {
            if (values() == stages[k].first) shown.insert(k);
        }
    });
    EXPECT_EQ(values(), third);
    EXPECT_EQ(board().score, 270);
    EXPECT_GE(shown.size(), 3u) << "the screen played the chain's stages";
}

TEST_F(TurnSafety, ASaveDuringAnExchangeRecordsTheSwappedBlocks) {
    Place({{0, 1}, {1, 2}});
    session->SetScore(200000);
    const Cells swapped = With(values(), {{0, 2}, {1, 1}});
    session->Tap(0);
    session->Tap(1);
    std::vector<Cells> cells;
    PlayOut([&](const Saved& r) {
        cells.push_back(r.cells);
        EXPECT_EQ(r.score, 200000);
    });
    const Cells final = values();
    EXPECT_EQ(final[0], 2);
    EXPECT_EQ(final[1], 1);
    EXPECT_NE(final, swapped) << "the exchange let the preview row drop";
    for (const Cells& c : cells) ASSERT_EQ(c, final);
}

// Closing the game at any frame of a turn (the scene's end saves) and starting
// again gives a board the turn would leave, with no block lost.
TEST_F(TurnSafety, AClosedAtAnyFrameOfATurnRestoresEveryBlock) {
    auto begin = [this] {
        StartEmpty(5, 8, {2, 3, 2, 4});
        Place({{0, 5}, {10, 1}, {30, 4}});
        session->Tap(0);
        session->Tap(39);
    };
    begin();
    const Cells before = With(values(), {{39, 5}});
    int frames = 0;
    while (!session->Settled()) {
        session->Step();
        ++frames;
    }
    const Cells final = values();
    ASSERT_EQ(Count(final), 3 + 4);
    for (int k = 0; k <= frames; k += 2) {
        SCOPED_TRACE("closed after frame " + std::to_string(k));
        begin();
        for (int f = 0; f < k; ++f) session->Step();
        session.reset();  // closes the scene, which saves
        StartGame(5, 8);
        const Cells restored = values();
        ASSERT_TRUE(restored == before || restored == final)
            << Count(restored) << " blocks came back";
        const std::size_t waiting = bufferValues().size();
        if (restored == before) {
            EXPECT_EQ(waiting, 4u) << "the row that had not dropped yet waits again";
        }
        EXPECT_TRUE(board().canClick || !session->Settled());
    }
}

// ---- soak ----------------------------------------------------------------

int SoakGames(int base) {
    const char* v = std::getenv("HEXRISE_SOAK_GAMES");
    // Text that is not a number reads as 0 and is raised to 1, so the soak cannot be scaled down
    // to no games. A value of 10 turns 24 games into 240.
    const int scale = v != nullptr ? std::max(1, std::atoi(v)) : 1;
    return base * scale;
}

// Random games with taps at random moments, not waiting for the turn, and the
// rules' promises checked at every frame and every turn's end.
class Soak : public GameTest {
  protected:
    void Play(int cols, int rows, int games, int tapsPerGame) {
        for (int g = 0; g < games && !HasFailure(); ++g) {
            SCOPED_TRACE("game " + std::to_string(g));
            session.reset();
            RemoveSaves();
            StartGame(cols, rows, static_cast<std::uint64_t>(g) + 1);
            std::mt19937 rnd(static_cast<unsigned>(g) * 7919u +
                             static_cast<unsigned>(cols * 100 + rows));
            if (g % 3 == 2) {  // some games swap neighbours too
                session->SetScore(200000);
                board().UpdateBestScore();
            }
            Reset();
            const int n = session->CellCount();
            for (int t = 0; t < tapsPerGame && !HasFailure(); ++t) {
                std::vector<int> filled, empty;
                for (int k = 0; k < n; ++k) (value(k) != 0 ? filled : empty).push_back(k);
                auto pick = [&rnd](const std::vector<int>& v) {
                    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rnd)];
                };
                int target = static_cast<int>(rnd() % static_cast<unsigned>(n));
                if (rnd() % 4 != 0)
                    target = rnd() % 2 == 0 && !filled.empty() ? pick(filled)
                             : !empty.empty()                  ? pick(empty)
                                                               : target;
                TapChecked(target);
                const int wait = static_cast<int>(rnd() % 50);
                for (int f = 0; f < wait; ++f) StepChecked();
                if (!board().isGameing) {
                    for (int f = 0; f < 240; ++f) StepChecked();
                    board().ReNew(false);
                    Reset();
                }
            }
        }
    }

  private:
    void Reset() {
        inTurn_ = false;
        lastScore_ = board().score;
        wasOpen_ = board().canClick;
        wasGame_ = board().isGameing;
        Snapshot();
    }
    void Snapshot() {
        count_ = Count(values());
        waiting_ = static_cast<int>(bufferValues().size());
    }
    void TapChecked(int k) {
        session->TapWorldPress(cell(k)->Position());
        Check();
        session->TapWorldRelease();
        Check();
    }
    void StepChecked() {
        session->Step();
        Check();
        // Once the screen is at rest it shows the game the board keeps (and saves).
        if (session->Settled()) {
            const GameState& g = board().State();
            ASSERT_EQ(values(), g.cells)
                << "the screen at rest shows another board than the game's";
            ASSERT_EQ(bufferValues(), g.preview);
            ASSERT_EQ(board().score, g.score);
            ASSERT_EQ(skills().enegyBar->enegyNum, g.energy);
        }
    }
    void Check() {
        const Board& b = board();
        const Cells v = values();
        for (int x : v) ASSERT_TRUE(x >= 0 && x <= 30) << "value " << x;
        if (b.canClick && b.fromGrid != nullptr) {
            ASSERT_NE(b.fromGrid->block, nullptr) << "selected an empty cell";
        }
        ASSERT_GE(b.score, lastScore_) << "score fell within a game";
        if (wasGame_ && !b.isGameing) {
            ASSERT_EQ(Count(v), static_cast<int>(v.size())) << "game over with free cells";
        }
        if (inTurn_ && !wasOpen_ && b.canClick) {  // a turn ended
            inTurn_ = false;
            ASSERT_GE(b.bestScore, b.score);
            if (b.score == turnScore_) {
                const int expect = std::min(static_cast<int>(v.size()), turnCount_ + turnWaiting_);
                ASSERT_EQ(Count(v), expect)
                    << "blocks were lost or made in a turn without a merge: before " << turnCount_
                    << " + " << turnWaiting_ << " waiting; now " << session->Dump();
            }
        }
        if (wasOpen_ && !b.canClick) {  // a turn began: what the board held before it
            inTurn_ = true;
            turnCount_ = count_;
            turnWaiting_ = waiting_;
            turnScore_ = b.score;
        }
        lastScore_ = b.score;
        wasOpen_ = b.canClick;
        wasGame_ = b.isGameing;
        Snapshot();
    }

    int lastScore_ = 0;
    bool wasOpen_ = false;
    bool wasGame_ = false;
    bool inTurn_ = false;
    // count_ and waiting_ follow every check, while the turn's own copies below stay fixed from
    // its start to its end.
    int count_ = 0, waiting_ = 0;
    int turnCount_ = 0, turnWaiting_ = 0, turnScore_ = 0;
};

TEST_F(Soak, Board5x8) {
    Play(5, 8, SoakGames(24), 80);
}
TEST_F(Soak, Board3x3) {
    Play(3, 3, SoakGames(120), 40);
}
TEST_F(Soak, Board2x7) {
    Play(2, 7, SoakGames(80), 50);
}
TEST_F(Soak, Board16x16) {
    Play(16, 16, SoakGames(3), 80);
}

}  // namespace
}  // namespace hx::test
