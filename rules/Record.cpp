/*
 * Turns a game state into key/value rows and rebuilds a state from such rows. Writing lists the
 * settings and counters first, then one row per cell and per waiting block. Reading starts from a
 * copy of `fresh`, indexes the rows by key and overwrites the fields one after another, fitting
 * values to the configuration's limits and collecting what was wrong as damage texts. Board and
 * preview values are read last, and only for a running game.
 */
#include "rules/Record.h"

#include "rules/RulesConfig.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

namespace hx {
namespace {

// A stored gem count above this is cut down to it.
constexpr int kMaxGems = 500000000;
// A file of the old fixed name brings this many gems, whatever it holds.
constexpr int kCarriedGems = 15;

std::string Key(const char* base, std::size_t k) {
    return base + std::to_string(k);
}

// A mode outside the three listed here is written as Default.
GameMode SavedMode(GameMode m) {
    const bool known =
        m == GameMode::Default || m == GameMode::OnlyNumber || m == GameMode::OnlyColor;
    return known ? m : GameMode::Default;
}

// Reads rows the way the game reads its record: a missing row or one of
// another kind reads as the kind's zero value; the second is damage.
class Reader {
  public:
    // The index keeps pointers into `rows` and `damage` is held by reference, so both must outlive
    // the Reader.
    Reader(const Record& rows, std::vector<std::string>& damage) : damage_(damage) {
        // The last row of a key counts, as a file's repeated key does.
        for (const RecordRow& row : rows) index_[row.key] = &row.value;
    }

    // True for a row of any kind, even one that Read would then report and turn into a zero.
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    template <class T>
    T Read(const std::string& key) {
        const RecordValue* v = Find(key);
        if (v == nullptr) return T{};
        if (const T* t = std::get_if<T>(v)) return *t;
        damage_.push_back("'" + key + "' holds another kind of value; read as its zero");
        return T{};
    }
    std::int32_t Int(const std::string& key) { return Read<std::int32_t>(key); }
    // An int kept within lo..hi; a stored one outside it is damage, a missing
    // row is 0 kept within the range quietly.
    std::int32_t IntIn(const std::string& key, std::int32_t lo, std::int32_t hi) {
        // Int gives 0 both for a missing row and for one of another kind, so the range check below
        // sees 0 in either case.
        const std::int32_t v = Int(key);
        if (v >= lo && v <= hi) return v;
        const std::int32_t kept = std::clamp(v, lo, hi);
        // A row of another kind was already reported by Read, so only a stored int is reported
        // here; otherwise one row would bring two messages.
        const RecordValue* stored = Find(key);
        if (stored != nullptr && std::holds_alternative<std::int32_t>(*stored)) {
            damage_.push_back("'" + key + "' = " + std::to_string(v) + " is out of range; using " +
                              std::to_string(kept));
        }
        return kept;
    }
    // A block's value: 0 for none, and none for a value no block can have.
    int Block(const std::string& key, int lastValue) {
        // With a `lastValue` of 20, 1 to 20 pass, 0 stays an empty place, and -3 or 21 is reported
        // and becomes 0.
        const std::int32_t v = Int(key);
        if (v != 0 && (v < 1 || v > lastValue)) {
            damage_.push_back("'" + key + "' = " + std::to_string(v) +
                              " is not a block value; left out");
            return 0;
        }
        return v;
    }
    void Damage(std::string what) { damage_.push_back(std::move(what)); }

  private:
    const RecordValue* Find(const std::string& key) const {
        const auto it = index_.find(key);
        return it != index_.end() ? it->second : nullptr;
    }

