#pragma once

// The rules' own workings while one action is applied; Rules.h is the
// interface, this header is for the files of rules/ alone.

#include "rules/Actions.h"
#include "rules/DateTime.h"
#include "rules/Events.h"
#include "rules/GameState.h"
#include "rules/RulesConfig.h"

#include <utility>
#include <vector>

namespace hx::play {

// One action being applied: the state it changes, what it tells, and the
// bookkeeping of the turn it may be.
struct Play {
    const RulesConfig& cfg;
    GameState& s;
    UiState& ui;
    std::vector<Event>& events;
    DateTime now;
    bool turn = false;
    bool newGame = false;

    // ---- the running turn ---------------------------------------------------------
    int combo = 0;  // merges of the turn
    // The energy of the last merge's run, which reaches the bar when the next
    // merge or the turn ends (0: it pays nothing).
    int runPayload = 0;
    bool runOnItsWay = false;
    // The bar's last gain of the turn came as its last merge ended: its fill
    // still runs when input opens, and releases a full bar with this overflow.
    bool fillRunning = false;
    int fillLeftover = 0;

    void Emit(Event e) { events.push_back(std::move(e)); }
    bool Records() const { return cfg.energyAndRecords; }
};

// ---- the board (Turn.cpp) ------------------------------------------------------------

int TopValue(const std::vector<int>& cells);
bool Empty(const std::vector<int>& cells);
// A tap on a cell, as the board takes it.
void Tap(Play& p, int cell);

// ---- score and records (Skills.cpp) ---------------------------------------------------

// Scores the removal of a block of `value` from `cell` (nothing on a board
// that does not score).
void ScoreRemoval(Play& p, int cell, int value);
// The best records against the score and the board's highest block.
void UpdateBestScore(Play& p);
// Sets the score; the best score follows it up.
void SetScore(Play& p, int score);

// ---- the skills (Skills.cpp) ---------------------------------------------------------

// Adds `n` energy (at most a full bar's worth); the overflow above the
// capacity modulo the capacity.
int GainEnergy(Play& p, int n);
// The end of a gain's fill on an open board: a full bar releases and takes
// back `leftover`.
void FillEnd(Play& p, int leftover);
// The bar's skill: every block of the most frequent low value goes (one draw).
void ReleaseEnergy(Play& p);
void Strike(Play& p, int cell);
void PressRemoval(Play& p);
void RemoveForGems(Play& p);
void RemoveDirect(Play& p, int count);
void GuidedRemoval(Play& p);

// ---- new games and the preview row (Games.cpp) ---------------------------------------

// `asked`: the game asked for (see act::NewGame); a fresh seed without it.
void NewGame(Play& p, const act::NewGame& asked = {});
void Resume(Play& p);
void GuidedDeal(Play& p);
// A board a skill left bare starts a new game.
void NewGameIfBare(Play& p);
// Tops the preview row up to its next batch (`countFree`: the batch size
// follows the free cells, and sets what the next refill brings).
void PushPreview(Play& p, bool countFree);
// The refill of an empty preview row.
void TopUpIfEmpty(Play& p);
// The preview row holds `values`, or nothing when no row of their number is laid out.
void SetPreview(Play& p, const std::vector<int>& values);
// The poles start charging again from `poleCharge` (their first second at once).
void SetPoles(Play& p);
// The removal button's stock, size and refill moment; its checks start.
void InitRemoval(Play& p, int count, int size, const DateTime& refill);
void Elapse(Play& p, double seconds);

}  // namespace hx::play
