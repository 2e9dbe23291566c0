// How the cost of a whole game grows with its board: a frame at rest, a turn
// (per cell of the board), closing the game and clearing a full board, on
// boards of 5x8 to 64x64. A game whose costs grow no faster than its board
// shows flat figures per cell.
#include "app/Session.h"
#include "bench/BenchGame.h"
#include "bench/BenchMain.h"
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hx {
namespace {

// A returning player's game on a board of `cols` x `rows`, settled, with the
// dealt blocks taken off again.
std::unique_ptr<Session> MakeGame(int cols, int rows) {
    static const bench::SaveFolder folder("cost");
    auto s = bench::StartGame(folder, cols, rows);
    if (s == nullptr) return nullptr;
    s->ClearBoard();
    if (!s->Settle()) return nullptr;
    return s;
}

int Value(Session& s, int k) {
    const Block* b = s.board().blockGrids[static_cast<std::size_t>(k)]->block;
    return b != nullptr ? b->blockValue : 0;
}

void RemoveBlock(Session& s, int k) {
    BlockGrid* g = s.board().blockGrids[static_cast<std::size_t>(k)];
    if (g->block == nullptr) return;
    s.scene().Destroy(&g->block->gameObject());
    g->block = nullptr;
}

// Puts a block on every empty cell from `first` on for which `where` holds,
// of a value from 10 up that no neighbour has, so nothing there can merge.
template <class Where>
void FillNoMerge(Session& s, int first, Where where) {
    for (int k = first; k < s.CellCount(); ++k) {
        if (Value(s, k) != 0 || !where(k)) continue;
        int v = 10;
        const BlockGrid* g = s.board().blockGrids[static_cast<std::size_t>(k)];
        auto taken = [&](int c) {
            return std::any_of(g->adjoinBlocks.begin(), g->adjoinBlocks.end(),
                               [&](const BlockGrid* n) {
                                   return n->block != nullptr && n->block->blockValue == c;
                               });
        };
        while (taken(v)) ++v;
        s.Place(k, v);
    }
}

void FillNoMerge(Session& s) {
    FillNoMerge(s, 0, [](int) { return true; });
}

int Cols(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}
int Rows(const benchmark::State& state) {
    return static_cast<int>(state.range(1));
}

// The time of an iteration divided by the cells of the board.
void PerCell(benchmark::State& state) {
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(Cols(state) * Rows(state)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame of a game at rest, its board two thirds full.
void BM_FrameAtRest(benchmark::State& state) {
    auto s = MakeGame(Cols(state), Rows(state));
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    FillNoMerge(*s, 0, [](int k) { return k % 3 != 0; });
    if (!s->Settle()) {
        state.SkipWithError("the board did not come to rest");
        return;
    }
    for (auto _ : state) s->Step();
    PerCell(state);
}

// The cells of a turn near the bottom left corner, in the three lowest rows
// (which are otherwise empty): three blocks of 2 around `to`, and a fourth
// that travels there from `from`, two cells away along the bottom rows.
struct Corner {
    int to = 0;
    int from = 0;
    std::vector<int> group;
};

bool FindCorner(Session& s, Corner& c) {
    const int cols = s.board().hNum;
    c.to = cols + 1;
    c.from = cols + 4;
    const BlockGrid* to = s.board().blockGrids[static_cast<std::size_t>(c.to)];
    for (const BlockGrid* n : to->adjoinBlocks) {
        const auto& grids = s.board().blockGrids;
        const int k = static_cast<int>(std::find(grids.begin(), grids.end(), n) - grids.begin());
        if (k < 3 * cols && k % cols <= 2 && c.group.size() < 3) c.group.push_back(k);
    }
    return c.group.size() == 3;
}

// The board above the three lowest rows full of blocks that cannot merge.
std::unique_ptr<Session> MakeTurnGame(benchmark::State& state, Corner& c) {
    auto s = MakeGame(Cols(state), Rows(state));
    if (!s) {
        state.SkipWithError("the game did not start");
        return nullptr;
    }
    if (!FindCorner(*s, c)) {
        state.SkipWithError("no group of three around the target cell");
        return nullptr;
    }
    FillNoMerge(*s, 3 * s->board().hNum, [](int) { return true; });
    return s;
}

// Taps `from`, then `to`, and steps until input is open again. False when
// the taps started no turn or the turn did not end.
bool PlayTurn(benchmark::State& state, Session& s, int from, int to) {
    s.Tap(from);
    s.Tap(to);
    if (s.Settled()) {
        state.SkipWithError("the taps started no turn");
        return false;
    }
    if (!s.Settle()) {
        state.SkipWithError("a turn did not end");
        return false;
    }
    return true;
}

// A move that merges four blocks of 2, played to its end; the corner is laid
// out again between turns, off the clock.
void BM_TurnWithMerge(benchmark::State& state) {
    Corner c;
    auto s = MakeTurnGame(state, c);
    if (!s) return;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k : c.group) s->Place(k, 2);
        s->Place(c.from, 2);
        s->SetScore(0);
        state.ResumeTiming();
        if (!PlayTurn(state, *s, c.from, c.to)) break;
        state.PauseTiming();
        const bool merged =
            Value(*s, c.to) == 4 && Value(*s, c.from) == 0 &&
            std::all_of(c.group.begin(), c.group.end(), [&](int k) { return Value(*s, k) == 0; });
        if (!merged) {
            state.SkipWithError("the move merged nothing");
            break;
        }
        RemoveBlock(*s, c.to);
        state.ResumeTiming();
    }
    PerCell(state);
}

// A move that merges nothing, so that the preview row drops onto the free
// cells of the lowest rows; the dropped blocks are taken off between turns.
void BM_TurnWithDrop(benchmark::State& state) {
    Corner c;
    auto s = MakeTurnGame(state, c);
    if (!s) return;
    const int low = 3 * s->board().hNum;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < low; ++k) RemoveBlock(*s, k);
        s->Place(c.from, 30);
        s->SetBuffer({31, 32, 33});
        s->SetScore(0);
        state.ResumeTiming();
        if (!PlayTurn(state, *s, c.from, c.to)) break;
        state.PauseTiming();
        int dropped = 0;
        for (int k = 0; k < low; ++k) dropped += Value(*s, k) >= 31 ? 1 : 0;
        if (Value(*s, c.to) != 30 || dropped != 3) {
            state.SkipWithError("the move did not drop the preview row");
            break;
        }
        state.ResumeTiming();
    }
    PerCell(state);
}

