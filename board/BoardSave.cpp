// The game-state record: saved after every settled turn and setting change,
// read once at start.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "persist/AtomicFile.h"
#include "persist/RecordReader.h"
#include "persist/SaveData.h"
#include "persist/SaveGuard.h"
#include "rules/Record.h"
#include "rules/SkillChoices.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace hx {
namespace {

constexpr const char* kFixedSaveName = "/q7315SaveData.uml";
constexpr int kMaxGems = 500000000;
// A record whose only change is the pole charge is written at most this often.
constexpr double kChargeSaveSeconds = 60.0;

// A file that exists but cannot be read is kept under a name that says so,
// so that nothing overwrites what the player may still want back; an earlier
// kept file is never overwritten either. When no name can be had the file
// stays, and `guard` (when given) keeps the saves from destroying it: they
// first keep a copy of what was read, or, with nothing read, leave it alone.
// `rowsRead` is the number of rows that could still be read from it.
void MoveAside(const std::string& path, const LoadDetails& details, SaveGuard* guard,
               std::size_t rowsRead) {
    const std::string taken = rowsRead == 0 ? "starting afresh"
                                            : "the " + std::to_string(rowsRead) +
                                                  " rows that could still be read are taken";
    std::string error;
    const std::string aside = MoveAsideUnderFreeName(path, ".unreadable", &error);
    if (!aside.empty()) {
        Log::Warning("save file '" + path + "' is unreadable; kept as '" + aside + "', " + taken);
        return;
    }
    Log::Error("save file '" + path + "' is unreadable and could not be moved aside (" + error +
               "); it stays where it is, " + taken);
    if (guard == nullptr) return;
    if (details.read == ReadFileResult::Ok) {
        guard->KeepCopyBeforeReplacing(path, details.bytes, ".unreadable");
    } else if (details.read != ReadFileResult::NotRegular) {
        // A FIFO, device or folder holds nothing of the player's; a file that
        // could not be read may.
        guard->Protect(path, "it could be neither moved aside nor read for a copy");
    }
}

// Loads `path`. An unreadable file is moved aside; the rows that can still be
// read from it (a file cut short, or with garbage after or among its rows)
// come back in a store of their own, with `salvaged` set and the rows it lost
// counted in `details`, and no store when none can.
std::unique_ptr<SaveData> LoadOrMoveAside(const std::string& path, SaveGuard* guard,
                                          LoadDetails& details, bool* salvaged = nullptr) {
    if (salvaged != nullptr) *salvaged = false;
    bool unreadable = false;
    auto store = SaveData::LoadOrSalvage(path, unreadable, details);
    if (!unreadable) return store;
    MoveAside(path, details, guard, store ? store->Rows().size() : 0);
    if (salvaged != nullptr) *salvaged = store != nullptr;
    return store;
}

// The keys of the board's `cells` and of `bufferCount` waiting blocks.
std::vector<std::string> BoardKeys(std::size_t cells, int bufferCount) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < cells; ++i) keys.push_back("BlksData_" + std::to_string(i));
    for (int k = 0; k < bufferCount; ++k) keys.push_back("BlkBuffer_" + std::to_string(k));
    return keys;
}

}  // namespace

std::string Board::SaveFilePath() const {
    return Storage::PrivatePath() + "/" + nameOfSaveData + ".uml";
}

void Board::SaveGameData() {
    SaveRecord(false);
}

void Board::SaveGameNow() {
    SaveRecord(true);
}

