#pragma once

#include "rules/Actions.h"
#include "rules/DateTime.h"
#include "rules/Events.h"
#include "rules/GameState.h"
#include "rules/RulesConfig.h"

#include <vector>

namespace hx {

// The state an action leaves, what it did and what kind of action it was.
struct Outcome {
    GameState state;
    UiState ui;
    std::vector<Event> events;
    // The action was a turn a player can take back: a move or an exchange
    // with all it set off, a strike, a removal.
    bool turn = false;
    // A new game began (also one a skill dealt on a bare board): nothing before
    // it can be taken back.
    bool newGame = false;
};

// Applies `action` to `state` under `cfg`. `now` is the device's local date
// and time at the action: the removal button's refill moments are counted on
// it. Every random draw comes from the state's own source, in the order the
// game has always made them; an action that does not apply (a tap while no
// game runs, a strike before the poles are lit) leaves the state as it was.
// A turn resolves whole: the move, its merges and chains, the drop from the
// preview row, the top-up and the end of the turn with its energy.
Outcome Apply(const RulesConfig& cfg, const GameState& state, const UiState& ui,
              const Action& action, const DateTime& now);

// ---- what the rules see of a board ----------------------------------------------------

// The neighbours of `cell`, clockwise from straight below (the tie-break of
// every search).
std::vector<int> Neighbours(const RulesConfig& cfg, int cell);
// The path a block on `from` takes to `to` on `cells`: start first; empty
// when `to` is not free or cannot be reached.
std::vector<int> PathBetween(const RulesConfig& cfg, const std::vector<int>& cells, int from,
                             int to);
// The free cells, in index order.
std::vector<int> FreeCells(const std::vector<int>& cells);
// What removing a block of `value` scores in `mode`, the mode's bonus included.
long long ScoreGain(int value, GameMode mode);

}  // namespace hx
