#pragma once

#include "rules/GameMode.h"

#include <utility>
#include <variant>
#include <vector>

namespace hx {

// What an action did, in the order it happened: what the screen plays back.
// Cells are cell indices; values are block values.
namespace ev {

struct Selected {
    int cell = -1;
};
struct Unselected {
    int cell = -1;
};
// A free cell tapped with nothing selected.
struct EmptyTapped {
    int cell = -1;
};
// A move no path allows (`cell` is its target), or a removal with nothing to
// take (`cell` -1).
struct Refused {
    int cell = -1;
};
// The selected block travels along `path` (start first, target last; two
// cells for a neighbour).
struct Moved {
    int from = -1;
    int to = -1;
    int value = 0;
    std::vector<int> path;
};
// The blocks of two neighbouring cells swap.
struct Exchanged {
    int from = -1;
    int to = -1;
};
// A block that flies into a merge: along `chain`, the cells by which the
// search reached it, from the core to its own.
struct Absorbed {
    int cell = -1;
    int value = 0;
    std::vector<int> chain;
};
// A group merged into `core`, which rose from `value` to `risen`. `combo`
// counts the merges of the turn, this one included (2 and up: a chain).
struct Merged {
    int core = -1;
    int value = 0;
    int risen = 0;
    std::vector<Absorbed> absorbed;
    int combo = 0;
};
// The preview row's blocks drop: slot `slot` onto `cell`.
struct Dropped {
    struct Drop {
        int slot = 0;
        int cell = -1;
        int value = 0;
    };
    std::vector<Drop> drops;
};
// The preview row now holds `row`: its first `kept` blocks waited already and
// slide to their new slots, the rest are new.
struct PreviewToppedUp {
    int kept = 0;
    std::vector<int> row;
};
// A removed block scored `gain`, of which `bonus` is the display mode's.
struct Scored {
    int cell = -1;
    int value = 0;
    int gain = 0;
    int bonus = 0;
    int score = 0;  // the score after it
};
// The sparks of a merge's or a combo's energy run: `payload` energy reaches
// the bar at its end; a run that pays nothing goes `points` markers up (-1:
// the whole way).
struct EnergyRun {
    int payload = 0;
    int points = -1;
};
struct EnergyGained {
    int amount = 0;
    int energy = 0;  // the bar after it
};
// The full bar's skill: every block of `value` went.
struct EnergyReleased {
    int value = 0;
    std::vector<int> cells;
};
struct Struck {
    int cell = -1;
    int value = 0;
};
struct Removed {
    std::vector<int> cells;
};
struct RemovalSpent {
    int stock = 0;
    int nextSize = 0;
};
struct Refilled {
    int stock = 0;
};
struct PoleCharged {
    int charge = 0;
    bool ready = false;
};
struct LevelUp {
    int level = 0;
};
// The action raised the best score, the best block or both.
struct RecordBeaten {
    bool score = false;
    bool block = false;
};
struct GameOver {};
// A new game's blocks, in the order dealt: (cell, value).
struct Dealt {
    std::vector<std::pair<int, int>> blocks;
};
struct ModeChanged {
    GameMode mode = GameMode::Default;
};
struct SkyChanged {
    int sky = 0;
};
// The guided game's script moved on to step `step` (its length: the removal is next).
struct GuidedStepped {
    int step = 0;
};
struct GuidedEnded {};

}  // namespace ev

using Event = std::variant<ev::Selected, ev::Unselected, ev::EmptyTapped, ev::Refused, ev::Moved,
                           ev::Exchanged, ev::Merged, ev::Dropped, ev::PreviewToppedUp, ev::Scored,
                           ev::EnergyRun, ev::EnergyGained, ev::EnergyReleased, ev::Struck,
                           ev::Removed, ev::RemovalSpent, ev::Refilled, ev::PoleCharged,
                           ev::LevelUp, ev::RecordBeaten, ev::GameOver, ev::Dealt, ev::ModeChanged,
                           ev::SkyChanged, ev::GuidedStepped, ev::GuidedEnded>;

}  // namespace hx
