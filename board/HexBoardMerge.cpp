// Settling a move: merges, their chains, the drop from the preview row, the
// end of the turn; the adjacent exchange; the turn's blocks on their way.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/HexBoard.h"
#include "runtime/Physics.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hx {
namespace {

// Asks by id rather than by pointer, so a list may still name a block that has been destroyed; it
// then counts as not moving.
bool Moving(const Scene& s, ObjectId id) {
    return s.Get(id) != nullptr && s.Tweens().IsTweening(id);
}

}  // namespace

// TryDel takes a filled `movePath` as "already visited", so paths left from an earlier search
// would hide those blocks from the next one.
void HexBoard::ClearMovePaths() {
    for (BlockGrid* g : blockGrids) {
        if (g->block != nullptr) g->block->movePath.clear();
    }
}

void HexBoard::OnDoMoveEnd(BlockGrid* grid) {
    ClearMovePaths();
    std::vector<BlockGrid*> samebs;
    TryDel(grid, grid, samebs, nullptr);
    // The core is not in `samebs`, so a merge takes at least four equal connected blocks. A move
    // that merges skips the drop from the preview row.
    if (samebs.size() >= 3) {
        StartMerge(grid, samebs, true);
    } else if (preBlockBuffer != nullptr) {
        preBlockBuffer->PopBlocks([this] { OnAfterDrop(); });
    } else {
        OnAfterDrop();
    }
    fromGrid = nullptr;
}

// Depth-first flood over connected blocks of the core's value. Each block's path is its
// predecessor's path plus its own position: if B adjoins the core A and C is reached through B, C
// gets A, B, C. It is the route the search took, not necessarily the shortest.
void HexBoard::TryDel(BlockGrid* core, BlockGrid* grid, std::vector<BlockGrid*>& samebs,
                      const std::vector<Vec3>* poslist) {
    if (core->block == nullptr || grid->block == nullptr) return;
    if (grid->block->blockValue != core->block->blockValue) return;
    Block* b = grid->block;
    if (!b->movePath.empty()) return;
    if (poslist != nullptr) b->movePath.insert(b->movePath.end(), poslist->begin(), poslist->end());
    b->movePath.push_back(grid->Position());
    if (grid != core) samebs.push_back(grid);
    for (BlockGrid* n : grid->adjoinBlocks) {
        // The list handed down stays unchanged during the recursion, because a deeper call that
        // comes back to this block finds its path filled and returns.
        if (n->block != nullptr) TryDel(core, n, samebs, &b->movePath);
    }
}

bool HexBoard::CheckSameBlock(BlockGrid* grid, bool isCore) {
    std::vector<BlockGrid*> samebs;
    TryDel(grid, grid, samebs, nullptr);
    if (samebs.size() < 3) return false;
    StartMerge(grid, samebs, isCore);
    return true;
}

void HexBoard::StartMerge(BlockGrid* core, const std::vector<BlockGrid*>& samebs, bool nextAtCore) {
    core->block->RenderLayerUp();
    const int samenum = static_cast<int>(samebs.size());
    // Set before any flight starts, since each arrival counts it down. The group's size is
    // captured separately because OnMergeArrived needs the full number at the end.
    numNeedToMove = samenum;
    mergeCore_ = core;
    mergeFlyers_ = samebs;
    for (BlockGrid* f : samebs) {
        f->block->DoDel(core, f, [this, samenum, nextAtCore](BlockGrid* c, BlockGrid* fg) {
            OnMergeArrival(c, fg, samenum, nextAtCore);
        });
    }
}

void HexBoard::OnMergeArrival(BlockGrid* core, BlockGrid* f, int samenum, bool nextAtCore) {
    numNeedToMove--;
    std::erase(mergeFlyers_, f);
    if (f->block != nullptr) {
        ScoreRemoval(f->block->blockValue, core);
        scene().Destroy(&f->block->gameObject());
        f->block = nullptr;
    }
    PlaySnd(blockDel, f->Position(), 0.0f, SoundVolume());
    // The core's own steps are skipped when it was emptied meanwhile (after a
    // move it always holds the moved block; board-wide merges need the guard).
    Block* cb = core->block;
    const bool coreGone = cb == nullptr;
    // Only the last arrival goes past this point. With three flyers the count runs 2, 1, 0, and
    // the first two arrivals just play an effect on the core.
    if (numNeedToMove > 0) {
        if (!coreGone) cb->PlayEffect(10);
        return;
    }
    // The merge's records are closed before the policy is called and before AutoCheck, which may
    // start the next merge and fill them again.
    mergeCore_ = nullptr;
    mergeFlyers_.clear();
    OnMergeArrived(samenum);
    if (!coreGone) cb->BlockValUp(2);
    OnMergeRisen();
    if (!coreGone) cb->RenderLayerDown();
    ComboUp();
    // The core now has a new value, so the search that follows must be able to visit every block
    // again.
    ClearMovePaths();
    if (!coreGone) {
        cb->PlayEffect(40);
        cb->Pop();
    }
    AutoCheck(nextAtCore ? core : nullptr);
}

