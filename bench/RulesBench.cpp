// Speed of the rules: the path search, and a whole turn from the tap to open
// input, stepped in game time as fast as the machine goes.
#include "app/Session.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace hx {
namespace {

std::unique_ptr<Session> MakeSession(int cols, int rows) {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "hexrise-bench";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d.string();
    }();
    Log::SetMinLevel(LogLevel::Warning);
    Storage::SetPrivatePath(dir);
    std::filesystem::remove(dir + "/HexriseSave.uml");
    Session::Options o;
    o.scene.hNum = cols;
    o.scene.vNum = rows;
    o.scene.startBlockNum = 0;
    o.seed = 11;
    auto s = std::make_unique<Session>(o);
    s->Settle();
    return s;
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
    Scatter(*s);
    const int target = s->CellCount() - 1;
    std::size_t len = 0;
    for (auto _ : state) {
        auto path = s->board().PathBetween(0, target);
        len = path.size();
        benchmark::DoNotOptimize(path.data());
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
        long before = static_cast<long>(s->scene().FrameCount());
        s->Settle();
        frames = static_cast<long>(s->scene().FrameCount()) - before;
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
    s->refs().board->preBlockBuffer = nullptr;
    Scatter(*s);
    const int far = s->CellCount() - 1;
    bool there = false;
    for (auto _ : state) {
        state.PauseTiming();
        s->Settle();
        const int from = there ? far : 0;
        const int to = there ? 0 : far;
        s->Tap(from);
        s->TapWorldPress(s->board().blockGrids[static_cast<std::size_t>(to)]->Position());
        state.ResumeTiming();
        s->TapWorldRelease();
        there = !there;
    }
}
BENCHMARK(BM_TapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hx

BENCHMARK_MAIN();
