// The guard of the rules: long scripted games on several board sizes and many
// seeds, with the game state hashed after every step and compared with the
// hashes recorded in tests/data/guard/. A commit that changes a rule on
// purpose records them again, and says why:
//
//     HEXRISE_RECORD_GUARD=1 build/test/tests/board/board_tests --gtest_filter='*TurnGuard*'
//
// Every step is given the same stretch of game time (it must settle within
// it), so how long an animation takes changes nothing that is hashed, the
// poles' charge included. Taps that do not wait come a few frames apart,
// while the turn they follow is surely still running.
#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"
#include "skills/BtnRandDel.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"
#include "skills/SkillSet.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace hx::test {
namespace {

// Game time every step is given, in seconds.
constexpr double kStepSeconds = 8.0;

struct GuardSize {
    int cols, rows;
    int games;      // seeds 1 .. games
    int steps;      // scripted steps a game
    int restartAt;  // the step that restarts the game
    int newGameAt;  // the step that starts a new one from the pause panel
};

std::string SizeName(const GuardSize& g) {
    return std::to_string(g.cols) + "x" + std::to_string(g.rows);
}

std::string DataPath(const GuardSize& g) {
    return std::string(HEXRISE_TEST_DATA) + "/guard/" + SizeName(g) + ".txt";
}

bool Recording() {
    const char* v = std::getenv("HEXRISE_RECORD_GUARD");
    return v != nullptr && std::string(v) == "1";
}

// FNV-1a over the state's numbers.
class Hash {
  public:
    void Add(long long v) {
        for (int k = 0; k < 8; ++k) {
            h_ ^= static_cast<std::uint64_t>(v >> (8 * k)) & 0xFF;
            h_ *= 0x100000001B3ull;
        }
    }
    std::string Hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

  private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// One scripted game: a step is an action of a player's (or of the runner's
// commands) followed by its stretch of game time.
class GuardGame {
  public:
    GuardGame(const GuardSize& size, std::uint64_t seed)
        : size_(size),
          seed_(seed),
          script_(seed * 1000003u + static_cast<std::uint64_t>(size.cols * 100 + size.rows)) {
        Storage::SetPrivatePath(dir_.path());
        WriteReturningPlayerSave(dir_.path());
        Session::Options o;
        o.scene.hNum = size.cols;
        o.scene.vNum = size.rows;
        o.seed = seed;
        o.clockFollowsGame = true;  // the removal's refills follow game time
        session_ = std::make_unique<Session>(o);
    }

    // Plays the game; the hash after every step, and what each step did.
    void Play(std::vector<std::string>& hashes, std::vector<std::string>& steps) {
        Finish("deal");
        hashes.push_back(StateHash());
        steps.push_back(last_);
        const bool exchanges = seed_ % 3 == 0;
        const int restartAt = size_.restartAt;
        const int newGameAt = size_.newGameAt;
        for (int step = 1; step <= size_.steps && !::testing::Test::HasFailure(); ++step) {
            start_ = session_->scene().Time();
            if (step == restartAt) {
                Restart(seed_ % 2 == 0);
            } else if (step == newGameAt && seed_ % 4 != 1) {
                NewGameFromThePausePanel();
            } else if (exchanges && step == 5) {
                session_->SetScore(200000);
                Finish("score 200000");
            } else if (!board().isGameing) {
                session_->Press("again");
                Finish("again");
            } else {
                RandomStep(exchanges);
            }
            hashes.push_back(StateHash());
            steps.push_back(last_);
        }
    }

    std::string Dump() const { return session_->Dump(); }

  private:
    Board& board() { return session_->board(); }
    int Pick(int n) { return n > 0 ? static_cast<int>(script_() % static_cast<unsigned>(n)) : 0; }
    int Value(int k) {
        const BlockGrid* g = board().blockGrids[static_cast<std::size_t>(k)];
        return g->block != nullptr ? g->block->blockValue : 0;
    }
    std::vector<int> Cells(bool filled) {
        std::vector<int> out;
        for (int k = 0; k < session_->CellCount(); ++k) {
            if ((Value(k) != 0) == filled) out.push_back(k);
        }
        return out;
    }
    int PickOf(const std::vector<int>& v, int otherwise) {
        return v.empty() ? otherwise
                         : v[static_cast<std::size_t>(Pick(static_cast<int>(v.size())))];
    }
    const std::vector<BlockGrid*>& Around(int k) {
        return board().blockGrids[static_cast<std::size_t>(k)]->adjoinBlocks;
    }

    void RandomStep(bool exchanges) {
        const int r = Pick(100);
        if (r < 50) {
            Move();
        } else if (r < 58) {
            Unpaced();
        } else if (r < 63) {
            SelectOnly();
        } else if (r < 69) {
            const int n = 1 + Pick(4);
            session_->AddEnergy(n);
            Finish("energy " + std::to_string(n));
        } else if (r < 74) {
            Strike();
        } else if (r < 79) {
            session_->Press("remove");
            Finish("remove");
        } else if (r < 82) {
            session_->AdvanceClock(301.0);
            Finish("clock 301");
        } else if (r < 85) {
            const int cell = Pick(session_->CellCount());
            session_->Tap(cell);
            Finish("tap " + std::to_string(cell));
        } else if (exchanges) {
            Exchange();
        } else {
            Move();
        }
    }

