/*
 * Makes the empty starting state and answers questions about a state from its counters and the
 * configuration, changing nothing.
 */
#include "rules/GameState.h"

#include "rules/RulesConfig.h"

namespace hx {

GameState EmptyGame(const RulesConfig& cfg, std::uint64_t seed) {
    GameState s;
    s.cells.assign(static_cast<std::size_t>(cfg.Cells()), 0);
    s.random.Seed(seed);
    return s;
}

int Level(const GameState& s, const RulesConfig& cfg) {
    return cfg.levelScore > 0 ? s.score / cfg.levelScore : 0;
}

bool StrikeReady(const GameState& s, const RulesConfig& cfg) {
    const int charge = s.poleCharge < 0 ? 0 : s.poleCharge;
    // Whole poles only: the division drops a partly charged one.
    return charge / cfg.PoleSeconds() >= 4;
}

bool TakesTaps(const GameState& s, const RulesConfig& cfg) {
    if (!cfg.scriptedTaps) return s.running;
    // Guided play ignores `running`; a step equal to the script's length means no tap is awaited.
    return !s.guidedOver && s.guidedStep >= 0 &&
           static_cast<std::size_t>(s.guidedStep) < cfg.script.taps.size();
}

}  // namespace hx
