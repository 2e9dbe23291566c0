#pragma once

#include "rules/GameState.h"

#include <optional>

namespace hx {

struct Outcome;
struct RulesConfig;

// Undo as data: the state before the last turn, while it can be taken back.
// One turn back; the next turn can be taken back again; nothing after a new
// game or at game over.
struct UndoHistory {
    std::optional<GameState> before;
};

// Brings `h` up to date after `o` came of applying an action to `before`: a
// turn can be taken back, a new game leaves nothing to take back, any other
// action keeps what was there.
void Remember(UndoHistory& h, const GameState& before, const Outcome& o);
// Whether there is a turn to take back from `now`: a game runs and a turn was
// made since it began.
bool CanUndo(const UndoHistory& h, const GameState& now);
// Takes the last turn back: the board, the preview row, the score, the
// energy, the skills' counters and the random source as they were before
// it, so the same move deals the same drops again. Records (best score, best
// block, the new-record flag, gems) are never taken back, the settings stay
// as they are, and game time goes on. `h` is emptied. Needs CanUndo.
GameState Undo(UndoHistory& h, const GameState& now, const RulesConfig& cfg);

}  // namespace hx