void HexBoard::AutoCheck(BlockGrid* from) {
    if (from == nullptr) {
        for (BlockGrid* g : blockGrids) {
            // Paths are deliberately kept between these calls: a group found too small stays
            // marked, so its other cells are passed over quickly. A merge that starts ends the
            // scan, and its last arrival leads back here.
            if (CheckSameBlock(g, false)) return;
        }
    } else if (CheckSameBlock(from, true)) {
        return;
    }
    // After a merge the row is topped up and no check for a full board is made, since at least
    // three cells were just emptied. Without a merge it is topped up only when no cell is free.
    if (comboNum > 0) {
        if (preBlockBuffer != nullptr) preBlockBuffer->PushBlocks(true);
    } else if (GetGridsFree().empty()) {
        if (preBlockBuffer != nullptr) preBlockBuffer->PushBlocks(true);
        turnRunning_ = false;
        OnBoardFull();
        return;
    }
    // Cleared before the policy hears of the end, so TurnRunning() already answers false inside
    // OnTurnEnd, as it does in OnBoardFull.
    turnRunning_ = false;
    OnTurnEnd();
}

void HexBoard::ComboUp() {
    comboNum++;
    Vec3 here = gameObject().Position();
    const float vol = SoundVolume();
    PlaySnd(blockValUp, here, 0.0f, vol);
    if (comboNum >= 2) {
        // The clip follows the merge count and stays at the last one: with four clips, the second
        // merge plays index 1 and the sixth index 3. An empty list gives -1 and no sound.
        int k = std::min(static_cast<int>(blockCombo.size()), comboNum) - 1;
        if (k >= 0) PlaySnd(blockCombo[static_cast<std::size_t>(k)], here, 0.1f, vol);
    }
}

// Dropped blocks can complete a group anywhere, so the whole board is searched instead of one
// cell.
void HexBoard::OnAfterDrop() {
    ClearMovePaths();
    comboNum = 0;
    AutoCheck(nullptr);
}

void HexBoard::AdjoinBlockExchage(BlockGrid* fromgrid, BlockGrid* togrid) {
    OnTurnBegin();
    canClick = false;
    comboNum = 0;
    turnRunning_ = true;
    // Both pointers are taken first, because the first SetGridBlock overwrites one of the cells.
    Block* a = fromgrid->block;
    Block* b = togrid->block;
    SetGridBlock(fromgrid, b);
    SetGridBlock(togrid, a);
    auto settle = [this](Block* blk, BlockGrid* to) {
        blk->gameObject().localScale = Vec3::One();
        if (blk->blockCollider != nullptr) blk->blockCollider->enabled = true;
        SettleOnCell(blk, to, [this, to, blk] { OnAdjoinBlockExchageEnd(to, blk); });
    };
    BeginFlight(a, togrid, true);
    BeginFlight(b, fromgrid, true);
    settle(a, togrid);
    PlaySnd(blockMove, a->gameObject().Position(), 0.0f, SoundVolume());
    settle(b, fromgrid);
    comboNum = 0;
    fromGrid = nullptr;
    SetFocusOnGrid(nullptr);
    // Unlike a move, an exchange looks for no merge before the drop; groups it formed are found by
    // the board-wide search in OnAfterDrop.
    if (preBlockBuffer != nullptr) {
        preBlockBuffer->PopBlocks([this] { OnAfterDrop(); });
    } else {
        OnAfterDrop();
    }
}

void HexBoard::OnAdjoinBlockExchageEnd(BlockGrid*, Block* blk) {
    blk->EndTravel();
}

// ---- the turn's blocks on their way -----------------------------------------

void HexBoard::BeginFlight(Block* blk, BlockGrid* to, bool landed) {
    const ObjectId id = blk->gameObject().Id();
    const Scene& s = scene();
    std::erase_if(flights_, [id, &s](const Flight& f) { return f.blk == id || !Moving(s, f.blk); });
    flights_.push_back({id, to, blk->blockValue, landed});
}

// The entry is marked, not removed, so the block still counts as in flight while it settles.
void HexBoard::LandFlight(const Block* blk) {
    const ObjectId id = blk->gameObject().Id();
    for (Flight& f : flights_) {
        if (f.blk == id) f.landed = true;
    }
}

void HexBoard::DropFlights() {
    for (const Flight& f : flights_) {
        GameObject* o = scene().Get(f.blk);
        if (o == nullptr) continue;
        const bool onCell =
            f.to != nullptr && f.to->block != nullptr && &f.to->block->gameObject() == o;
        bool onAnyCell = onCell;
        // The block may stand on a cell other than its target, so all cells are checked before it
        // is destroyed. A travelling block is on none and goes.
        for (const BlockGrid* g : blockGrids) {
            if (g->block != nullptr && &g->block->gameObject() == o) onAnyCell = true;
        }
        if (!onAnyCell) scene().Destroy(o);
    }
    flights_.clear();
    turnRunning_ = false;
    mergeCore_ = nullptr;
    mergeFlyers_.clear();
    numNeedToMove = 0;
}

// Looks at three sources: moved or exchanged blocks, merge flyers still on their cells, and blocks
// dropping from the preview row. Entries whose movement is over may linger in the lists, so each
// is tested for a running tween.
bool HexBoard::TurnInFlight() const {
    const Scene& s = scene();
    for (const Flight& f : flights_) {
        if (Moving(s, f.blk)) return true;
    }
    for (const BlockGrid* g : mergeFlyers_) {
        if (g->block != nullptr && Moving(s, g->block->gameObject().Id())) return true;
    }
    if (preBlockBuffer != nullptr) {
        for (const BlockBuffer::Drop& d : preBlockBuffer->dropping) {
            if (Moving(s, d.blk)) return true;
        }
    }
    return false;
}

}  // namespace hx