    // A block to a free cell, most often one beside a block of its value.
    void Move() {
        const int from = PickOf(Cells(true), 0);
        const int v = Value(from);
        std::vector<int> near;
        for (int k : Cells(false)) {
            for (const BlockGrid* n : Around(k)) {
                if (n->gridIdx != from && n->block != nullptr && n->block->blockValue == v) {
                    near.push_back(k);
                    break;
                }
            }
        }
        const int to = Pick(10) < 6 && !near.empty() ? PickOf(near, 0) : PickOf(Cells(false), 0);
        session_->Tap(from);
        session_->Tap(to);
        Finish("move " + std::to_string(from) + " " + std::to_string(to));
    }

    // Taps a few frames apart, the removal button among them now and then.
    void Unpaced() {
        std::string what = "unpaced";
        const int taps = 3 + Pick(4);
        for (int t = 0; t < taps; ++t) {
            const int k = Pick(3) == 0 ? Pick(session_->CellCount())
                                       : PickOf(Cells(Pick(2) == 0), Pick(session_->CellCount()));
            session_->Tap(k);
            what += " " + std::to_string(k);
            if (Pick(5) == 0) {
                session_->Press("remove");
                what += " remove";
            }
            const int wait = Pick(4);
            for (int f = 0; f < wait; ++f) session_->Step();
        }
        Finish(what);
    }

    void SelectOnly() {
        const int a = PickOf(Cells(true), 0);
        const int b = PickOf(Cells(true), 0);
        session_->Tap(a);
        session_->Tap(b);
        session_->Tap(b);
        Finish("select " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b));
    }

    // A block and its neighbour of another value, swapped above the threshold.
    void Exchange() {
        std::vector<std::pair<int, int>> pairs;
        for (int a : Cells(true)) {
            for (const BlockGrid* n : Around(a)) {
                if (n->block != nullptr && n->block->blockValue != Value(a))
                    pairs.push_back({a, n->gridIdx});
            }
        }
        if (pairs.empty()) {
            Move();
            return;
        }
        const auto [a, b] = pairs[static_cast<std::size_t>(Pick(static_cast<int>(pairs.size())))];
        session_->Tap(a);
        session_->Tap(b);
        Finish("exchange " + std::to_string(a) + " " + std::to_string(b));
    }

    void Strike() {
        const int cell = PickOf(Cells(true), 0);
        session_->SetPoles(800);
        session_->Strike(cell);
        Finish("strike " + std::to_string(cell));
    }

    // Closes the game as the app does and starts it again; in the middle of a
    // move when `midTurn`.
    void Restart(bool midTurn) {
        std::string what = "restart";
        if (midTurn && board().isGameing) {
            // The close plays the turn to its end first, which takes as long as
            // its animations; a full charge stays the same meanwhile.
            session_->SetPoles(800);
            const int from = PickOf(Cells(true), 0);
            const int to = PickOf(Cells(false), 0);
            session_->Tap(from);
            session_->Tap(to);
            what = "move " + std::to_string(from) + " " + std::to_string(to) + ", restart";
        }
        session_->Restart();
        start_ = 0.0;  // a new scene, a new clock
        Finish(what);
    }

    // Each press at a set moment of the step, so that how long the panel
    // takes to come changes nothing the hash sees.
    void NewGameFromThePausePanel() {
        last_ = "pause, new game, confirm";
        session_->Press("pause");
        Wait(kStepSeconds / 2.0);
        session_->Press("newgame");
        Wait(kStepSeconds * 3.0 / 4.0);
        session_->Press("confirm");
        ASSERT_TRUE(board().isGameing && board().score == 0) << "the confirm dealt a new game";
        Finish("pause, new game, confirm", 2.0 * kStepSeconds);
    }

    // The rest of the step's stretch of game time: the turn plays out, then
    // the game waits, stepped at rest where the app would step it so.
    void Finish(const std::string& what, double seconds = kStepSeconds) {
        last_ = what;
        Wait(seconds);
        ExpectScreenShowsTheGame();
    }
    // Plays out what runs, then waits until `seconds` of the step have passed.
    void Wait(double seconds) {
        Scene& s = session_->scene();
        const double until = start_ + seconds;
        ASSERT_TRUE(session_->Settle(until - s.Time()))
            << last_ << ": the step did not settle within " << seconds << " s (input "
            << board().canClick << ", tweens " << s.Tweens().Count() << ", routines busy "
            << s.Routines().Busy() << ")" << Tweening();
        while (s.Time() + Session::kFrame * 0.5 < until) {
            if (s.Resting() && s.NextTimerTime() > s.Time() + 2.0 * Session::kFrame) {
                s.StepAtRest(Session::kFrame);
            } else {
                session_->Step();
            }
        }
    }

