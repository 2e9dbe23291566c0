/*
 * Keeps play statistics in memory and mirrors them to a save file of key/value rows. Load fills
 * the stats from the file and decides what happens to a file that is not as the writer leaves it;
 * Turn and EndGame then change the stats and call Write when the change asks for it. ToStore and
 * FromStore are the two halves of one format, so a key added to one needs its counterpart in the
 * other. The guard and the last written document are shared by Load and Write: the first can hold
 * back a save, the second makes an unchanged one cost nothing.
 */
#include "persist/StatsFile.h"

#include "persist/AtomicFile.h"
#include "persist/RecordReader.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace hx {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr const char* kRecent = "recent_";
constexpr const char* kBlock = "block_";
constexpr const char* kDaily = "daily_";

// Each fixed key that ToStore sets must stand here too, or FromStore would treat the game's own
// row as one the writer would not write.
constexpr const char* kFixedKeys[] = {
    "played",       "scoreSumMillions", "scoreSumUnits", "bestScore", "bestBlock",     "merges",
    "longestChain", "strikes",          "removals",      "gameMoved", "gameBestBlock", "gameScore"};

// The number after `prefix` in `key` when it is written as the writer writes
// it (no sign, no leading zero), else -1.
long long NumberAfter(const std::string& key, std::string_view prefix) {
    // A bare prefix gives -1 as well, since at least one digit must follow.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = key.substr(prefix.size());
    // Nine digits at most keep the result within int, which FromStore casts it to. "block_0" gives
    // 0, while "block_07" gives -1 and so cannot pass for a second spelling of block 7.
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool StartsWith(const std::string& key, std::string_view prefix) {
    return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

// Reads `path`; a file Load refuses as unreadable is moved aside (kept under
// a free name, never over another) and what can still be read of it comes
// back, with `salvaged` set. When it cannot be moved, `guard` keeps the next
// write from destroying it.
std::unique_ptr<SaveData> LoadOrMoveAside(const std::string& path, SaveGuard& guard,
                                          LoadDetails& details, bool& salvaged) {
    // A null store does not by itself mean an unreadable file: a missing one gives null with
    // `salvaged` false.
    auto store = SaveData::LoadOrSalvage(path, salvaged, details);
    if (!salvaged) return store;
    const std::size_t rows = store ? store->Rows().size() : 0;
    const std::string taken =
        rows == 0 ? "the statistics start afresh"
                  : "the " + std::to_string(rows) + " rows that could still be read are taken";
    std::string error;
    const std::string aside = MoveAsideUnderFreeName(path, ".unreadable", &error);
    if (!aside.empty()) {
        Log::Warning("statistics file '" + path + "' is unreadable; kept as '" + aside + "', " +
                     taken);
        return store;
    }
    Log::Error("statistics file '" + path + "' is unreadable and could not be moved aside (" +
               error + "); it stays where it is, " + taken);
    // The file still lies where the next save goes. If its bytes were read, they can be copied
    // just before that save; if they could not be read, no copy is possible and saving to this
    // path is blocked.
    if (details.read == ReadFileResult::Ok) {
        guard.KeepCopyBeforeReplacing(path, details.bytes, ".unreadable");
    } else if (details.read != ReadFileResult::NotRegular) {
        guard.Protect(path, "it could be neither moved aside nor read for a copy");
    }
    return store;
}

}  // namespace

SaveData StatsFile::ToStore(const Stats& s) {
    SaveData d;
    // A store row holds at most 32 bits, so the 64-bit sum is split in two: 12,345,678 becomes 12
    // millions and 345,678 units. A negative sum is written as 0.
    const std::int64_t sum = std::max<std::int64_t>(s.scoreSum, 0);
    const std::int64_t millions = std::min<std::int64_t>(sum / kMillion, Stats::kMost);
    d.Set("played", s.played);
    d.Set("scoreSumMillions", static_cast<std::int32_t>(millions));
    d.Set("scoreSumUnits", static_cast<std::int32_t>(sum % kMillion));
    d.Set("bestScore", s.bestScore);
    d.Set("bestBlock", s.bestBlock);
    d.Set("merges", s.merges);
    d.Set("longestChain", s.longestChain);
    d.Set("strikes", s.strikes);
    d.Set("removals", s.removals);
    d.Set("gameMoved", s.game.moved);
    d.Set("gameBestBlock", s.game.bestBlock);
    d.Set("gameScore", s.game.score);
    for (std::size_t k = 0; k < s.recent.size(); ++k)
        d.Set(kRecent + std::to_string(k), s.recent[k]);
    for (const auto& [block, games] : s.blocks) d.Set(kBlock + std::to_string(block), games);
    for (const auto& [day, best] : s.daily) d.Set(kDaily + day, best);
    return d;
}

Stats StatsFile::FromStore(const SaveData& store, RecordReader& r, int lastBlock) {
    Stats s;
    const int top = std::max(lastBlock, 0);
    s.played = r.IntIn("played", 0, Stats::kMost);
    // kMillion is 64-bit, which keeps the product from overflowing. Units stop at 999,999, the
    // largest remainder ToStore can produce.
    s.scoreSum = r.IntIn("scoreSumMillions", 0, Stats::kMost) * kMillion +
                 r.IntIn("scoreSumUnits", 0, static_cast<std::int32_t>(kMillion - 1));
    s.bestScore = r.IntIn("bestScore", 0, Stats::kMost);
    s.bestBlock = r.IntIn("bestBlock", 0, top);
    s.merges = r.IntIn("merges", 0, Stats::kMost);
    s.longestChain = r.IntIn("longestChain", 0, Stats::kMost);
    s.strikes = r.IntIn("strikes", 0, Stats::kMost);
    s.removals = r.IntIn("removals", 0, Stats::kMost);
    s.game.moved = r.Bool("gameMoved");
    s.game.bestBlock = r.IntIn("gameBestBlock", 0, top);
    s.game.score = r.IntIn("gameScore", 0, Stats::kMost);
    for (std::size_t k = 0; k < Stats::kRecentGames; ++k) {
        const std::string key = kRecent + std::to_string(k);
        // Absent rows are passed over, so the list holds just the games that were stored, and a
        // gap in the numbering closes up.
        if (store.HasKey(key)) s.recent.push_back(r.IntIn(key, 0, Stats::kMost));
    }
    // Rows the writer would not write: their figures are not taken.
    r.CheckOtherRows([top](const std::string& key) {
        for (const char* fixed : kFixedKeys) {
            if (key == fixed) return true;
        }
        const long long recent = NumberAfter(key, kRecent);
        if (recent >= 0 && recent < static_cast<long long>(Stats::kRecentGames)) return true;
        const long long block = NumberAfter(key, kBlock);
        if (block >= 0 && block <= top) return true;
        return StartsWith(key, kDaily) && IsStatsDay(key.substr(std::string_view(kDaily).size()));
    });
    // The store still holds the rows the check above turned down, so the same conditions are
    // tested again here. A block row with 0 games adds no entry, whereas a daily row with 0 does.
    for (const DataContainer& row : store.Rows()) {
        const long long block = NumberAfter(row.key, kBlock);
        if (block >= 0 && block <= top) {
            const int games = r.IntIn(row.key, 0, Stats::kMost);
            if (games > 0) s.blocks[static_cast<int>(block)] = games;
        } else if (StartsWith(row.key, kDaily)) {
            const std::string day = row.key.substr(std::string_view(kDaily).size());
            if (IsStatsDay(day)) s.daily[day] = r.IntIn(row.key, 0, Stats::kMost);
        }
    }
    if (ClampStats(s, top)) {
        // Figures that cannot all be true together (more games in the plot
        // than played, say): the file was not as the game writes it.
        r.Damage("its figures do not agree with each other; mended");
    }
    return s;
}

// Everything from an earlier load is reset first, so a missing file leaves zeroed stats and an
// empty lastWritten_, and the next Write creates the file.
void StatsFile::Load(const std::string& path, int lastBlock) {
    path_ = path;
    lastBlock_ = lastBlock;
    stats_ = {};
    damaged_ = false;
    lastWritten_.clear();
    LoadDetails details;
    bool salvaged = false;
    const auto store = LoadOrMoveAside(path, guard_, details, salvaged);
    damaged_ = salvaged;
    if (!store) return;
    RecordReader reader(*store, "statistics file '" + path + "'");
    stats_ = FromStore(*store, reader, lastBlock);
    if (salvaged) return;  // kept whole where it was moved aside
    // Saving is still allowed after this, but the guard writes the original bytes to a copy first.
    // lastWritten_ stays empty, so the next Write is not skipped as unchanged.
    if (reader.Damaged() || details.skippedRows > 0 || details.repeatedKeys > 0) {
        damaged_ = true;
        guard_.KeepCopyBeforeReplacing(path, std::move(details.bytes), ".before-repair");
        Log::Warning("statistics file '" + path +
                     "': the figures that could be read are taken; the file is kept as it was "
                     "before it is written again");
        return;
    }
    // Built from the stats rather than taken from the file's bytes, so that Write compares like
    // with like.
    lastWritten_ = ToStore(stats_).ToXml();
}

void StatsFile::Turn(const StatsTurn& turn) {
    if (FeedTurn(stats_, turn)) Write();
}

void StatsFile::EndGame(GameEnd how, int score, int topBlock, const std::string& dailyDay) {
    // The hx:: is needed: inside the class, the plain name would find this member instead of the
    // free function.
    if (hx::EndGame(stats_, how, score, topBlock, dailyDay)) Write();
}

// Without a path the stats live in memory only. Each early return after the comparison leaves
// lastWritten_ as it was, so a failed save is tried again at the next Write.
void StatsFile::Write() {
    if (path_.empty()) return;
    SaveData store = ToStore(stats_);
    std::string xml = store.ToXml();
    if (xml == lastWritten_) return;
    const std::size_t slash = path_.rfind('/');
    // A path with no slash, or with its only slash in front as in "/a.uml", has no folder to
    // create.
    if (slash != std::string::npos && slash > 0 && !Storage::EnsureFolder(path_.substr(0, slash)))
        return;
    // Must come before Save, because a pending copy of the old file is written here.
    if (!guard_.ReadyToReplace(path_)) return;
    if (!store.Save(path_)) return;
    lastWritten_ = std::move(xml);
}

}  // namespace hx
