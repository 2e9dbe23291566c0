// libFuzzer entries for the persistence readers. A binary holds one entry:
// HEXRISE_FUZZ_ENTRY names the function below that LLVMFuzzerTestOneInput
// calls (see hexrise_fuzz_target in CMakeLists.txt). A new reader gets its
// own `[[maybe_unused]] int FuzzXxx(const std::uint8_t*, std::size_t)` here
// (unused in the other binaries) and its own target there.
//
// Each entry feeds arbitrary bytes to a reader, which must neither crash nor
// trip a sanitizer, and checks properties that must hold for every input
// that it accepts; a broken property aborts, which the fuzzer reports.

#include "persist/RecordReader.h"
#include "persist/SaveData.h"
#include "persist/StatsFile.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#ifdef HEXRISE_FUZZ_GAME
#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Storage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void CheckFailed(const char* what, int line) {
    std::fprintf(stderr, "fuzz property broken at line %d: %s\n", line, what);
    std::abort();
}

#define FUZZ_CHECK(cond)                           \
    do {                                           \
        if (!(cond)) CheckFailed(#cond, __LINE__); \
    } while (false)

// Reading a row as `T` agrees with the row's own kind.
template <class T>
void CheckKindRead(const hx::SaveData& store, const hx::DataContainer& row) {
    T got{};
    const bool same = std::holds_alternative<T>(row.value);
    FUZZ_CHECK(store.TryGetValue(row.key, got) == same);
    FUZZ_CHECK(same ? got == std::get<T>(row.value) : got == T{});
    try {
        T direct = store.GetValue<T>(row.key);
        FUZZ_CHECK(same && direct == std::get<T>(row.value));
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(!same);
    }
}

void CheckReads(const hx::SaveData& store) {
    std::unordered_set<std::string> seen;
    for (const hx::DataContainer& row : store.Rows()) {
        FUZZ_CHECK(seen.insert(row.key).second);  // each key once
        FUZZ_CHECK(store.HasKey(row.key));
        FUZZ_CHECK(store.Get(row.key) == row.value);
        hx::SaveValue any;
        FUZZ_CHECK(store.TryGetValue(row.key, any) && any == row.value);
        CheckKindRead<std::int32_t>(store, row);
        CheckKindRead<bool>(store, row);
        CheckKindRead<hx::DateTime>(store, row);
        CheckKindRead<hx::GameMode>(store, row);
    }
    const std::string absent = "\x7f absent";
    if (!store.HasKey(absent)) {
        hx::DateTime date;
        date.ticks = 1;
        FUZZ_CHECK(!store.TryGetValue(absent, date) && date == hx::DateTime::Min());
    }
}

// SaveData::Parse on any bytes; an accepted document must read consistently
// and survive its own writer: written and read again, it holds the same
// rows and name, and writing that gives the same bytes. What SaveData::Salvage
// makes of any bytes reads consistently and survives the writer too; of the
// writer's document it gives the rows, of that document cut short the rows
// before the cut.
[[maybe_unused]] int FuzzSaveData(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    auto salvaged = hx::SaveData::Salvage(xml, "'fuzz'");
    FUZZ_CHECK(salvaged != nullptr);
    CheckReads(*salvaged);
    auto salvagedAgain = hx::SaveData::Parse(salvaged->ToXml());
    FUZZ_CHECK(salvagedAgain != nullptr && salvagedAgain->Rows() == salvaged->Rows());

    hx::LoadStatus status = hx::LoadStatus::Missing;
    auto store = hx::SaveData::Parse(xml, &status);
    FUZZ_CHECK((store != nullptr) == (status == hx::LoadStatus::Ok));
    FUZZ_CHECK(status == hx::LoadStatus::Ok || status == hx::LoadStatus::Unreadable);
    if (!store) return 0;

    CheckReads(*store);
    const std::string written = store->ToXml();
    hx::LoadStatus againStatus = hx::LoadStatus::Missing;
    hx::LoadDetails againDetails;
    auto again = hx::SaveData::Parse(written, &againStatus, &againDetails);
    FUZZ_CHECK(again != nullptr && againStatus == hx::LoadStatus::Ok);
    // The writer's document is clean: nothing in it is skipped or repeated.
    FUZZ_CHECK(againDetails.skippedRows == 0 && againDetails.repeatedKeys == 0);
    FUZZ_CHECK(again->Rows() == store->Rows());
    FUZZ_CHECK(again->fileName == store->fileName);
    FUZZ_CHECK(again->ToXml() == written);

    const auto& rows = store->Rows();
    FUZZ_CHECK(hx::SaveData::Salvage(written, "'fuzz'")->Rows() == rows);
    const std::size_t cut = size % (written.size() + 1);
    auto head = hx::SaveData::Salvage(std::string_view(written).substr(0, cut), "'fuzz'");
    FUZZ_CHECK(head->Rows().size() <= rows.size());
    FUZZ_CHECK(std::equal(head->Rows().begin(), head->Rows().end(), rows.begin()));
    return 0;
}

// The statistics read from any document (what can be salvaged of it): the
// figures are within range and agree with each other, so there is nothing
// left to mend, and the writer's rows read back as the same figures with
// nothing found wrong.
[[maybe_unused]] int FuzzStats(const std::uint8_t* data, std::size_t size) {
    constexpr int kLastBlock = 30;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto store = hx::SaveData::Salvage(xml, "'fuzz'");
    hx::RecordReader reader(*store, "fuzz");
    const hx::Stats s = hx::StatsFile::FromStore(*store, reader, kLastBlock);
    hx::Stats mended = s;
    FUZZ_CHECK(!hx::ClampStats(mended, kLastBlock));
    const auto back = hx::SaveData::Parse(hx::StatsFile::ToStore(s).ToXml());
    FUZZ_CHECK(back != nullptr);
    hx::RecordReader again(*back, "fuzz");
    FUZZ_CHECK(hx::StatsFile::FromStore(*back, again, kLastBlock) == s);
    FUZZ_CHECK(!again.Damaged());
    return 0;
}

#ifdef HEXRISE_FUZZ_GAME
// Whether a file in `dir` other than the save file itself holds `bytes`.
bool KeptBeside(const std::string& dir, std::string_view bytes) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "HexriseSave.uml" || name.rfind("HexriseSave.uml.", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (kept == bytes) return true;
    }
    return false;
}

