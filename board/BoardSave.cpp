// The game-state record: saved after every settled turn and setting change,
// read once at start.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "persist/SaveData.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"
#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"

namespace hx {
namespace {

constexpr const char* kFixedSaveName = "/q7315SaveData.uml";
constexpr int kMaxGems = 500000000;
constexpr int kMaxBufferRows = 64;

// A file that exists but cannot be read is kept under a name that says so,
// so that nothing overwrites what the player may still want back.
void MoveAside(const std::string& path) {
    std::string aside = path + ".unreadable";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = path + ".unreadable-" + std::to_string(n);
    }
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error("save file '" + path + "' is unreadable and could not be moved aside: " + ec.message());
    } else {
        Log::Warning("save file '" + path + "' is unreadable; kept as '" + aside + "', starting afresh");
    }
}

// Loads `path`; an unreadable file is moved aside and gives no store.
std::unique_ptr<SaveData> LoadOrMoveAside(const std::string& path) {
    LoadStatus status = LoadStatus::Ok;
    auto store = SaveData::Load(path, &status);
    if (!store && status == LoadStatus::Unreadable) MoveAside(path);
    return store;
}

// Clamps a value a damaged file may hold, with a log line naming the row.
int Clamped(const char* key, int v, int lo, int hi) {
    if (v >= lo && v <= hi) return v;
    int c = std::clamp(v, lo, hi);
    Log::Warning(std::string("save file: '") + key + "' = " + std::to_string(v) + " is out of range; using " +
                 std::to_string(c));
    return c;
}

}  // namespace

std::string Board::SaveFilePath() const { return Storage::PrivatePath() + "/" + nameOfSaveData + ".uml"; }

void Board::SaveGameData() {
    if (bIsNewPlayerHelpUIShow) return;
    if (loading_) {
        savePending_ = true;
        return;
    }
    const TurnRecord rec = RecordedBoard();
    SaveData s;
    GameController* gc = GameController::instance;
    s.Set("bestScore", bestScore);
    s.Set("bestBlockValue", bestBlockValue);
    s.Set("score", score);
    s.Set("gemsNum", gc != nullptr ? gc->gemsNum : 0);
    s.Set("isNewBestScore", isNewBestScore);
    s.Set("isGameing", isGameing);
    s.Set("sndEnable", isSoundPlay);
    s.Set("mscEnable", isMusicPlay);
    s.Set("curSkyColorIdx", curSkyColorIdx);
    s.Set("blkBufferCount", static_cast<int>(rec.buffer.size()));
    s.Set("enegyNum", enegyBar != nullptr ? enegyBar->enegyNum : 0);
    s.Set("delCounts", btnRandDel != nullptr ? btnRandDel->delCounts : 0);
    s.Set("dtAdsTime", btnRandDel != nullptr ? btnRandDel->dtAdsTime : DateTime::Min());
    s.Set("randRemoveCnt", btnRandDel != nullptr ? btnRandDel->nRandRemoveCount : 0);
    s.Set("curPolesSec", curPolesSec);
    const bool knownMode = GMode == GameMode::Default || GMode == GameMode::OnlyNumber || GMode == GameMode::OnlyColor;
    s.Set("GMode", knownMode ? GMode : GameMode::Default);
    s.Set("lastADViewTime", lastADViewTime);
    for (std::size_t k = 0; k < rec.cells.size(); ++k) s.Set("BlksData_" + std::to_string(k), rec.cells[k]);
    for (std::size_t k = 0; k < rec.buffer.size(); ++k) s.Set("BlkBuffer_" + std::to_string(k), rec.buffer[k]);
    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    s.Save(SaveFilePath());
}

void Board::WriteBestScoreInfo() {
    // The two records go in at once, keeping every other row of the file.
    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    const std::string path = SaveFilePath();
    auto store = LoadOrMoveAside(path);
    if (!store) store = std::make_unique<SaveData>();
    store->Set("bestScore", bestScore);
    store->Set("bestBlockValue", bestBlockValue);
    store->Save(path);
}

void Board::LoadGameData() {
    loading_ = true;
    savePending_ = false;
    LoadGameRecord();
    loading_ = false;
    if (savePending_) SaveGameData();
}

