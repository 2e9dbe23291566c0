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
#include "runtime/Log.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_set>

namespace hx {
namespace {

constexpr const char* kFixedSaveName = "/q7315SaveData.uml";
constexpr int kMaxGems = 500000000;
constexpr int kMaxBufferRows = 64;
// A record whose only change is the pole charge is written at most this often.
constexpr double kChargeSaveSeconds = 60.0;

// A file that exists but cannot be read is kept under a name that says so,
// so that nothing overwrites what the player may still want back; an earlier
// kept file is never overwritten either. When no name can be had the file
// stays, and `guard` (when given) keeps the saves from destroying it: they
// first keep a copy of what was read, or, with nothing read, leave it alone.
void MoveAside(const std::string& path, const LoadDetails& details, SaveGuard* guard) {
    std::string error;
    const std::string aside = MoveAsideUnderFreeName(path, ".unreadable", &error);
    if (!aside.empty()) {
        Log::Warning("save file '" + path + "' is unreadable; kept as '" + aside +
                     "', starting afresh");
        return;
    }
    Log::Error("save file '" + path + "' is unreadable and could not be moved aside (" + error +
               "); it stays where it is, starting afresh");
    if (guard == nullptr) return;
    if (details.read == ReadFileResult::Ok) {
        guard->KeepCopyBeforeReplacing(path, details.bytes, ".unreadable");
    } else if (details.read != ReadFileResult::NotRegular) {
        // A FIFO, device or folder holds nothing of the player's; a file that
        // could not be read may.
        guard->Protect(path, "it could be neither moved aside nor read for a copy");
    }
}

// Loads `path`; an unreadable file is moved aside and gives no store.
std::unique_ptr<SaveData> LoadOrMoveAside(const std::string& path, SaveGuard* guard,
                                          LoadDetails& details) {
    LoadStatus status = LoadStatus::Ok;
    auto store = SaveData::Load(path, &status, &details);
    if (!store && status == LoadStatus::Unreadable) MoveAside(path, details, guard);
    return store;
}

// Clamps a value a damaged file may hold, with a log line naming the row.
int Clamped(RecordReader& r, const char* key, int v, int lo, int hi) {
    if (v >= lo && v <= hi) return v;
    int c = std::clamp(v, lo, hi);
    r.Damage(std::string("'") + key + "' = " + std::to_string(v) + " is out of range; using " +
             std::to_string(c));
    return c;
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

int Board::RecordedEnergy() const {
    const int energy = skills->Energy();
    if (!progressRunning_ || progressPayload_ <= 0) return energy;
    // As the bar takes it on arrival: at most one bar's worth, capped at full.
    const int max = std::max(skills->EnergyMax(), 0);
    const long long sum = static_cast<long long>(energy) + std::min(progressPayload_, max);
    return static_cast<int>(std::min<long long>(sum, max));
}

void Board::SaveRecord(bool chargeNow) {
    if (bIsNewPlayerHelpUIShow) return;
    if (loading_ || TurnRunning()) {
        savePending_ = true;
        if (!loading_) SaveRecordsOnly();
        return;
    }
    const TurnRecord rec = RecordedBoard();
    const int topValue =
        rec.cells.empty() ? 0 : *std::max_element(rec.cells.begin(), rec.cells.end());
    if (rec.score > bestScore) {
        bestScore = rec.score;
        if (bestScoreText != nullptr) bestScoreText->text = std::to_string(bestScore);
    }
    bestBlockValue = std::max(bestBlockValue, topValue);
    const int best = std::max(bestScore, savedBestScore_);
    const int bestBlock = std::max(bestBlockValue, savedBestBlock_);

    SaveData s;
    const BoardSkills::RemovalStock removal = skills->Removal();
    s.Set("bestScore", best);
    s.Set("bestBlockValue", bestBlock);
    s.Set("score", rec.score);
    s.Set("gemsNum", skills->Gems());
    s.Set("isNewBestScore", isNewBestScore);
    s.Set("isGameing", isGameing);
    s.Set("sndEnable", isSoundPlay);
    s.Set("mscEnable", isMusicPlay);
    s.Set("curSkyColorIdx", curSkyColorIdx);
    s.Set("blkBufferCount", static_cast<int>(rec.buffer.size()));
    s.Set("enegyNum", RecordedEnergy());
    s.Set("delCounts", removal.count);
    s.Set("dtAdsTime", removal.refill);
    s.Set("randRemoveCnt", removal.size);
    // The charge is the row that changes every second: the record is
    // compared with the last one written without it (a 0 in its place).
    s.Set("curPolesSec", 0);
    s.Set("GMode", SavedMode());
    s.Set("lastADViewTime", lastADViewTime);
    for (std::size_t k = 0; k < rec.cells.size(); ++k)
        s.Set("BlksData_" + std::to_string(k), rec.cells[k]);
    for (std::size_t k = 0; k < rec.buffer.size(); ++k)
        s.Set("BlkBuffer_" + std::to_string(k), rec.buffer[k]);
    const std::string withoutCharge = s.ToXml();

    // A record that only counts the charge on is not worth a write a second:
    // it waits for a minute, or for a moment that matters.
    const double now = scene().Time();
    if (!chargeNow && withoutCharge == lastSavedRecord_ && curPolesSec != lastSavedCharge_ &&
        now - lastSavedAt_ < kChargeSaveSeconds) {
        savePending_ = false;
        return;
    }
    s.Set("curPolesSec", curPolesSec);

    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    if (!saveGuard.ReadyToReplace(SaveFilePath())) return;
    if (!s.Save(SaveFilePath())) return;
    savePending_ = false;
    recordsDirty_ = false;
    savedBestScore_ = best;
    savedBestBlock_ = bestBlock;
    if (withoutCharge != lastSavedRecord_ || curPolesSec != lastSavedCharge_) lastSavedAt_ = now;
    lastSavedRecord_ = withoutCharge;
    lastSavedCharge_ = curPolesSec;
}

void Board::SaveRecordsOnly() {
    UpdateFileRows(true);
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
    LoadGameRecord();
    loading_ = false;
    if (savePending_) SaveGameData();
}

void Board::LoadGameRecord() {
    skills->SetGems(0);
    skills->SetEnergy(0);
    score = 0;
    bestScore = 0;
    bestBlockValue = 4;
    isNewBestScore = false;
    isGameing = false;
    isSoundPlay = true;
    isMusicPlay = true;
    curSkyColorIdx = 0;
    int bufferCount = 0;
    int delCounts = 0;
    curPolesSec = 0;
    int randRemoveCnt = skills->Removal().size;
    DateTime adsTime = skills->Removal().refill;

    const std::string mainPath = SaveFilePath();
    const std::string fixedPath = Storage::PrivatePath() + kFixedSaveName;
    std::error_code ec;
    std::unique_ptr<SaveData> store;
    LoadDetails details;
    std::string path;
    bool fullRecord = false;
    if (std::filesystem::exists(mainPath, ec)) {
        path = mainPath;
        store = LoadOrMoveAside(mainPath, &saveGuard, details);
        fullRecord = true;
    } else if (std::filesystem::exists(fixedPath, ec)) {
        // Never saved over, so nothing of it needs keeping.
        path = fixedPath;
        store = LoadOrMoveAside(fixedPath, nullptr, details);
    } else {
        // No save file at all: a first start opens the guided first game.
        Log::Info("no save file in '" + Storage::PrivatePath() + "': first start");
        OnShowHelpDir();
        return;
    }

    // Every row is read through `r`, which warns about rows of another kind
    // and remembers anything wrong with the file.
    std::unique_ptr<RecordReader> reader;
    if (store) {
        reader = std::make_unique<RecordReader>(*store, "save file '" + path + "'");
        RecordReader& r = *reader;
        const int lastValue = std::max(0, static_cast<int>(numSprites.size()) - 1);
        bestScore = Clamped(r, "bestScore", r.Int("bestScore"), 0, INT32_MAX);
        bestBlockValue = Clamped(r, "bestBlockValue", r.Int("bestBlockValue"), 0, lastValue);
        savedBestScore_ = bestScore;
        savedBestBlock_ = bestBlockValue;
        score = Clamped(r, "score", r.Int("score"), 0, INT32_MAX);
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
        bufferCount = Clamped(r, "blkBufferCount", r.Int("blkBufferCount"), 0, kMaxBufferRows);
        const int energyMax = skills->EnergyMax();
        int energy = Clamped(r, "enegyNum", r.Int("enegyNum"), 0, energyMax);
        int gems = 15;  // a file carried over from the fixed name brings 15 gems
        if (fullRecord) {
            gems = Clamped(r, "gemsNum", r.Int("gemsNum"), 0, kMaxGems);
            delCounts = Clamped(r, "delCounts", r.Int("delCounts"), 0, INT32_MAX);
            adsTime = r.Date("dtAdsTime");
            randRemoveCnt = Clamped(r, "randRemoveCnt", r.Int("randRemoveCnt"), 0, 1000);
            curPolesSec = Clamped(r, "curPolesSec", r.Int("curPolesSec"), 0, INT32_MAX);
            GMode = r.Mode("GMode");
            lastADViewTime = r.Date("lastADViewTime");
        }
        skills->SetGems(gems);
        skills->SetEnergy(energy);
        ChangeSkyColor(curSkyColorIdx);
        skills->ShowGems();
    } else {
        isGameing = false;
    }

    if (isGameing) {
        // Restore the running game.
        RecordReader& r = *reader;
        ResetBadge();
        SetScore(score);
        skills->ShowEnergy();
        // A file of the fixed name holds no stock: the button keeps what it had
        // before the load, and its refill check starts all the same.
        skills->InitRemoval(delCounts, randRemoveCnt, adsTime);
        RemoveAllBlocks();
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
        for (std::size_t i = 0; static_cast<long long>(i) < cells && i < blockGrids.size(); ++i) {
            const int v = blockValue("BlksData_" + std::to_string(i));
            if (v != 0) CreateBlockOn(blockGrids[i], v)->gameObject().localScale = Vec3::One();
        }
        std::vector<int> waiting;
        for (int k = 0; k < bufferCount; ++k) {
            const int v = blockValue("BlkBuffer_" + std::to_string(k));
            if (v != 0) waiting.push_back(v);
        }
        if (preBlockBuffer != nullptr) preBlockBuffer->RestoreBlocks(waiting);
    }

    // A file that held more than the game took from it (rows of another kind,
    // values out of range, rows skipped, repeated or not in the record) is
    // copied as it was read before anything saves over it. The copy waits for
    // that save: ReNew below may be the first to save.
    if (fullRecord && reader) {
        std::unordered_set<std::string> recordKeys = {
            "bestScore", "bestBlockValue", "score",     "gemsNum",        "isNewBestScore",
            "isGameing", "sndEnable",      "mscEnable", "curSkyColorIdx", "blkBufferCount",
            "enegyNum",  "delCounts",      "dtAdsTime", "randRemoveCnt",  "curPolesSec",
            "GMode",     "lastADViewTime"};
        for (std::size_t i = 0; i < blockGrids.size(); ++i)
            recordKeys.insert("BlksData_" + std::to_string(i));
        for (int k = 0; k < bufferCount; ++k) recordKeys.insert("BlkBuffer_" + std::to_string(k));
        reader->CheckOtherRows(
            [&recordKeys](const std::string& key) { return recordKeys.count(key) > 0; });
        if (reader->Damaged() || details.skippedRows > 0 || details.repeatedKeys > 0) {
            saveGuard.KeepCopyBeforeReplacing(mainPath, std::move(details.bytes), ".before-repair");
        }
    }
    ReNew(isGameing);
}

}  // namespace hx
