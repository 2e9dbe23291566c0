// New games, a restored game taking input, the guided game's deal, the
// preview row's refills, and the two once-a-second checks: the poles' charge
// and the removal's refill.
#include "rules/PathSearch.h"
#include "rules/Play.h"
#include "rules/Rules.h"
#include "rules/SkillChoices.h"

#include <algorithm>
#include <array>

namespace hx::play {
namespace {

// Checks whose moment has come within this much of the clock run: it
// absorbs the rounding of summed frame times.
constexpr double kEpsilon = 1e-6;
// The removal's refill is checked this often, in seconds.
constexpr double kCheckPeriod = 1.0;
// Refills of an empty row whose batch size has no layout, tried in a row.
constexpr int kRefillTries = 64;

std::size_t At(int k) {
    return static_cast<std::size_t>(k);
}

bool HasRowSize(const RulesConfig& cfg, int n) {
    return std::find(cfg.rowSizes.begin(), cfg.rowSizes.end(), n) != cfg.rowSizes.end();
}

// A value for a block dealt on `cell`: one its neighbours do not hold, from
// 1 to numberMax - 1 (one draw), or numberMax + 1 when they hold them all.
int NewBlockValue(Play& p, int cell) {
    std::array<int, 6> n{};
    const int count = HexNeighbours(p.cfg.cols, p.cfg.rows, cell, n);
    std::vector<int> allowed;
    for (int v = 1; v < p.cfg.numberMax; ++v) {
        bool taken = false;
        for (int k = 0; k < count; ++k) taken = taken || p.s.cells[At(n[At(k)])] == v;
        if (!taken) allowed.push_back(v);
    }
    if (allowed.empty()) return p.cfg.numberMax + 1;
    return allowed[At(p.s.random.Range(0, static_cast<int>(allowed.size())))];
}

void Deal(Play& p) {
    const int n = static_cast<int>(p.s.cells.size());
    // More blocks than cells deal one fewer than the cells; as many fill them.
    const int blocks = p.cfg.startBlocks > n ? n - 1 : p.cfg.startBlocks;
    std::vector<int> candidates;
    for (int k = 0; k < n; ++k) candidates.push_back(k);
    ev::Dealt dealt;
    for (int k = 0; k < blocks && !candidates.empty(); ++k) {
        const int pos = p.s.random.Range(0, static_cast<int>(candidates.size()));
        const int target = candidates[At(pos)];
        candidates.erase(candidates.begin() + pos);
        const int value = NewBlockValue(p, target);
        p.s.cells[At(target)] = value;
        dealt.blocks.push_back({target, value});
    }
    p.Emit(std::move(dealt));
}

// One run of the removal's refill check at the game's clock and `now`;
// false when it moved its next run onto the refill moment.
bool CheckRefill(Play& p) {
    GameState& s = p.s;
    RemovalStock& r = s.removal;
    const double d = p.now.SecondsSince(r.refill);
    if (d >= 0.0) {
        const int before = r.count;
        const int limit = p.cfg.removalLimit;
        r.count = r.count >= limit ? limit : r.count + 1;
        if (r.count < limit) {
            r.refill = p.now.AddSeconds(p.cfg.removalPeriod);
        } else {
            s.refillCheck.running = false;
            // A stock at its limit already keeps its (past) moment.
            if (before < limit) r.refill = p.now;
        }
        if (r.count > before) p.Emit(ev::Refilled{r.count});
        return true;
    }
    // Less than a period away: the next check comes when the use is due.
    if (-d < kCheckPeriod && s.refillCheck.running) {
        s.refillCheck.due = s.clock - d;
        return false;
    }
    return true;
}

}  // namespace

void PushPreview(Play& p, bool countFree) {
    GameState& s = p.s;
    int num;
    if (countFree) {
        if (FreeCells(s.cells).size() > 5) {
            s.previewOfThree = false;
            num = s.random.Range(4, p.cfg.numberMax + 1);
        } else {
            s.previewOfThree = true;
            num = 3;
        }
    } else {
        num = s.previewOfThree ? 3 : s.random.Range(4, p.cfg.numberMax + 1);
    }
    if (static_cast<int>(s.preview.size()) >= num || !HasRowSize(p.cfg, num)) return;
    const int kept = static_cast<int>(s.preview.size());
    for (int k = kept; k < num; ++k) s.preview.push_back(s.random.Range(1, p.cfg.numberMax));
    p.Emit(ev::PreviewToppedUp{kept, s.preview});
}

void TopUpIfEmpty(Play& p) {
    // The screen tries again every frame while the row stays empty; the rules
    // try a few times at once.
    for (int k = 0; k < kRefillTries && p.s.preview.empty(); ++k) PushPreview(p, false);
}

void SetPreview(Play& p, const std::vector<int>& values) {
    p.s.preview.clear();
    p.s.previewOfThree = false;
    if (HasRowSize(p.cfg, static_cast<int>(values.size()))) p.s.preview = values;
}

void SetPoles(Play& p) {
    GameState& s = p.s;
    if (StrikeReady(s, p.cfg)) {
        s.poleTick.running = false;
    } else {
        // The first second comes at once: the check runs at the clock's next step.
        s.poleTick = {true, s.clock};
    }
}

void InitRemoval(Play& p, int count, int size, const DateTime& refill) {
    RemovalStock& r = p.s.removal;
    r.count = count >= 0 ? count : p.cfg.removalFirstStock;
    r.size = size;
    r.refill = refill;
    const double period = std::max(0.0, p.cfg.removalPeriod);
    // A refill moment more than one period ahead (a damaged save, a clock set
    // back) comes one period from now.
    if (r.refill.SecondsSince(p.now) > period) r.refill = p.now.AddSeconds(period);
    if (p.cfg.removalByTimer && !p.s.refillCheck.running) p.s.refillCheck = {true, p.s.clock};
}

void NewGame(Play& p, const act::NewGame& asked) {
    GameState& s = p.s;
    if (p.Records()) UpdateBestScore(p);  // the old game's score counts first
    p.newGame = true;
    s.running = true;
    p.ui.selected = -1;
    p.combo = 0;
    s.poleCharge = 0;
    // Every game's draws start from a seed of its own, which its ID names.
    GameId id;
    s.dailyDay = 0;
    if (asked.id && Valid(*asked.id) && asked.id->cols == p.cfg.cols &&
        asked.id->rows == p.cfg.rows) {
        id = *asked.id;
        s.mode = id.mode;
        s.dailyDay = asked.dailyDay;
    } else {
        id.cols = p.cfg.cols;
        id.rows = p.cfg.rows;
        id.mode = s.mode;
        id.seed = FreshGameSeed(s.random, s.gameSeed);
    }
    s.random.Seed(id.seed);
    s.gameSeed = static_cast<std::int32_t>(id.seed);
    s.gameShape = GameShape(id);
    const int size = s.random.Range(kRemovalSizeMin, kRemovalSizeMax + 1);
    InitRemoval(p, -1, size, p.now);
    p.runOnItsWay = false;
    p.fillRunning = false;
    s.energy = 0;
    s.score = 0;
    s.preview.clear();
    s.previewOfThree = false;
    s.newBest = false;
    std::fill(s.cells.begin(), s.cells.end(), 0);
    Deal(p);
    if (p.Records()) UpdateBestScore(p);
    SetPoles(p);
    TopUpIfEmpty(p);
}

void NewGameIfBare(Play& p) {
    if (Empty(p.s.cells)) NewGame(p);
}

void Resume(Play& p) {
    GameState& s = p.s;
    if (!s.running) return;
    // The load sets the score again, which raises the best score.
    if (s.score > s.bestScore) {
        s.bestScore = s.score;
        s.newBest = true;
    }
    InitRemoval(p, s.removal.count, s.removal.size, s.removal.refill);
    UpdateBestScore(p);
    p.ui.selected = -1;
    p.combo = 0;
    // Input opens: a bar saved full releases at once.
    if (s.energy >= p.cfg.energyMax) ReleaseEnergy(p);
    SetPoles(p);
    if (!p.newGame) TopUpIfEmpty(p);
}

void GuidedDeal(Play& p) {
    GameState& s = p.s;
    s.guidedStep = 0;
    s.guidedOver = false;
    p.ui.selected = -1;
    s.preview.clear();
    s.previewOfThree = false;
    std::fill(s.cells.begin(), s.cells.end(), 0);
    const GuidedScript& g = p.cfg.script;
    ev::Dealt dealt;
    for (std::size_t i = 0; i < std::min(g.startCells.size(), g.startValues.size()); ++i) {
        const int cell = g.startCells[i];
        if (cell < 0 || cell >= static_cast<int>(s.cells.size()) || s.cells[At(cell)] != 0)
            continue;
        s.cells[At(cell)] = g.startValues[i];
        dealt.blocks.push_back({cell, g.startValues[i]});
    }
    // The row refills with the next step of time, as the screen's does in the
    // frame's update (the main board's row, refilling in the same frame, draws first).
    p.Emit(std::move(dealt));
}

void Elapse(Play& p, double seconds) {
    GameState& s = p.s;
    TopUpIfEmpty(p);
    s.clock += seconds;
    while (s.poleTick.running && s.poleTick.due <= s.clock + kEpsilon) {
        s.poleTick.due += 1.0;
        ++s.poleCharge;
        const bool ready = StrikeReady(s, p.cfg);
        if (ready) s.poleTick.running = false;
        p.Emit(ev::PoleCharged{s.poleCharge, ready});
    }
    while (s.refillCheck.running && s.refillCheck.due <= s.clock + kEpsilon) {
        s.refillCheck.due += kCheckPeriod;
        if (!CheckRefill(p)) break;
    }
}

}  // namespace hx::play
