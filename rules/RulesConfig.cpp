#include "rules/RulesConfig.h"

#include <algorithm>

namespace hx {

int RulesConfig::RemovalMax() const {
    return std::max({0, removalFirstStock, removalLimit});
}

RulesConfig RulesConfig::MainBoard(int cols, int rows) {
    RulesConfig c;
    c.cols = cols;
    c.rows = rows;
    return c;
}

// The table of differences: the guided game takes only its script's taps,
// never exchanges, scores nothing, feeds no energy and no records, ends on
// a full board instead of a game over, and its removal clears the script's
// cells. Everything else (the grid, paths, merges, chains, the preview row
// and its drops) is the main board's.
RulesConfig RulesConfig::GuidedGame(const GuidedScript& script, int cols, int rows) {
    RulesConfig c;
    c.cols = cols;
    c.rows = rows;
    c.scriptedTaps = true;
    c.exchange = false;
    c.scoring = false;
    c.energyAndRecords = false;
    c.whenFull = WhenFull::GuidedEnd;
    c.removal = Removal::ScriptCells;
    c.script = script;
    return c;
}

}  // namespace hx