    std::string Tweening() {
        std::map<std::string, int> names;
        session_->scene().ForEachObject([&](GameObject& o) {
            if (session_->scene().Tweens().IsTweening(o.Id())) names[o.name]++;
        });
        std::string out;
        for (auto& [n, c] : names) out += " " + n + "x" + std::to_string(c);
        return out;
    }

    std::string StateHash() {
        const Board& b = board();
        const SkillSet& k = *session_->refs().skills;
        Hash h;
        for (int c = 0; c < session_->CellCount(); ++c) h.Add(Value(c));
        h.Add(-1);
        for (const Block* w : session_->refs().buffer->blocks) h.Add(w->blockValue);
        h.Add(-1);
        for (long long v :
             {static_cast<long long>(b.score), static_cast<long long>(b.bestScore),
              static_cast<long long>(b.bestBlockValue),
              static_cast<long long>(k.enegyBar->enegyNum), static_cast<long long>(b.curPolesSec),
              static_cast<long long>(k.btnRandDel->delCounts),
              static_cast<long long>(k.btnRandDel->nRandRemoveCount),
              static_cast<long long>(k.gameController->gemsNum), static_cast<long long>(b.GMode),
              static_cast<long long>(b.isGameing)})
            h.Add(v);
        return h.Hex();
    }

    // The game the board keeps, which a save writes, is the one on the screen
    // once a step has played out.
    void ExpectScreenShowsTheGame() {
        if (screenChecked_) return;  // told once a game: the first step that differs
        const GameState& g = board().State();
        std::vector<int> cells, preview;
        for (int c = 0; c < session_->CellCount(); ++c) cells.push_back(Value(c));
        for (const Block* w : session_->refs().buffer->blocks) preview.push_back(w->blockValue);
        const bool same = cells == g.cells && preview == g.preview && board().score == g.score &&
                          session_->refs().skills->enegyBar->enegyNum == g.energy &&
                          board().isGameing == g.running;
        if (same) return;
        screenChecked_ = true;
        ADD_FAILURE() << "after '" << last_ << "' the screen shows another game than the board's: "
                      << "score " << board().score << " / " << g.score << ", energy "
                      << session_->refs().skills->enegyBar->enegyNum << " / " << g.energy;
    }

    bool screenChecked_ = false;
    GuardSize size_;
    std::uint64_t seed_;
    std::mt19937_64 script_;
    TempDir dir_;
    std::unique_ptr<Session> session_;
    std::string last_;
    double start_ = 0.0;  // game time at the start of the step
};

// The recorded hashes of one board size: a line a game, "seed hash...".
std::map<std::uint64_t, std::vector<std::string>> ReadRecorded(const GuardSize& g) {
    std::map<std::uint64_t, std::vector<std::string>> out;
    std::ifstream in(DataPath(g));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::uint64_t seed = 0;
        words >> seed;
        std::string h;
        while (words >> h) out[seed].push_back(h);
    }
    return out;
}

class TurnGuard : public ::testing::TestWithParam<GuardSize> {};

TEST_P(TurnGuard, EveryStepOfTheScriptedGamesLeavesTheRecordedState) {
    const GuardSize g = GetParam();
    Log::SetMinLevel(LogLevel::Warning);
    const auto recorded = ReadRecorded(g);
    std::ostringstream record;
    record << "# The game state after every step of the guard's scripted games on a " << SizeName(g)
           << " board (tests/board/TurnGuardTest.cpp),\n"
           << "# a line a seed. Recorded again with\n"
           << "#     HEXRISE_RECORD_GUARD=1 build/test/tests/board/board_tests "
              "--gtest_filter='*TurnGuard*'\n";
    for (int game = 1; game <= g.games; ++game) {
        const auto seed = static_cast<std::uint64_t>(game);
        SCOPED_TRACE(SizeName(g) + " seed " + std::to_string(seed));
        std::vector<std::string> hashes, steps;
        GuardGame play(g, seed);
        play.Play(hashes, steps);
        if (::testing::Test::HasFatalFailure()) return;
        record << seed;
        for (const std::string& h : hashes) record << ' ' << h;
        record << '\n';
        if (Recording()) continue;
        const auto it = recorded.find(seed);
        ASSERT_NE(it, recorded.end()) << "no recorded game; record them (see the file's head)";
        const std::vector<std::string>& want = it->second;
        for (std::size_t k = 0; k < hashes.size(); ++k) {
            ASSERT_LT(k, want.size()) << "the recorded game is shorter";
            ASSERT_EQ(hashes[k], want[k])
                << "step " << k << " (" << steps[k]
                << ") leaves another state; the game now: " << play.Dump();
        }
    }
    if (Recording()) {
        std::ofstream out(DataPath(g));
        out << record.str();
        ASSERT_TRUE(out.good()) << "could not write " << DataPath(g);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TurnGuard,
    ::testing::Values(GuardSize{5, 8, 18, 30, 13, 26}, GuardSize{3, 3, 14, 30, 10, 20},
                      GuardSize{2, 7, 11, 30, 10, 20}, GuardSize{9, 9, 10, 28, 11, 23}),
    [](const ::testing::TestParamInfo<GuardSize>& p) { return "Board" + SizeName(p.param); });

}  // namespace
}  // namespace hx::test
