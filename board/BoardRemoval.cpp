// Random removals of low blocks: the removal button's and two further entry
// points for the scene's controls.
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/Random.h"
#include "rules/SkillChoices.h"
#include "runtime/Scene.h"

#include <vector>

namespace hx {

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
        // The upper bound is exclusive, so the draw is a valid index into the cells still left.
        const int at = rnd.Range(0, static_cast<int>(pool.cells.size()));
        const int cell = pool.cells[static_cast<std::size_t>(at)];
        // Erasing the drawn cell keeps it from being drawn twice. The pool is passed by value, so
        // the caller's copy stays whole.
        pool.cells.erase(pool.cells.begin() + at);
        b.DelBlock(b.blockGrids[static_cast<std::size_t>(cell)]);
    }
}

}  // namespace

void Board::CountRemoval(int topBefore) {
    StatsTurn used;
    used.moved = true;
    used.removals = 1;
    FeedStats(used, topBefore);
}

void Board::RandBtnRemoveDirect(int count) {
    // A turn still shown takes no removal; the game sees only the ones taken.
    if (canClick) Play(act::PressRemoval{});
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const RemovalPlan plan = PlanRemoval(RemovalKind::Button, pool, count, canClick, true);
    switch (plan.action) {
        case RemovalPlan::Action::Nothing:
            return;
        case RemovalPlan::Action::Refuse:
            PlaySnd(pathDeny, gameObject().Position(), 0.0f, sndVolume);
            return;
        case RemovalPlan::Action::NewGame:
            DealOnScreen(false);
            return;
        case RemovalPlan::Action::Remove:
            break;
    }
    const int top = TopBlockValue();
    RemoveRandom(*this, pool, plan.count);
    PlayBlockGoSnd(gameObject().Position());
    skills->SpendRemoval();
    CountRemoval(top);
    SaveGameData();
    NewGameIfEmptied();
}

void Board::RandRemove(int /*gemnum*/) {
    if (canClick) Play(act::RemoveForGems{});
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const bool canSub = skills->CanSpendRemoval();
    const RemovalPlan plan = PlanRemoval(RemovalKind::Gems, pool, 0, canClick, canSub);
    if (plan.action == RemovalPlan::Action::NewGame) DealOnScreen(false);
    if (plan.action != RemovalPlan::Action::Remove) return;
    const int top = TopBlockValue();
    RemoveRandom(*this, pool, scene().Rand().Range(3, 6));
    PlayBlockGoSnd(gameObject().Position());
    skills->SpendRemoval();
    CountRemoval(top);
    SaveGameData();
    NewGameIfEmptied();
}

void Board::RandRemoveDirect(int count) {
    // A block taken from a merge or a move on its way would leave the turn
    // waiting for an arrival that never comes.
    if (TurnInFlight()) return;
    Play(act::RemoveDirect{count});
    const RemovalPool pool = FindRemovalPool(CellValues(*this));
    const RemovalPlan plan = PlanRemoval(RemovalKind::Direct, pool, count, canClick, true);
    if (plan.action == RemovalPlan::Action::NewGame) DealOnScreen(false);
    if (plan.action != RemovalPlan::Action::Remove) return;
    RemoveRandom(*this, pool, plan.count);
    PlayBlockGoSnd(gameObject().Position());
    SaveGameData();
    NewGameIfEmptied();
}

}  // namespace hx
