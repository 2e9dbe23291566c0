/*
 * Undo works with whole copies: Remember stores the state from before a turn, and Undo starts from
 * that copy, then overwrites what must not go back with the present values.
 */
#include "rules/Undo.h"

#include "rules/Rules.h"

#include <algorithm>
#include <cassert>

namespace hx {

void Remember(UndoHistory& h, const GameState& before, const Outcome& o) {
    // Tested first, so a turn that also dealt a new game leaves no state from the game before.
    if (o.newGame) {
        h.before.reset();
    } else if (o.turn) {
        h.before = before;
    }
}

bool CanUndo(const UndoHistory& h, const GameState& now) {
    return h.before.has_value() && now.running;
}

GameState Undo(UndoHistory& h, const GameState& now, const RulesConfig& cfg) {
    assert(CanUndo(h, now) && "a turn to take back");
    if (!CanUndo(h, now)) return now;
    GameState back = *h.before;
    h.before.reset();
    back.bestScore = std::max(back.bestScore, now.bestScore);
    back.bestBlock = std::max(back.bestBlock, now.bestBlock);
    back.newBest = back.newBest || now.newBest;
    back.gems = now.gems;
    back.mode = now.mode;
    back.sky = now.sky;
    back.sound = now.sound;
    back.music = now.music;
    back.vibration = now.vibration;
    back.lastAdView = now.lastAdView;
    back.clock = now.clock;
    // The timers come along with the clock, since a timer starts by storing the clock's reading.
    back.poleTick = now.poleTick;
    back.refillCheck = now.refillCheck;
    // The checks follow the counters taken back: an unlit pole charges on, a
    // stock below its limit waits for its refill.
    if (StrikeReady(back, cfg)) {
        back.poleTick.running = false;
    } else if (!back.poleTick.running) {
        // The charge counts from the present clock, so time played before the undo adds nothing to
        // it.
        back.poleTick = {true, back.clock};
    }
    if (cfg.removalByTimer && back.removal.count < cfg.removalLimit && !back.refillCheck.running)
        back.refillCheck = {true, back.clock};
    return back;
}

}  // namespace hx
