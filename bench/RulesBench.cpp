// Speed of the rules: the path search, and a whole turn from the tap to open
// input, stepped in game time as fast as the machine goes.
#include "app/Session.h"
#include "bench/BenchGame.h"
#include "bench/BenchMain.h"
#include "board/BlockGrid.h"
#include "board/Board.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace hx {
namespace {

std::unique_ptr<Session> MakeSession(int cols, int rows) {
    static const bench::SaveFolder folder("rules");
    Session::Options o;
    o.scene.startBlockNum = 0;
    return bench::StartGame(folder, cols, rows, o);
}

// A board with a third of the cells taken in short walls, so paths wind
// around blocks but the far corner stays reachable.
void Scatter(Session& s) {
    s.ClearBoard();
    const int cols = s.board().hNum;
    for (int k = 1; k < s.CellCount() - 1; ++k) {
        const int row = k / cols;
        const int col = k % cols;
        if (row % 2 == 1 && (col + row) % 4 != 0) s.Place(k, 10 + k % 7);
    }
    s.Place(0, 2);
}

void BM_PathSearch(benchmark::State& state) {
    const int cols = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    auto s = MakeSession(cols, rows);
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    Scatter(*s);
    const int target = s->CellCount() - 1;
    std::size_t len = 0;
    for (auto _ : state) {
        auto path = s->board().PathBetween(0, target);
        len = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    if (len == 0) {
        state.SkipWithError("no path was found");
        return;
    }
    state.counters["path"] = static_cast<double>(len);
}
BENCHMARK(BM_PathSearch)
    ->Args({5, 8})
    ->Args({16, 16})
    ->Args({32, 32})
    ->Args({64, 64})
    ->Unit(benchmark::kMicrosecond);

// Tap a block, tap a far empty cell, step until input is open again.
void BM_WholeTurn(benchmark::State& state) {
    const int cols = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    auto s = MakeSession(cols, rows);
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    s->refs().board->preBlockBuffer = nullptr;  // no drop: every turn starts from the same board
    Scatter(*s);
    const int far = s->CellCount() - 1;
    bool there = false;
    long frames = 0;
    for (auto _ : state) {
        const int from = there ? far : 0;
        const int to = there ? 0 : far;
        s->Tap(from);
        s->Tap(to);
        const long before = static_cast<long>(s->scene().FrameCount());
        if (!s->Settle()) {
            state.SkipWithError("a turn did not end");
            break;
        }
        frames = static_cast<long>(s->scene().FrameCount()) - before;
        // A turn the taps did not start took no frame: it timed nothing.
        if (frames == 0) {
            state.SkipWithError("the taps started no turn");
            break;
        }
        there = !there;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WholeTurn)
    ->Args({5, 8})
    ->Args({16, 16})
    ->Args({32, 32})
    ->Args({64, 64})
    ->Unit(benchmark::kMillisecond);

// The frame of the tap itself: the release that runs the search and starts the move.
void BM_TapFrame(benchmark::State& state) {
    auto s = MakeSession(5, 8);
    if (!s) {
        state.SkipWithError("the game did not start");
        return;
    }
    s->refs().board->preBlockBuffer = nullptr;
    Scatter(*s);
    const int far = s->CellCount() - 1;
    bool there = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!s->Settle()) {
            state.SkipWithError("a turn did not end");
            break;
        }
        const int from = there ? far : 0;
        const int to = there ? 0 : far;
        s->Tap(from);
        s->TapWorldPress(s->board().blockGrids[static_cast<std::size_t>(to)]->Position());
        state.ResumeTiming();
        s->TapWorldRelease();
        // The release must have sent the block on its way.
        if (!s->board().TurnInFlight()) {
            state.SkipWithError("the tap started no move");
            break;
        }
        there = !there;
    }
}
BENCHMARK(BM_TapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hx

int main(int argc, char** argv) {
    return hx::bench::Main(argc, argv);
}