    std::unordered_map<std::string, const RecordValue*> index_;
    std::vector<std::string>& damage_;
};

}  // namespace

Record ToRecord(const GameState& s) {
    // An empty board has no largest element to dereference, so its top counts as 0.
    const int top = s.cells.empty() ? 0 : *std::max_element(s.cells.begin(), s.cells.end());
    Record r;
    auto put = [&r](std::string key, RecordValue v) { r.push_back({std::move(key), v}); };
    put("bestScore", std::max(s.bestScore, s.score));
    put("bestBlockValue", std::max(s.bestBlock, top));
    put("score", s.score);
    put("gemsNum", s.gems);
    put("isNewBestScore", s.newBest);
    put("isGameing", s.running);
    put("sndEnable", s.sound);
    put("mscEnable", s.music);
    put("curSkyColorIdx", s.sky);
    // FromRecord reads this many "BlkBuffer_" slots, so the count must match the rows written at
    // the end.
    put("blkBufferCount", static_cast<std::int32_t>(s.preview.size()));
    put("enegyNum", s.energy);
    put("delCounts", s.removal.count);
    put("dtAdsTime", s.removal.refill);
    put("randRemoveCnt", s.removal.size);
    put("curPolesSec", s.poleCharge);
    put("GMode", SavedMode(s.mode));
    put("lastADViewTime", s.lastAdView);
    put("vibEnable", s.vibration);
    put("gameSeed", s.gameSeed);
    put("gameShape", s.gameShape);
    put("dailyDay", s.dailyDay);
    for (std::size_t k = 0; k < s.cells.size(); ++k) put(Key("BlksData_", k), s.cells[k]);
    for (std::size_t k = 0; k < s.preview.size(); ++k) put(Key("BlkBuffer_", k), s.preview[k]);
    return r;
}

Restored FromRecord(const Record& rows, const RulesConfig& cfg, const GameState& fresh,
                    RecordSource source) {
    Restored out;
    out.state = fresh;
    GameState& s = out.state;
    Reader r(rows, out.damage);
    const int int32Max = std::numeric_limits<std::int32_t>::max();
    s.bestScore = r.IntIn("bestScore", 0, int32Max);
    // The max keeps the upper end from falling below 0, since std::clamp needs lo <= hi.
    s.bestBlock = r.IntIn("bestBlockValue", 0, std::max(0, cfg.lastValue));
    s.score = r.IntIn("score", 0, int32Max);
    s.newBest = r.Read<bool>("isNewBestScore");
    s.running = r.Read<bool>("isGameing");
    s.sound = r.Read<bool>("sndEnable");
    s.music = r.Read<bool>("mscEnable");
    s.sky = r.Int("curSkyColorIdx");
    // Index 0 passes even when the configuration has no sky colours, because it is the fallback
    // itself.
    if (s.sky != 0 && (s.sky < 0 || s.sky >= cfg.skyCount)) {
        r.Damage("'curSkyColorIdx' = " + std::to_string(s.sky) + " is no sky colour; using 0");
        s.sky = 0;
    }
    // Read ahead of the running check, so a bad count is reported even when no preview row is
    // restored.
    const int waiting = r.IntIn("blkBufferCount", 0, cfg.MostWaiting());
    s.energy = r.IntIn("enegyNum", 0, std::max(0, cfg.energyMax));
    // These values stand for a carried record; the game's own record replaces them in the block
    // below. The refill moment, removal size, mode and advert date keep what `fresh` held when
    // that block is skipped.
    s.gems = kCarriedGems;
    s.removal.count = 0;
    s.poleCharge = 0;
    if (source == RecordSource::Own) {
        s.gems = r.IntIn("gemsNum", 0, kMaxGems);
        s.removal.count = r.IntIn("delCounts", 0, cfg.RemovalMax());
        s.removal.refill = r.Read<DateTime>("dtAdsTime");
        // A missing row reads as 0 and so comes out as 3, without a damage entry.
        s.removal.size = r.IntIn("randRemoveCnt", 3, 5);
        s.poleCharge = r.IntIn("curPolesSec", 0, std::max(0, cfg.PoleSeconds() * 4));
        s.mode = r.Read<GameMode>("GMode");
        s.lastAdView = r.Read<DateTime>("lastADViewTime");
    }
    // Rows a record from before them lacks: vibration on, no ID known.
    s.vibration = !r.Has("vibEnable") || r.Read<bool>("vibEnable");
    // -1 stands for no known seed; 0 cannot, as it is accepted as a seed.
    s.gameSeed = r.Has("gameSeed") ? r.Int("gameSeed") : -1;
    if (s.gameSeed < -1 || s.gameSeed >= static_cast<std::int64_t>(GameId::kSeeds)) {
        // A seed that no ID holds names no game: none rather than another one.
        r.Damage("'gameSeed' = " + std::to_string(s.gameSeed) + " is no seed; no ID");
        s.gameSeed = -1;
    }
    s.gameShape = r.IntIn("gameShape", 0, 3 * 4096 - 1);
    // An ID of another board is not this game's.
    const std::optional<GameId> id = GameIdFromRows(s.gameSeed, s.gameShape);
    // This adds no damage entry, and only the seed is cleared: `gameShape` stays as read.
    if (!id || id->cols != cfg.cols || id->rows != cfg.rows) s.gameSeed = -1;
    s.dailyDay = r.IntIn("dailyDay", 0, 99991231);
    // 0 means no day and is exempt; an empty DayText marks a number that is within the range and
    // still no day.
    if (s.dailyDay != 0 && DayText(s.dailyDay).empty()) {
        r.Damage("'dailyDay' = " + std::to_string(s.dailyDay) + " is no day; using 0");
        s.dailyDay = 0;
    }
    // The board is sized by the configuration, not by the rows found, so a game that is not
    // running still returns with a full set of empty cells.
    s.cells.assign(static_cast<std::size_t>(cfg.Cells()), 0);
    s.preview.clear();
    s.previewOfThree = false;
    if (!s.running) return out;
    for (std::size_t k = 0; k < s.cells.size(); ++k)
        s.cells[k] = r.Block(Key("BlksData_", k), cfg.lastValue);
    for (int k = 0; k < waiting; ++k) {
        const int v = r.Block(Key("BlkBuffer_", static_cast<std::size_t>(k)), cfg.lastValue);
        // Dropped slots close up: four slots with one bad value leave three blocks, and the layout
        // check below then judges a row of three.
        if (v != 0) s.preview.push_back(v);
    }
    const bool laidOut = std::find(cfg.rowSizes.begin(), cfg.rowSizes.end(),
                                   static_cast<int>(s.preview.size())) != cfg.rowSizes.end();
    if (!laidOut) s.preview.clear();
    return out;
}

}  // namespace hx
