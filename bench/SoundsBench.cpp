// Cost of making the music loop, which start-up makes on a worker thread
// while the window opens (a browser: a piece a frame; headless runs: on the
// spot), and of the sound effects made beside it.
// Links with hexrise_scene and benchmark::benchmark.

#include "bench/BenchMain.h"
#include "scene/Music.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

void BM_MakeMusic(benchmark::State& state) {
    for (auto _ : state) {
        hx::ClipRef clip = hx::sounds::MakeMusic();
        benchmark::DoNotOptimize(clip->samples.data());
    }
}
BENCHMARK(BM_MakeMusic)->Unit(benchmark::kMillisecond);

// The music a piece at a time, as a browser frame makes it: the whole, and
// the longest piece (what one frame may carry) as a counter in milliseconds.
void BM_MakeMusicInPieces(benchmark::State& state) {
    double longest = 0.0;
    for (auto _ : state) {
        hx::sounds::MusicMaker maker;
        bool more = true;
        while (more) {
            const auto t0 = std::chrono::steady_clock::now();
            more = maker.MakeSome();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - t0;
            longest = std::max(longest, took.count());
        }
        hx::ClipRef clip = maker.Clip();
        benchmark::DoNotOptimize(clip->samples.data());
    }
    state.counters["longest_piece_ms"] = longest;
}
BENCHMARK(BM_MakeMusicInPieces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hx::bench::Main(argc, argv);
}
