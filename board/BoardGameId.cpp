// The game's ID at a new game, the daily game, and the vibration a merge gives.
#include "board/Board.h"
#include "runtime/Device.h"
#include "runtime/Scene.h"

namespace hx {
namespace {
constexpr int kMergeMs = 18;  // a merge's pulse
constexpr int kChainMs = 45;  // a chain's
}  // namespace

void Board::BeginGameById() {
    GameId id;
    // A requested ID counts only when it fits this board's columns and rows.
    if (nextGameId && Valid(*nextGameId) && nextGameId->cols == hNum && nextGameId->rows == vNum) {
        id = *nextGameId;
        dailyDay = nextDailyDay;
        GMode = id.mode;
    } else {
        id.cols = hNum;
        id.rows = vNum;
        id.mode = SavedMode();
        id.seed = FreshGameSeed(scene().Rand(), gameId ? std::int64_t{gameId->seed} : -1);
        dailyDay.clear();
    }
    // Dropped even when it did not fit, so a request serves one deal at most.
    nextGameId.reset();
    nextDailyDay.clear();
    // Seeded before DealOnScreen draws the removal size and the blocks, so both follow from the
    // ID.
    scene().Rand().Seed(id.seed);
    gameId = id;
}

// Must run before DealOnScreen, whose BeginGameById clears the request.
act::NewGame Board::AskedNewGame() const {
    act::NewGame a;
    a.id = nextGameId;
    a.dailyDay = DayNumberOf(nextDailyDay);
    return a;
}

std::string Board::GameIdText() const {
    return gameId ? FormatGameId(*gameId) : std::string();
}

void Board::OnSwitchVibration(bool on) {
    isVibration = on;
    SaveGameData();
}

void Board::VibrateForMerge(int combo) {
    if (!isVibration) return;
    Device* d = Device::Current();
    // OnMergeRisen passes comboNum + 1: a comboNum of 0 gives 18 ms, 1 gives 45 ms.
    if (d != nullptr && d->CanVibrate()) d->Vibrate(combo >= 2 ? kChainMs : kMergeMs);
}

}  // namespace hx
