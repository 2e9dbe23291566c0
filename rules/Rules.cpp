// The entry of the rules: one action applied to a state.
#include "rules/Rules.h"

#include "rules/PathSearch.h"
#include "rules/Play.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <type_traits>

namespace hx {
namespace {

// Cell k's neighbours as a range of cell indices, for the path search.
struct NeighbourRange {
    // Only the first `count` entries are neighbours; the rest stay 0, which would otherwise read
    // as cell 0.
    std::array<int, 6> cells{};
    int count = 0;
    const int* begin() const { return cells.data(); }
    const int* end() const { return cells.data() + count; }
};

// Cycles Default, OnlyColor, OnlyNumber and back to Default; a value outside these also lands on
// Default.
void ChangeMode(play::Play& p) {
    switch (p.s.mode) {
        case GameMode::Default:
            p.s.mode = GameMode::OnlyColor;
            break;
        case GameMode::OnlyColor:
            p.s.mode = GameMode::OnlyNumber;
            break;
        default:
            p.s.mode = GameMode::Default;
            break;
    }
    p.Emit(ev::ModeChanged{p.s.mode});
}

// An index within the list picks that colour; any other steps to the next one. With five colours,
// index -1 turns 2 into 3, and turns 4 into 5, which the second check wraps to 0.
void ChangeSky(play::Play& p, int index) {
    const int size = p.cfg.skyCount;
    int& sky = p.s.sky;
    if (index >= 0 && index < size) {
        sky = index;
    } else {
        sky = sky < size ? sky + 1 : 0;
        // A stored index far outside the list starts again from the first colour.
        if (sky < 0 || sky >= size) sky = 0;
    }
    p.Emit(ev::SkyChanged{sky});
}

// What a save of the game raises on its way: the best score up to the score,
// the best block up to the board's highest, without calling it a new record.
// The game saves after every action and while it waits (the board-rest check
// saves once a pass).
void RaiseRecordsQuietly(play::Play& p) {
    if (p.s.score > p.s.bestScore) p.s.bestScore = p.s.score;
    const int top = play::TopValue(p.s.cells);
    if (top > p.s.bestBlock) p.s.bestBlock = top;
}

// Joins the lambdas into one callable, so std::visit picks the handler by the action's type; an
// action type that no handler accepts fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Works on copies of the state and the UI state, so the caller's own stay as they were. The
// handler for the action changes the copies through `p`; records are raised and compared
// afterwards, once the handler's changes are complete.
Outcome Apply(const RulesConfig& cfg, const GameState& state, const UiState& ui,
              const Action& action, const DateTime& now) {
    Outcome out{state, ui, {}, false, false};
    assert(static_cast<int>(state.cells.size()) == cfg.Cells() &&
           "the state is a game of the configuration's board");
    // With asserts compiled out, a board of the wrong size gives back the unchanged copies and no
    // events.
    if (static_cast<int>(state.cells.size()) != cfg.Cells()) return out;
    // `p` refers into `out`, so whatever the handlers change or emit is already in the result.
    play::Play p{cfg, out.state, out.ui, out.events, now};
    // Taken before the action, so the comparison at the end sees a rise from whichever step made
    // it.
    const int bestScore = state.bestScore;
    const int bestBlock = state.bestBlock;
    // A board with scripted taps ignores strikes, new games, resuming, score setting and ending;
    // GuidedDeal is the reverse and works only there.
    const bool main = !cfg.scriptedTaps;
    std::visit(Overloaded{
                   [&](const act::Tap& a) { play::Tap(p, a.cell); },
                   [&](const act::Strike& a) {
                       if (main) play::Strike(p, a.cell);
                   },
                   [&](const act::RemoveForGems&) {
                       if (cfg.removal == RulesConfig::Removal::RandomLowBlocks)
                           play::RemoveForGems(p);
                   },
                   [&](const act::RemoveDirect& a) {
                       if (cfg.removal == RulesConfig::Removal::RandomLowBlocks)
                           play::RemoveDirect(p, a.count);
                   },
                   [&](const act::PressRemoval&) {
                       if (cfg.removal == RulesConfig::Removal::RandomLowBlocks)
                           play::PressRemoval(p);
                   },
                   [&](const act::AddEnergy& a) {
                       if (!cfg.energyAndRecords) return;
                       const int leftover = play::GainEnergy(p, a.amount);
                       // The energy is gained even when no game is running; only the end of the
                       // fill, which may release a full bar, needs one.
                       if (p.s.running) play::FillEnd(p, leftover);
                   },
                   [&](const act::NewGame& a) {
                       if (main) play::NewGame(p, a);
                   },
                   [&](const act::Resume&) {
                       if (main) play::Resume(p);
                   },
                   [&](const act::Elapse& a) { play::Elapse(p, a.seconds); },
                   [&](const act::ChangeMode&) { ChangeMode(p); },
                   [&](const act::ChangeSky& a) { ChangeSky(p, a.index); },
                   [&](const act::SetScore& a) {
                       if (main) play::SetScore(p, a.score);
                   },
                   [&](const act::SetCharge& a) {
                       // The charge must be set first, because SetPoles decides from it whether
                       // the once-a-second count runs.
                       p.s.poleCharge = a.seconds;
                       play::SetPoles(p);
                   },
                   [&](const act::Place& a) {
                       const int n = static_cast<int>(p.s.cells.size());
                       // A cell off the board, an occupied cell or a value below 1 leaves the
                       // board untouched.
                       if (a.cell >= 0 && a.cell < n && a.value >= 1 &&
                           p.s.cells[static_cast<std::size_t>(a.cell)] == 0)
                           p.s.cells[static_cast<std::size_t>(a.cell)] = a.value;
                   },
                   [&](const act::ClearBoard&) {
                       std::fill(p.s.cells.begin(), p.s.cells.end(), 0);
                       // Without this the selection could still name a cell that has just been
                       // emptied.
                       p.ui.selected = -1;
                   },
                   [&](const act::SetPreview& a) { play::SetPreview(p, a.values); },
                   [&](const act::SetMode& a) { p.s.mode = a.mode; },
                   [&](const act::SetEnergy& a) {
                       p.s.energy = std::clamp(a.energy, 0, std::max(0, cfg.energyMax));
                   },
                   [&](const act::EndGame&) {
                       // A game already over is left alone, so ending it twice emits GameOver
                       // once.
                       if (!main || !p.s.running) return;
                       if (p.Records()) play::UpdateBestScore(p);
                       p.s.running = false;
                       p.Emit(ev::GameOver{});
                   },
                   [&](const act::GuidedDeal&) {
                       if (!main) play::GuidedDeal(p);
                   },
                   [&](const act::GuidedRemoval&) {
                       if (cfg.removal == RulesConfig::Removal::ScriptCells) play::GuidedRemoval(p);
                   },
               },
               action);
    // The runner's set-up is no play: the next save raises what it placed.
    const bool setUp = std::holds_alternative<act::Place>(action) ||
                       std::holds_alternative<act::ClearBoard>(action) ||
                       std::holds_alternative<act::SetPreview>(action) ||
                       std::holds_alternative<act::SetScore>(action) ||
                       std::holds_alternative<act::SetMode>(action) ||
                       std::holds_alternative<act::SetEnergy>(action) ||
                       std::holds_alternative<act::SetCharge>(action);
    if (cfg.energyAndRecords && !setUp) RaiseRecordsQuietly(p);
    // This also covers rises made by the quiet step above and by set-up actions such as SetScore.
    if (out.state.bestScore > bestScore || out.state.bestBlock > bestBlock)
        p.Emit(ev::RecordBeaten{out.state.bestScore > bestScore, out.state.bestBlock > bestBlock});
    // An action that ended in a new game is not reported as a turn, even if it began as one.
    out.turn = p.turn && !p.newGame;
    out.newGame = p.newGame;
    return out;
}

std::vector<int> Neighbours(const RulesConfig& cfg, int cell) {
    // HexNeighbours only asserts its range, so a cell off the board is turned away here.
    if (cell < 0 || cell >= cfg.Cells()) return {};
    std::array<int, 6> n{};
    const int count = HexNeighbours(cfg.cols, cfg.rows, cell, n);
    // Copies just the filled front of the array: a corner cell with two neighbours gives two
    // entries, not six.
    return {n.begin(), n.begin() + count};
}

std::vector<int> PathBetween(const RulesConfig& cfg, const std::vector<int>& cells, int from,
                             int to) {
    const int n = static_cast<int>(cells.size());
    // Find indexes its arrays with both ends, so they are checked before it runs.
    if (n != cfg.Cells() || from < 0 || from >= n || to < 0 || to >= n) return {};
    // One scratch for every search: a search runs to its end within the call.
    static PathSearch search;
    // The order HexNeighbours writes is Find's tie-break, so changing it would change which of
    // several equally short paths is taken.
    auto neighbours = [&cfg](int k) {
        NeighbourRange r;
        r.count = HexNeighbours(cfg.cols, cfg.rows, k, r.cells);
        return r;
    };
    auto isEmpty = [&cells](int k) { return cells[static_cast<std::size_t>(k)] == 0; };
    const std::vector<int>& path = search.Find(n, from, to, neighbours, isEmpty);
    // Find gives a single cell when both ends are the same and none when `to` cannot be reached;
    // both come back as an empty path.
    if (path.size() < 2) return {};
    return path;
}

std::vector<int> FreeCells(const std::vector<int>& cells) {
    std::vector<int> out;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (cells[k] == 0) out.push_back(static_cast<int>(k));
    }
    return out;
}

// A value of 5 lies between 4 and 8, nearer to 4, and gains 40, or 60 outside the Default mode. A
// value of 6 is halfway, takes 8 and gains 80, or 120. Values of 0 or less gain nothing.
long long ScoreGain(int value, GameMode mode) {
    if (value <= 0) return 0;
    // The power of two nearest to the value; halfway (3, 6, 12 ...) takes the upper one.
    long long lower = 1;
    while (lower * 2 <= value) lower *= 2;
    // `lower` is a long long, so doubling it past the largest int value cannot overflow.
    const long long upper = lower * 2;
    long long gain = ((value - lower) < (upper - value) ? lower : upper) * 10;
    if (mode != GameMode::Default) gain += gain / 2;  // gain is a multiple of 10: exact
    return gain;
}

}  // namespace hx
