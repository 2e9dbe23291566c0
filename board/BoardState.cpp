// The game the main board plays, as the rules hold it: every action goes
// through the rules as the screen takes it.
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/Rules.h"
#include "runtime/DateTime.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace hx {

const GameState& Board::State() const {
    // Time passes for the rules when the game is looked at: the state read
    // between two frames is the game after the last one. (The board is never
    // made const; only this view of it is.)
    const_cast<Board*>(this)->ElapseTo(scene().Timers().Now());
    return state_;
}

void Board::Play(const Action& a) {
    if (state_.cells.size() != static_cast<std::size_t>(rules_.Cells())) return;
    if (!std::holds_alternative<act::Elapse>(a)) ElapseTo(scene().Timers().Now());
    Apply(a, LocalClock::Now());
}

void Board::Apply(const Action& a, const DateTime& now) {
    TakeSettings();
    Outcome o = hx::Apply(rules_, state_, ui_, a, now);
    // Time passing is never a turn nor a new game: nothing to remember.
    if (!std::holds_alternative<act::Elapse>(a)) Remember(undo_, state_, o);
    state_ = std::move(o.state);
    ui_ = o.ui;
}

void Board::PlayGuided(const RulesConfig& cfg, const Action& a) {
    PlayGuided(cfg, a, LocalClock::Now());
}

void Board::PlayGuided(const RulesConfig& cfg, const Action& a, const DateTime& now) {
    if (std::holds_alternative<act::GuidedDeal>(a) ||
        guided_.cells.size() != static_cast<std::size_t>(cfg.Cells())) {
        guided_ = EmptyGame(cfg, 0);
        guidedUi_ = {};
        guidedRules_ = cfg;
    }
    guidedOpen_ = true;
    // The two games draw from the one random source of the game.
    guided_.random = state_.random;
    Outcome o = hx::Apply(guidedRules_, guided_, guidedUi_, a, now);
    guided_ = std::move(o.state);
    guidedUi_ = o.ui;
    state_.random = guided_.random;
}

void Board::ElapseTo(double now) {
    // A check due at this very moment waits for the timers' next step, as the
    // screen's does.
    if (!(now > elapsedTo_)) return;
    const double dt = now - elapsedTo_;
    elapsedTo_ = now;
    // The screen's checks run on the timers' time, which is behind the
    // scene's in the middle of a frame; the date follows it.
    const DateTime date = LocalClock::Now().AddSeconds(now - scene().Time());
    Apply(act::Elapse{dt}, date);
    if (guidedOpen_) PlayGuided(guidedRules_, act::Elapse{dt}, date);
}

void Board::TakeSettings() {
    state_.gems = skills->Gems();
    state_.sound = isSoundPlay;
    state_.music = isMusicPlay;
    state_.lastAdView = lastADViewTime;
    state_.vibration = isVibration;
}

void Board::LoadState(const Record* rows, RecordSource source, bool running) {
    rules_ = RulesConfig::MainBoard(hNum, vNum);
    GameState fresh = EmptyGame(rules_, 0);
    fresh.random = scene().Rand();
    fresh.clock = scene().Timers().Now();
    // A carried file holds no removal stock: the button keeps its size and moment.
    fresh.removal.size = skills->Removal().size;
    fresh.removal.refill = skills->Removal().refill;
    elapsedTo_ = fresh.clock;
    undo_ = {};
    ui_ = {};
    if (rows == nullptr) {
        state_ = fresh;
        return;
    }
    state_ = FromRecord(*rows, rules_, fresh, source).state;
    // A damaged file whose running game lost rows gives only its records
    // and settings: a new game starts.
    if (!running) state_.running = false;
}

}  // namespace hx
