// The turn: a tap selects, unselects, exchanges or moves; a move's block
// merges with its group or the preview row drops; merges chain; the turn
// ends with a top-up, the combo's energy and a full bar's release, or with
// a full board.
#include "rules/PathSearch.h"
#include "rules/Play.h"
#include "rules/Rules.h"
#include "rules/SkillChoices.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace hx::play {
namespace {

std::size_t At(int k) {
    return static_cast<std::size_t>(k);
}

// The merge search's marks, a cell at a time: empty for a block the current
// search has not reached, else the cells by which it was reached, from the
// core to the block. Blocks do not move during a search, so a cell stands
// for its block. The marks outlive one search: the board-wide scan looks at
// each group once, from its lowest cell.
struct Marks {
    std::vector<std::vector<int>> chain;
    explicit Marks(std::size_t cells) : chain(cells) {}
    void Clear() {
        for (auto& c : chain) c.clear();
    }
};

class Turn {
  public:
    explicit Turn(Play& p) : p_(p), s_(p.s), marks_(p.s.cells.size()) {}

    void Move(int from, int to, const std::vector<int>& path);
    void Exchange(int from, int to);

  private:
    int& Cell(int k) { return s_.cells[At(k)]; }
    // One step of the depth-first group search from `core`.
    void TryDel(int core, int grid, std::vector<int>& same, const std::vector<int>* chain);
    // Merges the group of `grid` into it when it has 4 blocks or more.
    bool CheckSameBlock(int grid, bool isCore);
    void Merge(int core, const std::vector<int>& same, bool nextAtCore);
    // The next merge: at `from`, or the first group over the whole board (-1).
    void AutoCheck(int from);
    void Drop();
    void AfterDrop();
    void TurnEnd();

    Play& p_;
    GameState& s_;
    Marks marks_;
};

void Turn::TryDel(int core, int grid, std::vector<int>& same, const std::vector<int>* chain) {
    if (Cell(core) == 0 || Cell(grid) == 0) return;
    if (Cell(grid) != Cell(core)) return;
    std::vector<int>& mine = marks_.chain[At(grid)];
    if (!mine.empty()) return;
    if (chain != nullptr) mine = *chain;
    mine.push_back(grid);
    if (grid != core) same.push_back(grid);
    std::array<int, 6> n{};
    const int count = HexNeighbours(p_.cfg.cols, p_.cfg.rows, grid, n);
    for (int k = 0; k < count; ++k) {
        if (Cell(n[At(k)]) != 0) TryDel(core, n[At(k)], same, &marks_.chain[At(grid)]);
    }
}

bool Turn::CheckSameBlock(int grid, bool isCore) {
    std::vector<int> same;
    TryDel(grid, grid, same, nullptr);
    if (same.size() < 3) return false;
    Merge(grid, same, isCore);
    return true;
}

void Turn::Merge(int core, const std::vector<int>& same, bool nextAtCore) {
    const int value = Cell(core);
    const int risen = std::min(value + 2, p_.cfg.lastValue);
    ev::Merged merged{core, value, risen, {}, p_.combo + 1};
    for (int f : same) merged.absorbed.push_back({f, Cell(f), marks_.chain[At(f)]});
    p_.Emit(std::move(merged));
    // The blocks arrive and score; the core rises once the last one is in.
    for (int f : same) {
        ScoreRemoval(p_, f, Cell(f));
        Cell(f) = 0;
    }
    if (p_.Records()) {
        // The previous merge's run reaches the bar now, if it had not yet,
        // while input is still closed; this merge's run sets off.
        const int samenum = static_cast<int>(same.size());
        p_.fillRunning = false;
        if (p_.runOnItsWay && p_.runPayload > 0) {
            p_.fillLeftover = GainEnergy(p_, p_.runPayload);
            p_.fillRunning = true;
        }
        const int threshold = p_.cfg.energyThreshold;
        p_.runPayload = samenum >= threshold ? samenum - threshold + 1 : 0;
        p_.runOnItsWay = true;
        p_.Emit(ev::EnergyRun{p_.runPayload,
                              p_.runPayload > 0 ? -1 : std::min(samenum, threshold) + 1});
    }
    Cell(core) = risen;
    if (p_.Records()) UpdateBestScore(p_);
    ++p_.combo;
    marks_.Clear();
    AutoCheck(nextAtCore ? core : -1);
}

void Turn::AutoCheck(int from) {
    if (from < 0) {
        for (int g = 0; g < static_cast<int>(s_.cells.size()); ++g) {
            if (CheckSameBlock(g, false)) return;
        }
    } else if (CheckSameBlock(from, true)) {
        return;
    }
    if (p_.combo > 0) {
        PushPreview(p_, true);
    } else if (FreeCells(s_.cells).empty()) {
        PushPreview(p_, true);
        if (p_.cfg.whenFull == RulesConfig::WhenFull::GameOver) {
            if (p_.Records()) UpdateBestScore(p_);
            s_.running = false;
            p_.Emit(ev::GameOver{});
        } else {
            s_.guidedOver = true;
            p_.Emit(ev::GuidedEnded{});
        }
        return;
    }
    TurnEnd();
}

// Input opens again. The energy of the turn reaches the bar in the order the
// game plays it: the last merge's run is cut short by the combo's run and
// pays at once; a full bar whose fill is still running releases when the
// fill ends (and takes back its overflow), one with no fill running at once;
// then the combo's run (or a lone merge's own) arrives.
void Turn::TurnEnd() {
    if (!p_.Records()) return;
    const int combo = p_.combo;
    if (combo >= 2) {
        if (p_.runOnItsWay && p_.runPayload > 0) {
            p_.fillLeftover = GainEnergy(p_, p_.runPayload);
            p_.fillRunning = true;
        }
        p_.runOnItsWay = false;
        p_.Emit(ev::EnergyRun{combo - 1, -1});
    }
    if (s_.energy >= p_.cfg.energyMax && !p_.fillRunning) ReleaseEnergy(p_);
    if (p_.fillRunning) FillEnd(p_, p_.fillLeftover);
    p_.fillRunning = false;
    // A release that took the last blocks dealt a new game, which forgets the run.
    if (p_.newGame) return;
    int arriving = 0;
    if (combo >= 2) {
        arriving = combo - 1;
    } else if (p_.runOnItsWay) {
        arriving = p_.runPayload;
    }
    p_.runOnItsWay = false;
    if (arriving > 0) FillEnd(p_, GainEnergy(p_, arriving));
}

void Turn::Move(int from, int to, const std::vector<int>& path) {
    p_.turn = true;
    const int value = Cell(from);
    Cell(from) = 0;
    p_.Emit(ev::Moved{from, to, value, path});
    p_.combo = 0;
    Cell(to) = value;
    marks_.Clear();
    std::vector<int> same;
    TryDel(to, to, same, nullptr);
    p_.ui.selected = -1;
    if (same.size() >= 3) {
        Merge(to, same, true);
    } else {
        Drop();
    }
}

void Turn::Exchange(int from, int to) {
    p_.turn = true;
    p_.combo = 0;
    std::swap(Cell(from), Cell(to));
    p_.ui.selected = -1;
    p_.Emit(ev::Exchanged{from, to});
    Drop();
}

// The preview row drops its blocks onto random free cells, each onto another;
// a row left empty refills while they fall; then the whole board is searched.
void Turn::Drop() {
    s_.previewOfThree = true;
    std::vector<int> free = FreeCells(s_.cells);
    if (free.empty()) {
        AfterDrop();
        return;
    }
    const std::size_t n = std::min(s_.preview.size(), free.size());
    if (free.size() - n > 5) s_.previewOfThree = false;
    // An empty row drops nothing and the search is skipped: the board is
    // as quiet as before the move.
    if (n == 0) {
        TurnEnd();
        return;
    }
    ev::Dropped dropped;
    for (std::size_t k = 0; k < n; ++k) {
        const int pick = s_.random.Range(0, static_cast<int>(free.size()));
        const int cell = free[At(pick)];
        Cell(cell) = s_.preview[k];
        dropped.drops.push_back({static_cast<int>(k), cell, s_.preview[k]});
        free.erase(free.begin() + pick);
    }
    s_.preview.erase(s_.preview.begin(), s_.preview.begin() + static_cast<std::ptrdiff_t>(n));
    p_.Emit(std::move(dropped));
    TopUpIfEmpty(p_);
    AfterDrop();
}

void Turn::AfterDrop() {
    marks_.Clear();
    p_.combo = 0;
    AutoCheck(-1);
}

}  // namespace