void Board::LoadGameRecord() {
    GameController* gc = GameController::instance;
    if (gc != nullptr) gc->gemsNum = 0;
    if (enegyBar != nullptr) enegyBar->enegyNum = 0;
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
    int randRemoveCnt = btnRandDel != nullptr ? btnRandDel->nRandRemoveCount : 0;
    DateTime adsTime = btnRandDel != nullptr ? btnRandDel->dtAdsTime : DateTime::Min();

    const std::string mainPath = SaveFilePath();
    const std::string fixedPath = Storage::PrivatePath() + kFixedSaveName;
    std::error_code ec;
    std::unique_ptr<SaveData> store;
    bool fullRecord = false;
    if (std::filesystem::exists(mainPath, ec)) {
        store = LoadOrMoveAside(mainPath);
        fullRecord = true;
    } else if (std::filesystem::exists(fixedPath, ec)) {
        store = LoadOrMoveAside(fixedPath);
    } else {
        // No save file at all: a first start. The guided first game is not
        // built yet, so a first start deals a new game.
        Log::Info("no save file in '" + Storage::PrivatePath() + "': first start");
        ReNew(false);
        return;
    }

    if (store) {
        const SaveData& s = *store;
        auto readInt = [&s](const char* key) {
            std::int32_t v = 0;
            s.TryGetValue(key, v);
            return static_cast<int>(v);
        };
        auto readBool = [&s](const char* key) {
            bool v = false;
            s.TryGetValue(key, v);
            return v;
        };
        const int lastValue = std::max(0, static_cast<int>(numSprites.size()) - 1);
        bestScore = Clamped("bestScore", readInt("bestScore"), 0, INT32_MAX);
        bestBlockValue = Clamped("bestBlockValue", readInt("bestBlockValue"), 0, lastValue);
        score = Clamped("score", readInt("score"), 0, INT32_MAX);
        isNewBestScore = readBool("isNewBestScore");
        isGameing = readBool("isGameing");
        isSoundPlay = readBool("sndEnable");
        isMusicPlay = readBool("mscEnable");
        curSkyColorIdx = readInt("curSkyColorIdx");
        bufferCount = Clamped("blkBufferCount", readInt("blkBufferCount"), 0, kMaxBufferRows);
        const int energyMax = enegyBar != nullptr ? enegyBar->enegyMax : 0;
        int energy = Clamped("enegyNum", readInt("enegyNum"), 0, energyMax);
        int gems = 15;  // a file carried over from the fixed name brings 15 gems
        if (fullRecord) {
            gems = Clamped("gemsNum", readInt("gemsNum"), 0, kMaxGems);
            delCounts = Clamped("delCounts", readInt("delCounts"), 0, INT32_MAX);
            adsTime = DateTime::Min();
            s.TryGetValue("dtAdsTime", adsTime);
            randRemoveCnt = Clamped("randRemoveCnt", readInt("randRemoveCnt"), 0, 1000);
            curPolesSec = Clamped("curPolesSec", readInt("curPolesSec"), 0, INT32_MAX);
            GameMode mode = GameMode::Default;
            s.TryGetValue("GMode", mode);
            GMode = mode;
            DateTime seen = DateTime::Min();
            s.TryGetValue("lastADViewTime", seen);
            lastADViewTime = seen;
        }
        if (gc != nullptr) gc->gemsNum = gems;
        if (enegyBar != nullptr) enegyBar->enegyNum = energy;
        ChangeSkyColor(curSkyColorIdx);
        if (gc != nullptr) gc->UpdateGemNum();
    } else {
        isGameing = false;
    }

    if (!isGameing) {
        ReNew(false);
        return;
    }

    // Restore the running game.
    const SaveData& s = *store;
    if (clsBadgeExchg != nullptr) ResetBadge();
    SetScore(score);
    if (enegyBar != nullptr) enegyBar->UpdateEnegy();
    if (fullRecord && btnRandDel != nullptr) btnRandDel->Init(delCounts, randRemoveCnt, adsTime);
    RemoveAllBlocks();
    const int lastValue = static_cast<int>(numSprites.size()) - 1;
    // A block row's value: 0 for none; a value no block can have reads as none.
    auto blockValue = [&s, lastValue](const std::string& key) {
        std::int32_t v = 0;
        s.TryGetValue(key, v);
        if (v != 0 && (v < 1 || v > lastValue)) {
            Log::Warning("save file: '" + key + "' = " + std::to_string(v) + " is not a block value; left out");
            v = 0;
        }
        return static_cast<int>(v);
    };
    const int cells = hNum > 0 && vNum > 0 ? hNum * vNum : 0;
    for (int i = 0; i < cells && i < static_cast<int>(blockGrids.size()); ++i) {
        const int v = blockValue("BlksData_" + std::to_string(i));
        if (v != 0) CreateBlockOn(blockGrids[static_cast<std::size_t>(i)], v)->gameObject().localScale = Vec3::One();
    }
    std::vector<int> waiting;
    for (int k = 0; k < bufferCount; ++k) {
        const int v = blockValue("BlkBuffer_" + std::to_string(k));
        if (v != 0) waiting.push_back(v);
    }
    if (preBlockBuffer != nullptr) preBlockBuffer->RestoreBlocks(waiting);
    ReNew(true);
}

}  // namespace hx
