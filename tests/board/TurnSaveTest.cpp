// What the save file holds around a turn: a close in the middle of a move
// saves the turn as it ends, the energy on its way is counted, the records
// only ever grow, and an idle game does not rewrite its file every second.
#include "persist/SaveData.h"
#include "skills/BtnRandDel.h"
#include "skills/EnegyBar.h"
#include "tests/board/GameFixture.h"

#include <sstream>
#include <sys/stat.h>

namespace hx::test {
namespace {

// What a player would find after a restart.
struct GameView {
    std::vector<int> cells;
    std::vector<int> buffer;
    int score = 0;
    int bestScore = 0;
    int bestBlock = 0;
    int energy = 0;
    bool running = false;

    bool operator==(const GameView&) const = default;
};

std::ostream& operator<<(std::ostream& o, const GameView& v) {
    o << "cells " << ::testing::PrintToString(v.cells) << " buffer "
      << ::testing::PrintToString(v.buffer) << " score " << v.score << " best " << v.bestScore
      << " best block " << v.bestBlock << " energy " << v.energy << " running " << v.running;
    return o;
}

// The records as the file holds them now (-1 when unreadable).
struct FileRecords {
    int bestScore = -1;
    int bestBlock = -1;
};

class TurnSave : public GameTest {
  protected:
    GameView View() {
        GameView v;
        v.cells = values();
        v.buffer = bufferValues();
        v.score = board().score;
        v.bestScore = board().bestScore;
        v.bestBlock = board().bestBlockValue;
        v.energy = skills().enegyBar->enegyNum;
        v.running = board().isGameing;
        return v;
    }
    FileRecords Records() {
        FileRecords r;
        auto s = SaveData::Load(board().SaveFilePath());
        if (s) {
            s->TryGetValue("bestScore", r.bestScore);
            s->TryGetValue("bestBlockValue", r.bestBlock);
        }
        return r;
    }
    int SavedRow(const std::string& key) {
        auto s = SaveData::Load(board().SaveFilePath());
        std::int32_t v = -1;
        if (s) s->TryGetValue(key, v);
        return v;
    }
    // Sends the block on `from` to `to`; the move must start.
    void Move(int from, int to) {
        session->Tap(from);
        session->Tap(to);
        ASSERT_TRUE(board().TurnRunning()) << from << " -> " << to;
    }
    // A move chosen from the board alone: the first block, in an order drawn
    // from `pick`, that can reach a free cell beside two blocks of its value
    // (or any free cell when none can).
    std::pair<int, int> ChooseMove(unsigned pick) {
        const int n = session->CellCount();
        std::pair<int, int> any{-1, -1};
        for (int k = 0; k < n; ++k) {
            const int from =
                static_cast<int>((static_cast<unsigned>(k) * 7u + pick) % static_cast<unsigned>(n));
            if (value(from) == 0) continue;
            for (int j = 0; j < n; ++j) {
                const int to = static_cast<int>((static_cast<unsigned>(j) * 11u + pick * 3u) %
                                                static_cast<unsigned>(n));
                if (value(to) != 0 || session->Path(from, to).empty()) continue;
                if (any.first < 0) any = {from, to};
                int same = 0;
                for (BlockGrid* g : cell(to)->adjoinBlocks) {
                    if (g->gridIdx != from && g->block != nullptr &&
                        g->block->blockValue == value(from))
                        ++same;
                }
                if (same >= 2) return {from, to};
            }
        }
        return any;
    }
};

TEST_F(TurnSave, ACloseInTheMiddleOfAMoveSavesTheWholeTurn) {
    // Three 2s in the bottom row; a 2 sent beside them merges them into a 4
    // (60 points). A 5 sent into the open merges nothing: the preview row drops.
    struct Case {
        const char* name;
        bool merges;
        double closeAfter;  // seconds after the tap
    } cases[] = {
        {"merge, closed at the tap", true, 0.0},
        {"merge, closed on the way", true, 0.2},
        {"merge, closed while the group flies", true, 0.5},
        {"no merge, closed on the way", false, 0.1},
        {"no merge, closed while the row drops", false, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto play = [&](bool close) {
            StartEmpty(5, 8, {6, 7, 8});
            Place({{0, 2}, {1, 2}, {2, 2}, {39, c.merges ? 2 : 5}});
            Move(39, c.merges ? 3 : 22);
            if (close) {
                session->RunSeconds(c.closeAfter);
                session->Restart();
            }
            ASSERT_TRUE(session->Settle());
        };
        play(false);
        const GameView left = View();
        play(true);
        EXPECT_EQ(View(), left) << "the turn comes back as it would have ended";
        if (c.merges) {
            EXPECT_EQ(board().score, 60);
            EXPECT_EQ(value(3), 4);
            EXPECT_EQ(value(0), 0);
        } else {
            EXPECT_EQ(board().score, 0);
            int blocks = 0;
            for (int v : values()) blocks += v != 0 ? 1 : 0;
            EXPECT_EQ(blocks, 4 + 3) << "the preview row dropped";
        }
    }
}

TEST_F(TurnSave, RandomTurnsClosedAtAnyMomentComeBackAsTheyWouldHaveEnded) {
    const double moments[] = {0.0, 1.0 / 60, 0.15, 0.35, 0.7, 1.2};
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        for (double at : moments) {
            const int before = static_cast<int>(seed % 4);  // turns played first
            std::ostringstream trace;
            trace << "seed " << seed << ", turn " << before + 1 << ", closed after " << at << " s";
            SCOPED_TRACE(trace.str());
            auto play = [&](bool close) {
                session.reset();
                RemoveSaves();
                StartGame(5, 8, seed);
                ASSERT_TRUE(session->Settle());
                for (int t = 0; t <= before; ++t) {
                    const auto [from, to] = ChooseMove(static_cast<unsigned>(seed * 31 + t));
                    ASSERT_GE(from, 0);
                    Move(from, to);
                    if (t == before && close) {
                        session->RunSeconds(at);
                        session->Restart();
                    }
                    ASSERT_TRUE(session->Settle());
                }
                session->RunSeconds(2.0);  // energy on its way arrives
            };
            play(false);
            const GameView left = View();
            if (left.energy == skills().enegyBar->enegyMax) continue;  // it fires at once
            play(true);
            EXPECT_EQ(View(), left);
        }
    }
}

TEST_F(TurnSave, EnergyStillOnItsWayWhenTheGameClosesIsKept) {
    StartEmpty(5, 8);
    std::vector<int> group;
    for (int k = 0; k < 7; ++k) Place({{k, 3}});
    Place({{39, 3}});
    Move(39, 7);  // a merge of seven absorbed blocks: one energy, on its way for a while
    for (int f = 0; f < 600 && !board().canClick; ++f) session->Step();
    ASSERT_TRUE(board().canClick);
    ASSERT_EQ(skills().enegyBar->enegyNum, 0) << "the sparks have not arrived yet";
    EXPECT_EQ(SavedRow("enegyNum"), 1) << "the turn's save counts them";
    session->Restart();
    EXPECT_EQ(skills().enegyBar->enegyNum, 1);
}

TEST_F(TurnSave, AScoreAboveTheBestIsTheBestAtOnceWhateverScoredIt) {
    enum class Skill { Strike, Removal, EnergyRelease };
    const std::pair<const char*, Skill> cases[] = {
        {"a strike", Skill::Strike},
        {"the removal button", Skill::Removal},
        {"the energy bar's release", Skill::EnergyRelease},
    };
    for (const auto& [name, skill] : cases) {
        SCOPED_TRACE(name);
        StartEmpty(5, 8);
        skills().btnRandDel->delCounts = 1;
        Place({{12, 3}, {20, 1}, {21, 1}, {30, 2}, {33, 9}});
        const int best = board().bestScore;
        switch (skill) {
            case Skill::Strike:
                session->SetPoles(800);
                session->Strike(12);
                break;
            case Skill::Removal:
                board().RandBtnRemoveDirect(skills().btnRandDel->nRandRemoveCount);
                break;
            case Skill::EnergyRelease:
                session->AddEnergy(4);
                break;
        }
        session->RunSeconds(1.0);
        ASSERT_GT(board().score, best) << "the skill scored";
        EXPECT_EQ(board().bestScore, board().score);
        EXPECT_EQ(Records().bestScore, board().score) << "in the file too";
        const int reached = board().score;
        board().ReNew(false);  // a new game
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(board().score, 0);
        EXPECT_EQ(board().bestScore, reached);
        EXPECT_EQ(Records().bestScore, reached);
        session->Restart();
        EXPECT_EQ(board().bestScore, reached);
    }
}

TEST_F(TurnSave, NoWriteEverPutsALowerRecordInTheFile) {
    // A game of merges that set records, skills that score, new games and
    // restarts; the file is read after every frame.
    StartEmpty(5, 8, {1, 2, 3});
    FileRecords high = Records();
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            session->Step();
            const FileRecords now = Records();
            ASSERT_GE(now.bestScore, high.bestScore) << "frame " << f;
            ASSERT_GE(now.bestBlock, high.bestBlock) << "frame " << f;
            high = now;
        }
    };
    skills().btnRandDel->delCounts = 2;
    Place({{0, 4}, {1, 4}, {2, 4}, {39, 4}, {10, 3}, {11, 3}, {20, 1}, {25, 1}});
    Move(39, 3);  // a 6: a new best block, 120 points
    frames(120);
    ASSERT_EQ(high.bestBlock, 6);
    session->SetPoles(800);
    session->Strike(3);
    frames(60);
    board().RandBtnRemoveDirect(skills().btnRandDel->nRandRemoveCount);
    frames(60);
    const int reached = board().score;
    ASSERT_GT(reached, 120);
    EXPECT_EQ(high.bestScore, reached);
    board().ReNew(false);
    frames(120);
    session->Restart();
    frames(60);
    EXPECT_EQ(high.bestScore, reached);
    EXPECT_EQ(high.bestBlock, 6);
}

TEST_F(TurnSave, AnIdleGameWritesItsChargeOnceAMinuteAndAtOnceWhenPaused) {
    StartEmpty(5, 8);
    const std::string path = board().SaveFilePath();
    auto stamp = [&path] {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return std::pair<long, long>{-1, -1};
        return std::pair<long, long>{static_cast<long>(st.st_ino), st.st_mtim.tv_nsec};
    };
    auto last = stamp();
    int writes = 0;
    for (int s = 0; s < 150; ++s) {
        session->RunSeconds(1.0);
        const auto now = stamp();
        if (now != last) ++writes;
        last = now;
    }
    ASSERT_GT(board().curPolesSec, 140) << "the charge ran all along";
    EXPECT_LE(writes, 3) << "at most one write a minute for the charge alone";
    EXPECT_GE(writes, 2);
    EXPECT_LT(SavedRow("curPolesSec"), board().curPolesSec);
    board().OnGamePause();
    EXPECT_EQ(SavedRow("curPolesSec"), board().curPolesSec) << "a pause writes it";
}

}  // namespace
}  // namespace hx::test
