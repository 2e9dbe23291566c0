#pragma once

#include "rules/DateTime.h"
#include "rules/GameId.h"
#include "rules/GameMode.h"
#include "rules/Random.h"

#include <vector>

namespace hx {

struct RulesConfig;

// The removal button's stock, as the save record keeps it.
struct RemovalStock {
    int count = 0;    // uses in stock
    int size = 3;     // blocks the next use removes
    DateTime refill;  // when the next use comes back (the device's local clock)

    bool operator==(const RemovalStock&) const = default;
};

// A check that runs once a second of game time while `running`: the poles'
// charge and the removal's refill. `due` is the game time of its next run.
struct SecondCheck {
    bool running = false;
    double due = 0.0;

    bool operator==(const SecondCheck&) const = default;
};

// One game as plain data: what a player expects back after a restart or an
// undo. Cells are numbered row by row from the bottom left (index = row *
// cols + column); a value of 0 is an empty cell. The rules (Rules.h) make a
// next state from a state and an action; nothing here knows the screen.
struct GameState {
    // ---- the board --------------------------------------------------------------
    std::vector<int> cells;       // one value a cell
    std::vector<int> preview;     // the blocks waiting to drop, in slot order
    bool previewOfThree = false;  // the next refill without a count of free cells brings 3

    // ---- score and records ----------------------------------------------------------
    int score = 0;
    int bestScore = 0;
    int bestBlock = 4;
    bool newBest = false;  // a record fell in this game
    bool running = false;  // a game runs: false before the first deal and after game over

    // ---- settings the record keeps ----------------------------------------------------
    GameMode mode = GameMode::Default;
    int sky = 0;
    bool sound = true;
    bool music = true;
    DateTime lastAdView;    // carried through the record unread
    bool vibration = true;  // a merge and a chain vibrate the device

    // ---- the game's ID (rules/GameId.h) -------------------------------------------------------
    std::int32_t gameSeed = -1;  // the seed of its deal; -1: not known (a game from before IDs)
    std::int32_t gameShape = 0;  // its board and mode at the deal (GameShape)
    std::int32_t dailyDay = 0;   // the day (DayNumber) whose daily game it is; 0: none

    // ---- the skills' counters -------------------------------------------------------
    int energy = 0;
    int poleCharge = 0;  // seconds; the strike is ready at RulesConfig::polesFullSeconds
    RemovalStock removal;
    int gems = 0;

    // ---- the guided game's script -------------------------------------------------------
    int guidedStep = 0;       // the next expected tap
    bool guidedOver = false;  // its end: nothing more to do on it

    // ---- the game's own random source and clock -------------------------------------------
    Random random;
    double clock = 0.0;  // game seconds as the checks count them
    SecondCheck poleTick;
    SecondCheck refillCheck;

    bool operator==(const GameState&) const = default;
};

// What a player has picked, apart from the game: undo and the record leave it out.
struct UiState {
    int selected = -1;  // the selected cell, or -1

    bool operator==(const UiState&) const = default;
};

// An empty board of `cfg`'s size, no game running yet, and a random source
// seeded with `seed`.
GameState EmptyGame(const RulesConfig& cfg, std::uint64_t seed);

// The badge's level: score / levelScore (0 when levelScore is 0).
int Level(const GameState& s, const RulesConfig& cfg);
// Whether the strike can be used: all four poles lit.
bool StrikeReady(const GameState& s, const RulesConfig& cfg);
// Whether the board takes a tap: a game runs (the main board), or the
// guided game's script still waits for one.
bool TakesTaps(const GameState& s, const RulesConfig& cfg);

}  // namespace hx
