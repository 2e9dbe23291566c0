#pragma once

// The benchmarks' main: runs them as BENCHMARK_MAIN does (the output the
// flags ask for), and exits with 1 when one of them reported an error
// (State::SkipWithError), so that a benchmark that measured nothing fails
// instead of printing a figure.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace hx::bench {

// Passes everything on to the display the flags choose, counting the runs
// that ended in an error.
class ErrorCounter : public benchmark::BenchmarkReporter {
  public:
    ErrorCounter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) errors += r.error_occurred ? 1 : 0;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int errors = 0;

  private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorCounter counter;
    benchmark::RunSpecifiedBenchmarks(&counter);
    benchmark::Shutdown();
    return counter.errors > 0 ? 1 : 0;
}

}  // namespace hx::bench