int TopValue(const std::vector<int>& cells) {
    int top = 0;
    for (int v : cells) top = std::max(top, v);
    return top;
}

bool Empty(const std::vector<int>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](int v) { return v == 0; });
}

void Tap(Play& p, int cell) {
    GameState& s = p.s;
    if (cell < 0 || cell >= static_cast<int>(s.cells.size())) return;
    if (!TakesTaps(s, p.cfg)) return;
    if (p.cfg.scriptedTaps) {
        if (cell != p.cfg.script.taps[At(s.guidedStep)]) return;
        // The tap consumes its step before anything else, whatever it turns out to do.
        ++s.guidedStep;
        p.Emit(ev::GuidedStepped{s.guidedStep});
    }
    UiState& ui = p.ui;
    // A selected block that left its cell (merged away, removed) is no selection any more.
    if (ui.selected >= 0 && s.cells[At(ui.selected)] == 0) {
        p.Emit(ev::Unselected{ui.selected});
        ui.selected = -1;
    }
    if (s.cells[At(cell)] != 0) {
        if (cell == ui.selected) {
            ui.selected = -1;
            p.Emit(ev::Unselected{cell});
            return;
        }
        if (ui.selected >= 0 && p.cfg.exchange && s.score >= p.cfg.exchangeScore &&
            s.cells[At(ui.selected)] != s.cells[At(cell)]) {
            const std::vector<int> around = Neighbours(p.cfg, ui.selected);
            if (std::find(around.begin(), around.end(), cell) != around.end()) {
                Turn(p).Exchange(ui.selected, cell);
                return;
            }
        }
        ui.selected = cell;
        p.Emit(ev::Selected{cell});
        return;
    }
    if (ui.selected < 0) {
        p.Emit(ev::EmptyTapped{cell});
        return;
    }
    const std::vector<int> path = PathBetween(p.cfg, s.cells, ui.selected, cell);
    if (path.size() < 2) {
        p.Emit(ev::Refused{cell});
        return;
    }
    Turn(p).Move(ui.selected, cell, path);
}

}  // namespace hx::play
