// Score and records, and the skills: the energy bar, the strike, the removal
// button and the guided game's removal.
#include "rules/Play.h"
#include "rules/Rules.h"
#include "rules/SkillChoices.h"

#include <algorithm>
#include <climits>

namespace hx::play {
namespace {

// Converts without a bounds check, so k must already be a valid index: a negative one would wrap
// to a huge value.
std::size_t At(int k) {
    return static_cast<std::size_t>(k);
}

// The removal button spends a use: the full wait starts again and the next
// size is drawn.
void SpendRemoval(Play& p) {
    RemovalStock& r = p.s.removal;
    if (r.count <= 0) return;
    --r.count;
    // A negative period counts as 0, which makes the refill due at once.
    r.refill = p.now.AddSeconds(std::max(0.0, p.cfg.removalPeriod));
    r.size = p.s.random.Range(kRemovalSizeMin, kRemovalSizeMax + 1);
    // A check that is already running keeps its own starting clock; only an idle one is started
    // here.
    if (p.cfg.removalByTimer && !p.s.refillCheck.running) p.s.refillCheck = {true, p.s.clock};
    p.Emit(ev::RemovalSpent{r.count, r.size});
}

}  // namespace

// Adds the points for one block but leaves the cell alone. Callers pass the value and clear the
// cell afterwards, since a cleared cell would read as 0 and score nothing.
void ScoreRemoval(Play& p, int cell, int value) {
    if (!p.cfg.scoring || value <= 0) return;
    GameState& s = p.s;
    const long long gain = ScoreGain(value, s.mode);
    // The bonus is the part of gain to report, not an extra: a gain of 30 reports 10, and the
    // score still rises by 30.
    const long long bonus = s.mode != GameMode::Default ? gain / 3 : 0;
    const int level = Level(s, p.cfg);
    const long long next = static_cast<long long>(s.score) + gain;
    // The sum is made in 64 bits so that a score near the limit stops at INT_MAX instead of
    // overflowing.
    s.score = next > INT_MAX ? INT_MAX : static_cast<int>(next);
    // A score above the best is the best at once, whatever scored it.
    if (s.score > s.bestScore) {
        s.bestScore = s.score;
        s.newBest = true;
    }
    p.Emit(ev::Scored{cell, value, static_cast<int>(gain), static_cast<int>(bonus), s.score});
    // One event names the level reached, even when a single gain passes several.
    if (Level(s, p.cfg) > level) p.Emit(ev::LevelUp{Level(s, p.cfg)});
}

// Checks the score and the highest block on the board separately; either record sets newBest, and
// nothing here clears it.
void UpdateBestScore(Play& p) {
    GameState& s = p.s;
    const int top = TopValue(s.cells);
    if (s.score > s.bestScore) {
        s.bestScore = s.score;
        s.newBest = true;
    }
    if (top > s.bestBlock) {
        s.bestBlock = top;
        s.newBest = true;
    }
}

// Sets the score outright, with no Scored event. A lower score leaves the best as it was and
// reports no level.
void SetScore(Play& p, int score) {
    GameState& s = p.s;
    const int level = Level(s, p.cfg);
    s.score = score;
    if (s.score > s.bestScore) {
        s.bestScore = s.score;
        s.newBest = true;
    }
    if (Level(s, p.cfg) > level) p.Emit(ev::LevelUp{Level(s, p.cfg)});
}

// Fills the bar without releasing it and returns what is left over, the amount FillEnd takes. One
// gain is capped at a full bar: with a maximum of 4, a bar at 3 given 9 adds 4, reaches 7, stays
// at 4 and returns 3.
int GainEnergy(Play& p, int n) {
    GameState& s = p.s;
    const int max = std::max(p.cfg.energyMax, 0);
    const int added = std::clamp(n, 0, max);
    s.energy += added;
    int leftover = 0;
    if (s.energy > max) {
        // The remainder, not the difference: 4 + 4 keeps nothing, 3 + 3 keeps 2.
        leftover = max > 0 ? s.energy % max : 0;
        s.energy = max;
    }
    p.Emit(ev::EnergyGained{added, s.energy});
    return leftover;
}

// Releases a bar that is exactly full, then starts the emptied bar with the leftover. It must
// follow the gain, because ReleaseEnergy sets the energy to 0 and would wipe a leftover stored
// earlier.
void FillEnd(Play& p, int leftover) {
    GameState& s = p.s;
    if (s.energy != p.cfg.energyMax || !s.running) return;
    ReleaseEnergy(p);
    // A release that took the last blocks dealt a new game, whose bar starts empty.
    if (leftover > 0 && s.running && !p.newGame) {
        s.energy = std::clamp(leftover, 0, std::max(p.cfg.energyMax, 0));
        p.Emit(ev::EnergyGained{s.energy, s.energy});
    }
}

void ReleaseEnergy(Play& p) {
    GameState& s = p.s;
    if (!s.running) return;
    // On a board with no value from 1 to 4 this still draws one of the four. No cell matches, so
    // the event carries an empty list and the bar is emptied all the same.
    const int value = PickLowValue(s.cells, s.random);
    ev::EnergyReleased released{value, {}};
    for (std::size_t k = 0; k < s.cells.size(); ++k) {
        if (s.cells[k] == value) released.cells.push_back(static_cast<int>(k));
    }
    // The cells are gathered first so that the release event comes before the Scored events of its
    // blocks.
    p.Emit(released);
    for (int k : released.cells) {
        ScoreRemoval(p, k, s.cells[At(k)]);
        s.cells[At(k)] = 0;
    }
    s.energy = 0;
    if (!released.cells.empty()) NewGameIfBare(p);
}

void Strike(Play& p, int cell) {
    GameState& s = p.s;
    if (!s.running || !StrikeReady(s, p.cfg)) return;
    // The press on the poles opens the choice, which takes the selection away.
    if (p.ui.selected >= 0) {
        p.Emit(ev::Unselected{p.ui.selected});
        p.ui.selected = -1;
    }
    const std::vector<int> targets = StrikeTargets(s.cells);
    // Only occupied cells are targets, so this also turns down empty cells and indices off the
    // board. The selection is already gone by now, but the charge is kept and no turn is counted.
    if (std::find(targets.begin(), targets.end(), cell) == targets.end()) return;
    p.turn = true;
    s.poleCharge = 0;
    SetPoles(p);
    const int value = s.cells[At(cell)];
    p.Emit(ev::Struck{cell, value});
    ScoreRemoval(p, cell, value);
    s.cells[At(cell)] = 0;
    NewGameIfBare(p);
}

namespace {

// Takes `count` blocks of `pool`, each drawn from the cells not taken yet,
// and scores them.
void RemoveFromPool(Play& p, RemovalPool pool, int count) {
    GameState& s = p.s;
    p.turn = true;
    ev::Removed removed;
    // Stops early when the pool runs out: 5 asked of a pool of 2 takes both.
    for (int k = 0; k < count && !pool.cells.empty(); ++k) {
        const int at = s.random.Range(0, static_cast<int>(pool.cells.size()));
        removed.cells.push_back(pool.cells[At(at)]);
        // Taking the cell out of the pool keeps it from being drawn twice. From {2, 7, 9}, a draw
        // of 1 takes cell 7 and the next draw is between 2 and 9.
        pool.cells.erase(pool.cells.begin() + at);
    }
    p.Emit(removed);
    for (int k : removed.cells) {
        ScoreRemoval(p, k, s.cells[At(k)]);
        s.cells[At(k)] = 0;
    }
}

}  // namespace

void PressRemoval(Play& p) {
    GameState& s = p.s;
    // An empty stock ends the press silently, without the Refused event. The `true` passed to
    // PlanRemoval below is therefore accurate, though the Button kind does not read it.
    if (s.removal.count <= 0) return;
    RemovalPool pool = FindRemovalPool(s.cells);
    const RemovalPlan plan =
        PlanRemoval(RemovalKind::Button, pool, s.removal.size, s.running, true);
    switch (plan.action) {
        case RemovalPlan::Action::Nothing:
            return;
        case RemovalPlan::Action::Refuse:
            p.Emit(ev::Refused{-1});
            return;
        case RemovalPlan::Action::NewGame:
            // Returns before SpendRemoval, so this way to a new game spends no use.
            NewGame(p);
            return;
        case RemovalPlan::Action::Remove:
            break;
    }
    RemoveFromPool(p, std::move(pool), plan.count);
    // Spending comes after the picks because it draws the next size from the same random source;
    // swapping the two would change which blocks go.
    SpendRemoval(p);
    NewGameIfBare(p);
}

void RemoveForGems(Play& p) {
    GameState& s = p.s;
    RemovalPool pool = FindRemovalPool(s.cells);
    // The 0 is a placeholder, since the plan ignores the count for this kind.
    const RemovalPlan plan =
        PlanRemoval(RemovalKind::Gems, pool, 0, s.running, s.removal.count > 0);
    if (plan.action == RemovalPlan::Action::NewGame) NewGame(p);
    if (plan.action != RemovalPlan::Action::Remove) return;
    // The size is drawn before the picks.
    const int count = s.random.Range(kRemovalSizeMin, kRemovalSizeMax + 1);
    RemoveFromPool(p, std::move(pool), count);
    SpendRemoval(p);
    NewGameIfBare(p);
}

// Neither a stopped game nor an empty stock holds this back: the Direct plan reads neither gate,
// and SpendRemoval is not called.
void RemoveDirect(Play& p, int count) {
    RemovalPool pool = FindRemovalPool(p.s.cells);
    const RemovalPlan plan = PlanRemoval(RemovalKind::Direct, pool, count, p.s.running, true);
    if (plan.action == RemovalPlan::Action::NewGame) NewGame(p);
    if (plan.action != RemovalPlan::Action::Remove) return;
    RemoveFromPool(p, std::move(pool), plan.count);
    NewGameIfBare(p);
}

void GuidedRemoval(Play& p) {
    GameState& s = p.s;
    const std::size_t taps = p.cfg.script.taps.size();
    // Runs once, after the last scripted tap. The negative check must come before the cast, which
    // would turn -1 into a huge step that looks finished.
    if (s.guidedOver || s.guidedStep < 0 || static_cast<std::size_t>(s.guidedStep) < taps) return;
    ev::Removed removed;
    for (int k : p.cfg.script.removalCells) {
        // Script cells that are off the board or empty are skipped. A cell listed twice is taken
        // once, as it holds 0 the second time.
        if (k < 0 || k >= static_cast<int>(s.cells.size()) || s.cells[At(k)] == 0) continue;
        removed.cells.push_back(k);
        ScoreRemoval(p, k, s.cells[At(k)]);
        s.cells[At(k)] = 0;
    }
    p.Emit(removed);
    // Set even when no cell held a block, so the guided game ends on this press either way.
    s.guidedOver = true;
    p.Emit(ev::GuidedEnded{});
}

}  // namespace hx::play
