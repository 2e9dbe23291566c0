#pragma once

#include "rules/GameId.h"
#include "rules/GameMode.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace hx {

// What a player (or time) does to a game. Every action is applied with the
// device's local date and time of its moment (Rules.h).
namespace act {

// A tap on a cell: select, unselect, move, exchange (or nothing).
struct Tap {
    int cell = -1;
};
// The strike released on a cell: a target loses its block; anything else
// only closes the choice.
struct Strike {
    int cell = -1;
};
// The removal button: with a use in stock, a few random low blocks go.
struct PressRemoval {};
// A removal paid for elsewhere (gems): with a use in stock, 3 to 5 random
// low blocks go and the use is spent.
struct RemoveForGems {};
// A removal that spends nothing: `count` random low blocks (3 when all blocks
// are low and 4 or 5 of them; a new game when all are low and fewer than
// `count`).
struct RemoveDirect {
    int count = 0;
};
// Energy from outside the turn (the developer key, the runner's command).
struct AddEnergy {
    int amount = 0;
};
// A new game: the records, gems and settings stay. `id` asks for that game
// (the command line's, the daily game's): its seed, board and mode; a game
// asked for on another board, or none, gets a fresh seed.
struct NewGame {
    std::optional<GameId> id;
    std::int32_t dailyDay = 0;  // the day (DayNumber) whose daily game `id` is; 0: none
};
// A game read back from its record takes input again.
struct Resume {};
// Game time passes: an empty preview row refills, the poles charge, the
// removal button checks its refill.
struct Elapse {
    double seconds = 0.0;
};
// The display mode steps Default -> OnlyColor -> OnlyNumber -> Default.
struct ChangeMode {};
// Sky colour `index`, or the next one when `index` is not a colour.
struct ChangeSky {
    int index = -1;
};
// ---- the scenario runner's commands, which set a game up --------------------------
// Sets the score (the best score follows it up).
struct SetScore {
    int score = 0;
};
// Sets the poles' charge, as a restore does: they charge on from it.
struct SetCharge {
    int seconds = 0;
};
// A block of `value` on a free cell.
struct Place {
    int cell = -1;
    int value = 0;
};
// Every block off the board.
struct ClearBoard {};
// The preview row becomes `values` (empty when the screen has no such row).
struct SetPreview {
    std::vector<int> values;
};
struct SetMode {
    GameMode mode = GameMode::Default;
};
// Sets the energy bar, as a restore does: a full bar waits for the next
// turn's end (or the next resume) to release.
struct SetEnergy {
    int energy = 0;
};
// The game ends by hand (the developer's end), as at a full board.
struct EndGame {};

// The guided game starts again from its first step; its preview row fills
// with the next step of time.
struct GuidedDeal {};
// The guided game's removal button, once its taps are done.
struct GuidedRemoval {};

}  // namespace act

using Action =
    std::variant<act::Tap, act::Strike, act::PressRemoval, act::RemoveForGems, act::RemoveDirect,
                 act::AddEnergy, act::NewGame, act::Resume, act::Elapse, act::ChangeMode,
                 act::ChangeSky, act::SetScore, act::SetCharge, act::Place, act::ClearBoard,
                 act::SetPreview, act::SetMode, act::SetEnergy, act::EndGame, act::GuidedDeal,
                 act::GuidedRemoval>;

}  // namespace hx
