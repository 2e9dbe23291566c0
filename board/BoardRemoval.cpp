// Random removals of low blocks: the removal button's and two further entry
// points for the scene's controls.
#include "board/BoardRemoval.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "runtime/Random.h"
#include "runtime/Scene.h"

#include <vector>

namespace hx {

RemovalPool FindRemovalPool(const std::vector<int>& cellValues) {
    RemovalPool pool;
    for (std::size_t k = 0; k < cellValues.size(); ++k) {
        const int v = cellValues[k];
        if (v == 0) continue;
        if (v >= kRemovableMin && v <= kRemovableMax) {
            pool.cells.push_back(static_cast<int>(k));
        } else {
            ++pool.others;
        }
    }
    return pool;
}

RemovalPlan PlanRemoval(RemovalKind kind, const RemovalPool& pool, int count, bool canClick,
                        bool canSub) {
    using A = RemovalPlan::Action;
    const int size = static_cast<int>(pool.cells.size());
    const bool onlyLow = pool.others == 0;
    // A board without a block has nothing left to play: every way in starts
    // a new game there rather than refuse and leave the player stuck.
    const bool bare = size == 0 && onlyLow;
    switch (kind) {
        case RemovalKind::Button:
            if (!canClick) return {A::Nothing, 0};
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Refuse, 0};
            if (size <= 5 && onlyLow) return {A::NewGame, 0};
            if (count < 1) return {A::Refuse, 0};
            return {A::Remove, count};
        case RemovalKind::Gems:
            if (!canClick || !canSub) return {A::Nothing, 0};
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Nothing, 0};
            if (size <= 5 && onlyLow) return {A::NewGame, 0};
            return {A::Remove, 0};
        case RemovalKind::Direct:
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Nothing, 0};
            if (onlyLow && size < count) return {A::NewGame, 0};
            if (onlyLow && (size == 4 || size == 5)) return {A::Remove, 3};
            if (count < 1) return {A::Nothing, 0};
            return {A::Remove, count};
    }
    return {A::Nothing, 0};
}

namespace {

std::vector<int> CellValues(const Board& b) {
    std::vector<int> v;
    v.reserve(b.blockGrids.size());
    for (const BlockGrid* g : b.blockGrids)
        v.push_back(g->block != nullptr ? g->block->blockValue : 0);
    return v;
}

// Deletes up to `count` blocks of the pool, each drawn uniformly from the
// cells not taken yet.
void RemoveRandom(Board& b, RemovalPool pool, int count) {
    Random& rnd = b.scene().Rand();
    for (int k = 0; k < count && !pool.cells.empty(); ++k) {
        const int at = rnd.Range(0, static_cast<int>(pool.cells.size()));
        const int cell = pool.cells[static_cast<std::size_t>(at)];
        pool.cells.erase(pool.cells.begin() + at);
        b.DelBlock(b.blockGrids[static_cast<std::size_t>(cell)]);
    }
}

}  // namespace

void Board::RandBtnRemoveDirect(int count) {
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const RemovalPlan plan = PlanRemoval(RemovalKind::Button, pool, count, canClick, true);
    switch (plan.action) {
        case RemovalPlan::Action::Nothing:
            return;
        case RemovalPlan::Action::Refuse:
            PlaySnd(pathDeny, gameObject().Position(), 0.0f, sndVolume);
            return;
        case RemovalPlan::Action::NewGame:
            ReNew(false);
            return;
        case RemovalPlan::Action::Remove:
            break;
    }
    RemoveRandom(*this, pool, plan.count);
    PlayBlockGoSnd(gameObject().Position());
    skills->SpendRemoval();
    SaveGameData();
    NewGameIfEmptied();
}

void Board::RandRemove(int /*gemnum*/) {
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const bool canSub = skills->CanSpendRemoval();
    const RemovalPlan plan = PlanRemoval(RemovalKind::Gems, pool, 0, canClick, canSub);
    if (plan.action == RemovalPlan::Action::NewGame) ReNew(false);
    if (plan.action != RemovalPlan::Action::Remove) return;
    RemoveRandom(*this, pool, scene().Rand().Range(3, 6));
    PlayBlockGoSnd(gameObject().Position());
    skills->SpendRemoval();
    SaveGameData();
    NewGameIfEmptied();
}

void Board::RandRemoveDirect(int count) {
    // A block taken from a merge or a move on its way would leave the turn
    // waiting for an arrival that never comes.
    if (TurnInFlight()) return;
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const RemovalPlan plan = PlanRemoval(RemovalKind::Direct, pool, count, canClick, true);
    if (plan.action == RemovalPlan::Action::NewGame) ReNew(false);
    if (plan.action != RemovalPlan::Action::Remove) return;
    RemoveRandom(*this, pool, plan.count);
    PlayBlockGoSnd(gameObject().Position());
    SaveGameData();
    NewGameIfEmptied();
}

}  // namespace hx
