// Cost of making the music loop, which start-up makes on a worker thread
// while the window opens (and headless runs make on the spot), and of the
// sound effects made beside it.
// Links with hexrise_scene and benchmark::benchmark.

#include "bench/BenchMain.h"
#include "scene/Music.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MakeMusic(benchmark::State& state) {
    for (auto _ : state) {
        hx::ClipRef clip = hx::sounds::MakeMusic();
        benchmark::DoNotOptimize(clip->samples.data());
    }
}
BENCHMARK(BM_MakeMusic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hx::bench::Main(argc, argv);
}