// Closing a game (the app quitting) with its board full: the save and the
// scene torn down.
void BM_CloseGame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = MakeGame(Cols(state), Rows(state));
        if (!s) {
            state.SkipWithError("the game did not start");
            break;
        }
        FillNoMerge(*s);
        s->Step();
        state.ResumeTiming();
        s.reset();
    }
}

// The scenario's `clear` on a full board.
void BM_ClearFullBoard(benchmark::State& state) {
    auto s = MakeGame(Cols(state), Rows(state));
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FillNoMerge(*s);
        s->Step();
        state.ResumeTiming();
        s->ClearBoard();
        s->Step();
    }
    PerCell(state);
}

// A new game dealt over a full board, within a frame as its button does: the
// frame in which every block goes and the new ones are dealt.
void BM_NewGameOverFullBoard(benchmark::State& state) {
    auto s = MakeGame(Cols(state), Rows(state));
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s->ClearBoard();
        FillNoMerge(*s);
        s->Step();
        state.ResumeTiming();
        s->scene().Timers().Invoke({}, "bench", 0.0, [&] { s->board().ReNew(false); });
        s->Step();
    }
    PerCell(state);
}

// The energy bar's release over a full board of small blocks: every block of
// the commonest value (a quarter of the board) goes, within a frame.
void BM_EnergyRemovalOverFullBoard(benchmark::State& state) {
    auto s = MakeGame(Cols(state), Rows(state));
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s->ClearBoard();
        for (int k = 0; k < s->CellCount(); ++k) s->Place(k, 1 + k % 4);
        s->Step();
        state.ResumeTiming();
        s->scene().Timers().Invoke({}, "bench", 0.0, [&] { s->board().DelBlockByColor(); });
        s->Step();
        state.PauseTiming();
        int left = 0;
        for (int k = 0; k < s->CellCount(); ++k) left += Value(*s, k) != 0 ? 1 : 0;
        if (left * 4 > s->CellCount() * 3 + 3) {
            state.SkipWithError("the release removed no value");
            break;
        }
        state.ResumeTiming();
    }
    PerCell(state);
}

void Boards(benchmark::internal::Benchmark* b) {
    b->Args({5, 8})->Args({16, 16})->Args({32, 32})->Args({64, 64});
}

BENCHMARK(BM_FrameAtRest)->Apply(Boards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnWithMerge)->Apply(Boards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnWithDrop)->Apply(Boards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseGame)->Apply(Boards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFullBoard)->Apply(Boards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewGameOverFullBoard)->Apply(Boards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnergyRemovalOverFullBoard)->Apply(Boards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hx

int main(int argc, char** argv) {
    return hx::bench::Main(argc, argv);
}