void Board::SaveRecord(bool chargeNow) {
    if (bIsNewPlayerHelpUIShow) return;
    if (loading_) {
        savePending_ = true;
        return;
    }
    ElapseTo(scene().Timers().Now());
    TakeSettings();
    // Between turns a save raises the records shown to the score and the
    // board's highest block, as the state's are raised.
    if (!TurnRunning()) {
        int top = 0;
        for (const BlockGrid* g : blockGrids) {
            if (g->block != nullptr) top = std::max(top, g->block->blockValue);
        }
        if (score > bestScore) {
            bestScore = score;
            if (bestScoreText != nullptr) bestScoreText->text = std::to_string(bestScore);
        }
        bestBlockValue = std::max(bestBlockValue, top);
    }
    const Record rows = ToRecord(state_);
    // The file may hold higher records than this game (written by another
    // build, say): they stay.
    int best = savedBestScore_;
    int bestBlock = savedBestBlock_;
    for (const RecordRow& row : rows) {
        const auto* v = std::get_if<std::int32_t>(&row.value);
        if (v == nullptr) continue;
        if (row.key == "bestScore") best = std::max(best, static_cast<int>(*v));
        if (row.key == "bestBlockValue") bestBlock = std::max(bestBlock, static_cast<int>(*v));
    }
    SaveData s;
    for (const RecordRow& row : rows) {
        if (row.key == "bestScore") {
            s.Set(row.key, best);
        } else if (row.key == "bestBlockValue") {
            s.Set(row.key, bestBlock);
        } else if (row.key == "curPolesSec") {
            // The charge is the row that changes every second: the record is
            // compared with the last one written without it (a 0 in its place).
            s.Set(row.key, 0);
        } else {
            s.Set(row.key, row.value);
        }
    }
    const std::string withoutCharge = s.ToXml();

    // A record that only counts the charge on is not worth a write a second:
    // it waits for a minute, or for a moment that matters.
    const double now = scene().Time();
    const int charge = state_.poleCharge;
    if (!chargeNow && withoutCharge == lastSavedRecord_ && charge != lastSavedCharge_ &&
        now - lastSavedAt_ < kChargeSaveSeconds) {
        savePending_ = false;
        return;
    }
    s.Set("curPolesSec", charge);

    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    if (!saveGuard.ReadyToReplace(SaveFilePath())) return;
    if (!s.Save(SaveFilePath())) return;
    savePending_ = false;
    recordsDirty_ = false;
    savedBestScore_ = best;
    savedBestBlock_ = bestBlock;
    if (withoutCharge != lastSavedRecord_ || charge != lastSavedCharge_) lastSavedAt_ = now;
    lastSavedRecord_ = withoutCharge;
    lastSavedCharge_ = charge;
}

void Board::WriteBestScoreInfo() {
    // While the saved game is read, the whole record is written once it is whole.
    if (loading_) {
        savePending_ = true;
        return;
    }
    UpdateFileRows(false);
}

void Board::UpdateFileRows(bool settingsToo) {
    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    const std::string path = SaveFilePath();
    LoadDetails details;
    auto store = LoadOrMoveAside(path, &saveGuard, details);
    if (!store) store = std::make_unique<SaveData>();
    // The file may hold higher records than this board knows (written by
    // another build, say): they stay.
    int fileBest = 0;
    int fileBlock = 0;
    store->TryGetValue("bestScore", fileBest);
    store->TryGetValue("bestBlockValue", fileBlock);
    const int best = std::max({bestScore, savedBestScore_, fileBest});
    const int bestBlock = std::max({bestBlockValue, savedBestBlock_, fileBlock});
    store->Set("bestScore", best);
    store->Set("bestBlockValue", bestBlock);
    if (settingsToo) {
        store->Set("gemsNum", skills->Gems());
        store->Set("sndEnable", isSoundPlay);
        store->Set("mscEnable", isMusicPlay);
        store->Set("curSkyColorIdx", curSkyColorIdx);
        store->Set("GMode", SavedMode());
        store->Set("vibEnable", isVibration);
    }
    if (!saveGuard.ReadyToReplace(path)) return;
    if (!store->Save(path)) return;
    recordsDirty_ = false;
    savedBestScore_ = best;
    savedBestBlock_ = bestBlock;
}

GameMode Board::SavedMode() const {
    const bool known =
        GMode == GameMode::Default || GMode == GameMode::OnlyNumber || GMode == GameMode::OnlyColor;
    return known ? GMode : GameMode::Default;
}

void Board::LoadGameData() {
    loading_ = true;
    savePending_ = false;
    Record rows;
    RecordSource source = RecordSource::Own;
    const bool found = LoadGameRecord(rows, source);
    LoadState(found ? &rows : nullptr, source, isGameing);
    // A running game comes back on the screen as the rules read it.
    if (state_.running) ShowState();
    if (found) {
        // A game asked for by its ID replaces the running one; the records
        // and settings stay.
        const bool resume = isGameing && !nextGameId;
        Play(resume ? Action{act::Resume{}} : Action{AskedNewGame()});
        DealOnScreen(resume);
    }
    loading_ = false;
    if (savePending_) SaveGameData();
}

