#pragma once

#include <vector>

namespace hx {

class Random;

// The skills' choices on a board given as one value a cell in index order (0
// for an empty cell): the strike's targets, the energy bar's value and what
// a random removal may take.

// ---- the strike -------------------------------------------------------------

// The indices of every block except those of the board's highest value when
// that value is 5 or more. In the order of the walk: cells in index order,
// and a top group (the highest value of 5 or more seen so far) that joins the
// result, in its order, when a higher value replaces it.
std::vector<int> StrikeTargets(const std::vector<int>& values);

// ---- the energy bar's skill ---------------------------------------------------

// The values from 1 to 4 that the most blocks hold, in increasing order; all
// four when no block holds one. Other values are ignored.
std::vector<int> MostFrequentLowValues(const std::vector<int>& cellValues);
// The value the energy bar's skill removes: one of MostFrequentLowValues,
// each with equal chance (one draw from `rnd`, also when there is one).
int PickLowValue(const std::vector<int>& cellValues, Random& rnd);

// ---- random removals -------------------------------------------------------------

// Blocks a removal may take: values 1 to 4.
inline constexpr int kRemovableMin = 1;
inline constexpr int kRemovableMax = 4;

// Blocks one use of the removal button takes: 3 at first, then drawn from 3 to 5.
inline constexpr int kRemovalSizeMin = 3;
inline constexpr int kRemovalSizeMax = 5;

// The cells a removal picks from.
struct RemovalPool {
    std::vector<int> cells;  // indices of the cells holding a value 1..4, ascending
    int others = 0;          // blocks of every other value
};
RemovalPool FindRemovalPool(const std::vector<int>& cellValues);

// The three ways into a removal; they differ in what they refuse, how many
// blocks go and when a new game starts instead.
enum class RemovalKind {
    Button,  // the removal button: closed input refuses; a spent use afterwards
    Gems,    // a removal paid for elsewhere: a use must be in stock; size drawn 3..5
    Direct,  // a scene control: ignores input and stock, spends nothing
};

struct RemovalPlan {
    enum class Action { Nothing, Refuse, NewGame, Remove };
    Action action = Action::Nothing;  // Refuse: nothing happens but the refusal sound
    int count = 0;                    // blocks to remove (Remove only); may exceed the pool
};

// What a removal of `kind` does on a board with `pool`. `count` is the asked
// size (ignored for Gems, whose size the caller draws once the plan says
// Remove, from 3 to 5). `canClick` is the board's input gate, `canSub` whether
// the button has a use in stock. A board without a block plans a new game,
// once past the gates of its kind.
RemovalPlan PlanRemoval(RemovalKind kind, const RemovalPool& pool, int count, bool canClick,
                        bool canSub);

}  // namespace hx
