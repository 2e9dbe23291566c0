// Cost of saving and loading the game's full record (5x8 board, buffer of
// five), against writing the same bytes with a plain stdio write.
// Files go to a fresh folder under $TMPDIR (or /tmp), removed at exit.
// Links with hexrise_persist and benchmark::benchmark (own main below).

#include "bench/BenchMain.h"
#include "persist/SaveData.h"
#include "runtime/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace {

class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                              "/hexrise-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

const BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

hx::DateTime LocalDate(int hour) {
    hx::DateTime d;
    hx::DateTime::FromParts(2024, 5, 17, hour, 30, 12, 4'560'000, d);
    d.kind = hx::DateTime::Kind::Local;
    d.offsetMinutes = 120;
    return d;
}

// The rows the game writes after a settled turn, in its order.
hx::SaveData GameRecord(std::int32_t score) {
    hx::SaveData s;
    s.Set("bestScore", 218400);
    s.Set("bestBlockValue", 13);
    s.Set("score", score);
    s.Set("gemsNum", 42);
    s.Set("isNewBestScore", false);
    s.Set("isGameing", true);
    s.Set("sndEnable", true);
    s.Set("mscEnable", false);
    s.Set("curSkyColorIdx", 2);
    s.Set("blkBufferCount", 5);
    s.Set("enegyNum", 37);
    s.Set("delCounts", 3);
    s.Set("dtAdsTime", LocalDate(9));
    s.Set("randRemoveCnt", 2);
    s.Set("curPolesSec", 54);
    s.Set("GMode", hx::GameMode::OnlyNumber);
    s.Set("lastADViewTime", hx::DateTime::Min());
    for (int i = 0; i < 40; ++i) s.Set("BlksData_" + std::to_string(i), (i * 7) % 12);
    for (int k = 0; k < 5; ++k) s.Set("BlkBuffer_" + std::to_string(k), k % 3 + 1);
    return s;
}

// The game's path: a fresh record every save, one value changed each time,
// so every save really writes (temporary file, fsync, rename, folder fsync).
void BM_SaveChangedValue(benchmark::State& state) {
    const std::string path = Folder().File("changed.uml");
    std::int32_t score = 0;
    for (auto _ : state) {
        hx::SaveData record = GameRecord(++score);
        if (!record.Save(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveChangedValue)->Unit(benchmark::kMicrosecond);

// A save whose bytes the file already holds: build, compare, no write.
void BM_SaveSameBytes(benchmark::State& state) {
    const std::string path = Folder().File("same.uml");
    GameRecord(1).Save(path);
    for (auto _ : state) {
        hx::SaveData record = GameRecord(1);
        if (!record.Save(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveSameBytes)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    const std::string path = Folder().File("load.uml");
    GameRecord(1).Save(path);
    for (auto _ : state) {
        auto loaded = hx::SaveData::Load(path);
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Baseline: the same bytes through fopen/fwrite/fclose, no flush to disk and
// no protection against a torn file.
void BM_PlainWrite(benchmark::State& state) {
    const std::string path = Folder().File("plain.uml");
    const std::string bytes = GameRecord(1).ToXml();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            state.SkipWithError("fopen failed");
            break;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);

// The in-memory parts of a save and a load, for the break-down.
void BM_BuildAndToXml(benchmark::State& state) {
    std::int32_t score = 0;
    for (auto _ : state) {
        std::string xml = GameRecord(++score).ToXml();
        benchmark::DoNotOptimize(xml);
    }
}
BENCHMARK(BM_BuildAndToXml)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
    const std::string xml = GameRecord(1).ToXml();
    for (auto _ : state) {
        auto parsed = hx::SaveData::Parse(xml);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

// What a damaged file costs: the record cut short by a twentieth, its rows
// read one by one.
void BM_SalvageCutRecord(benchmark::State& state) {
    const std::string whole = GameRecord(1).ToXml();
    const std::string xml = whole.substr(0, whole.size() * 19 / 20);
    for (auto _ : state) {
        auto salvaged = hx::SaveData::Salvage(xml, "'bench'");
        benchmark::DoNotOptimize(salvaged);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_SalvageCutRecord)->Unit(benchmark::kMicrosecond);

// The largest hostile file the reader takes: row starts without a single end,
// then one end at the very end. Each search must go on from the last one.
void BM_SalvageStartsWithoutEnds(benchmark::State& state) {
    std::string xml;
    const std::string start = "<DataContainer>";
    while (xml.size() + start.size() + 32 < hx::SaveData::kMaxFileBytes) xml += start;
    xml += "</DataContainer>";
    for (auto _ : state) {
        auto salvaged = hx::SaveData::Salvage(xml, "'bench'");
        benchmark::DoNotOptimize(salvaged);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_SalvageStartsWithoutEnds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Only errors matter here (a failing save also skips its benchmark).
    hx::Log::SetMinLevel(hx::LogLevel::Error);
    Folder();
    return hx::bench::Main(argc, argv);
}