bool Board::LoadGameRecord(Record& rows, RecordSource& source) {
    skills->SetGems(0);
    skills->SetEnergy(0);
    score = 0;
    bestScore = 0;
    bestBlockValue = 4;
    isNewBestScore = false;
    isGameing = false;
    isSoundPlay = true;
    isMusicPlay = true;
    isVibration = true;
    gameId.reset();
    dailyDay.clear();
    curSkyColorIdx = 0;
    int bufferCount = 0;
    curPolesSec = 0;

    const std::string mainPath = SaveFilePath();
    const std::string fixedPath = Storage::PrivatePath() + kFixedSaveName;
    std::error_code ec;
    std::unique_ptr<SaveData> store;
    LoadDetails details;
    std::string path;
    bool fullRecord = false;
    bool salvaged = false;
    if (std::filesystem::exists(mainPath, ec)) {
        path = mainPath;
        store = LoadOrMoveAside(mainPath, &saveGuard, details, &salvaged);
        fullRecord = true;
    } else if (std::filesystem::exists(fixedPath, ec)) {
        // Never saved over, so nothing of it needs keeping.
        path = fixedPath;
        store = LoadOrMoveAside(fixedPath, nullptr, details, &salvaged);
    } else {
        // No save file at all: a first start opens the guided first game.
        Log::Info("no save file in '" + Storage::PrivatePath() + "': first start");
        OnShowHelpDir();
        return false;
    }
    if (!fullRecord) source = RecordSource::Carried;
    if (store) {
        for (const DataContainer& row : store->Rows()) rows.push_back({row.key, row.value});
    }

    // Every row is read through `r`, which warns about rows of another kind
    // and remembers anything wrong with the file.
    std::unique_ptr<RecordReader> reader;
    if (store) {
        reader = std::make_unique<RecordReader>(*store, "save file '" + path + "'");
        RecordReader& r = *reader;
        const int lastValue = std::max(0, static_cast<int>(numSprites.size()) - 1);
        bestScore = r.IntIn("bestScore", 0, INT32_MAX);
        bestBlockValue = r.IntIn("bestBlockValue", 0, lastValue);
        savedBestScore_ = bestScore;
        savedBestBlock_ = bestBlockValue;
        score = r.IntIn("score", 0, INT32_MAX);
        isNewBestScore = r.Bool("isNewBestScore");
        isGameing = r.Bool("isGameing");
        isSoundPlay = r.Bool("sndEnable");
        isMusicPlay = r.Bool("mscEnable");
        curSkyColorIdx = r.Int("curSkyColorIdx");
        const int skies = static_cast<int>(skyColors.size());
        if (curSkyColorIdx != 0 && (curSkyColorIdx < 0 || curSkyColorIdx >= skies)) {
            r.Damage("'curSkyColorIdx' = " + std::to_string(curSkyColorIdx) +
                     " is no sky colour; using 0");
            curSkyColorIdx = 0;
        }
        const int mostWaiting = preBlockBuffer != nullptr ? preBlockBuffer->MostWaiting() : 0;
        bufferCount = r.IntIn("blkBufferCount", 0, mostWaiting);
        int energy = r.IntIn("enegyNum", 0, std::max(0, skills->EnergyMax()));
        int gems = 15;  // a file carried over from the fixed name brings 15 gems
        if (fullRecord) {
            gems = r.IntIn("gemsNum", 0, kMaxGems);
            // The removal's rows are the rules' to read (LoadState); read here
            // for what they hold wrong.
            r.IntIn("delCounts", 0, skills->RemovalMax());
            r.Date("dtAdsTime");
            r.IntIn("randRemoveCnt", kRemovalSizeMin, kRemovalSizeMax);
            curPolesSec = r.IntIn("curPolesSec", 0, std::max(0, skills->PolesFullSeconds()));
            GMode = r.Mode("GMode");
            lastADViewTime = r.Date("lastADViewTime");
        }
        // Rows that a file from before them lacks: vibration on, no ID known.
        if (store->HasKey("vibEnable")) isVibration = r.Bool("vibEnable");
        if (store->HasKey("gameSeed")) {
            const std::int32_t seed = r.Int("gameSeed");
            if (seed < -1 || seed >= static_cast<std::int64_t>(GameId::kSeeds)) {
                // A seed that no ID holds names no game: none rather than another one.
                r.Damage("'gameSeed' = " + std::to_string(seed) + " is no seed; no ID");
            }
            gameId = GameIdFromRows(seed, r.IntIn("gameShape", 0, 3 * 4096 - 1));
            // An ID of another board is not this game's.
            if (gameId && (gameId->cols != hNum || gameId->rows != vNum)) gameId.reset();
        }
        const std::int32_t day = r.IntIn("dailyDay", 0, 99991231);
        dailyDay = DayText(day);
        if (day != 0 && dailyDay.empty()) {
            r.Damage("'dailyDay' = " + std::to_string(day) + " is no day; using 0");
        }
        skills->SetGems(gems);
        skills->SetEnergy(energy);
        ChangeSkyColor(curSkyColorIdx);
        skills->ShowGems();
        // What comes back of a damaged file are its records and settings; its
        // running game only when the damage cost no row (none was cut or
        // broken, and no cell or waiting block is missing), since a board with
        // blocks left out is not the game that was saved.
        if (salvaged && isGameing) {
            std::string lost;
            if (details.skippedRows > 0) {
                lost = std::to_string(details.skippedRows) + " of its rows could not be read";
            } else {
                for (const std::string& key : BoardKeys(blockGrids.size(), bufferCount)) {
                    if (store->HasKey(key)) continue;
                    lost = "its row " + QuotedForLog(key) + " is lost";
                    break;
                }
            }
            if (!lost.empty()) {
                Log::Warning("save file '" + path + "': its running game is not restored, " + lost +
                             "; a new game starts with its records");
                isGameing = false;
            }
        }
    } else {
        isGameing = false;
    }

    if (isGameing) {
        // The running game's rows are read for what they hold wrong; the
        // screen shows the game the rules read from them (LoadGameData).
        RecordReader& r = *reader;
        const int lastValue = static_cast<int>(numSprites.size()) - 1;
        // A block row's value: 0 for none; a value no block can have reads as none.
        auto blockValue = [&r, lastValue](const std::string& key) {
            std::int32_t v = r.Int(key);
            if (v != 0 && (v < 1 || v > lastValue)) {
                r.Damage("'" + key + "' = " + std::to_string(v) +
                         " is not a block value; left out");
                v = 0;
            }
            return static_cast<int>(v);
        };
        const long long cells = hNum > 0 && vNum > 0 ? static_cast<long long>(hNum) * vNum : 0;
        for (std::size_t i = 0; static_cast<long long>(i) < cells && i < blockGrids.size(); ++i)
            blockValue("BlksData_" + std::to_string(i));
        for (int k = 0; k < bufferCount; ++k) blockValue("BlkBuffer_" + std::to_string(k));
    }

    // A file that held more than the game took from it (rows of another kind,
    // values out of range, rows skipped, repeated or not in the record) is
    // copied as it was read before anything saves over it. The copy waits for
    // that save: the deal after the load may be the first to save. A damaged file was kept
    // whole when it was moved aside.
    if (fullRecord && reader && !salvaged) {
        std::unordered_set<std::string> recordKeys = {
            "bestScore", "bestBlockValue", "score",     "gemsNum",        "isNewBestScore",
            "isGameing", "sndEnable",      "mscEnable", "curSkyColorIdx", "blkBufferCount",
            "enegyNum",  "delCounts",      "dtAdsTime", "randRemoveCnt",  "curPolesSec",
            "GMode",     "lastADViewTime", "vibEnable", "gameSeed",       "gameShape",
            "dailyDay"};
        for (std::size_t i = 0; i < blockGrids.size(); ++i)
            recordKeys.insert("BlksData_" + std::to_string(i));
        for (int k = 0; k < bufferCount; ++k) recordKeys.insert("BlkBuffer_" + std::to_string(k));
        reader->CheckOtherRows(
            [&recordKeys](const std::string& key) { return recordKeys.count(key) > 0; });
        if (reader->Damaged() || details.skippedRows > 0 || details.repeatedKeys > 0) {
            saveGuard.KeepCopyBeforeReplacing(mainPath, std::move(details.bytes), ".before-repair");
        }
    }
    return true;
}

}  // namespace hx