// The game's start on any save file: the board loads it, restores or deals,
// and plays a few frames. Nothing it holds may crash the game or leave it
// without a board to play on; and a file the game could not take whole is
// kept beside it (moved aside or copied) once the game has saved.
[[maybe_unused]] int FuzzGameState(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        std::string base = std::filesystem::exists("/dev/shm")
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
        std::string d = base + "/hexrise-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(e.path(), ec);
    {
        std::ofstream f(dir + "/HexriseSave.uml", std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    hx::Storage::SetPrivatePath(dir);
    {
        hx::Session::Options o;
        o.seed = 3;
        hx::Session session(o);
        for (int k = 0; k < 8; ++k) session.Step();
        FUZZ_CHECK(session.CellCount() == 40);
        FUZZ_CHECK(session.board().isGameing);
        for (const auto* g : session.board().blockGrids) {
            if (g->block == nullptr) continue;
            FUZZ_CHECK(g->block->blockValue >= 1 &&
                       g->block->blockValue < static_cast<int>(session.board().numSprites.size()));
        }
    }  // closing saves
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    hx::LoadDetails details;
    const bool parsed = hx::SaveData::Parse(input, nullptr, &details) != nullptr;
    if (!parsed || details.skippedRows > 0 || details.repeatedKeys > 0)
        FUZZ_CHECK(KeptBeside(dir, input));
    return 0;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Hostile input logs a line per refusal; keep the fuzzer's output clean.
    hx::Log::SetSink([](hx::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return HEXRISE_FUZZ_ENTRY(data, size);
}
