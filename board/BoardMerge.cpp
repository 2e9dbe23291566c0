// Merging, combos and score; the adjacent exchange.
#include <climits>
#include <string>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "runtime/Physics.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "view/BlockGo.h"
#include "view/DmgTxt.h"

namespace hx {
namespace {

// The power of two nearest to v (v >= 1). Values halfway between two powers
// (3, 6, 12, 24 ...) take the upper one.
long long NearestPowerOfTwo(int v) {
    long long lower = 1;
    while (lower * 2 <= v) lower *= 2;
    long long upper = lower * 2;
    return (v - lower) < (upper - v) ? lower : upper;
}

}  // namespace

void Board::ClearMovePaths() {
    for (BlockGrid* g : blockGrids) {
        if (g->block != nullptr) g->block->movePath.clear();
    }
}

void Board::OnDoMoveEnd(BlockGrid* grid) {
    ClearMovePaths();
    std::vector<BlockGrid*> samebs;
    TryDel(grid, grid, samebs, nullptr);
    if (samebs.size() >= 3) {
        StartMerge(grid, samebs, true);
    } else if (preBlockBuffer != nullptr) {
        preBlockBuffer->PopBlocks([this] { OnAfterDrop(); });
    } else {
        OnAfterDrop();
    }
    fromGrid = nullptr;
}

void Board::TryDel(BlockGrid* core, BlockGrid* grid, std::vector<BlockGrid*>& samebs,
                   const std::vector<Vec3>* poslist) {
    if (core->block == nullptr || grid->block == nullptr) return;
    if (grid->block->blockValue != core->block->blockValue) return;
    Block* b = grid->block;
    if (!b->movePath.empty()) return;
    if (poslist != nullptr) b->movePath.insert(b->movePath.end(), poslist->begin(), poslist->end());
    b->movePath.push_back(grid->Position());
    if (grid != core) samebs.push_back(grid);
    for (BlockGrid* n : grid->adjoinBlocks) {
        if (n->block != nullptr) TryDel(core, n, samebs, &b->movePath);
    }
}

bool Board::CheckSameBlock(BlockGrid* grid, bool isCore) {
    std::vector<BlockGrid*> samebs;
    TryDel(grid, grid, samebs, nullptr);
    if (samebs.size() < 3) return false;
    StartMerge(grid, samebs, isCore);
    return true;
}

void Board::StartMerge(BlockGrid* core, const std::vector<BlockGrid*>& samebs, bool nextAtCore) {
    core->block->RenderLayerUp();
    const int samenum = static_cast<int>(samebs.size());
    numNeedToMove = samenum;
    mergeCore_ = core;
    mergeFlyers_ = samebs;
    for (BlockGrid* f : samebs) {
        f->block->DoDel(core, f, [this, samenum, nextAtCore](BlockGrid* c, BlockGrid* fg) {
            OnMergeArrival(c, fg, samenum, nextAtCore);
        });
    }
}

void Board::OnMergeArrival(BlockGrid* core, BlockGrid* f, int samenum, bool nextAtCore) {
    numNeedToMove--;
    std::erase(mergeFlyers_, f);
    if (f->block != nullptr) {
        ScoreUp(f->block->blockValue);
        scene().Destroy(&f->block->gameObject());
        f->block = nullptr;
    }
    PlaySnd(blockDel, f->Position(), 0.0f, sndVolume);
    // The core's own steps are skipped when it was emptied meanwhile (after a
    // move it always holds the moved block; board-wide merges need the guard).
    Block* cb = core->block;
    const bool coreGone = cb == nullptr;
    if (numNeedToMove > 0) {
        if (!coreGone) cb->PlayEffect(10);
        return;
    }
    mergeCore_ = nullptr;
    mergeFlyers_.clear();
    if (samenum >= blockDelAddEnegy) {
        ProgressShow(samenum - blockDelAddEnegy, true);
    } else {
        ProgressShow(samenum, false);
    }
    if (!coreGone) cb->BlockValUp(2);
    UpdateBestScore();
    if (!coreGone) cb->RenderLayerDown();
    ComboUp();
    ClearMovePaths();
    if (!coreGone) cb->PlayEffect(40);
    AutoCheck(nextAtCore ? core : nullptr);
}

void Board::AutoCheck(BlockGrid* from) {
    if (from == nullptr) {
        for (BlockGrid* g : blockGrids) {
            if (CheckSameBlock(g, false)) return;
        }
    } else if (CheckSameBlock(from, true)) {
        return;
    }
    if (comboNum > 0) {
        if (preBlockBuffer != nullptr) preBlockBuffer->PushBlocks(true);
    } else if (GetGridsFree().empty()) {
        if (preBlockBuffer != nullptr) preBlockBuffer->PushBlocks(true);
        DoGameOverEnd();
        return;
    }
    SetClickEnable(true);
}

void Board::ComboUp() {
    comboNum++;
    Vec3 here = gameObject().Position();
    PlaySnd(blockValUp, here, 0.0f, sndVolume);
    if (comboNum >= 2) {
        int k = std::min(static_cast<int>(blockCombo.size()), comboNum) - 1;
        if (k >= 0) PlaySnd(blockCombo[static_cast<std::size_t>(k)], here, 0.1f, sndVolume);
    }
}

long long Board::ScoreGain(int v) const {
    if (v <= 0) return 0;
    long long gain = NearestPowerOfTwo(v) * 10;
    if (GMode != GameMode::Default) gain += gain / 2;  // gain is a multiple of 10: exact
    return gain;
}

void Board::ScoreUp(int v) {
    if (v <= 0) return;
    const long long gain = ScoreGain(v);
    if (GMode != GameMode::Default && ScoreAddSpawner != nullptr) {
        std::string text(1, '+');
        text += std::to_string(gain / 3);
        ScoreAddSpawner->SpawnDNSPrefab(text);
    }
    long long next = static_cast<long long>(score) + gain;
    SetScore(next > INT_MAX ? INT_MAX : static_cast<int>(next));
}

void Board::SetScore(std::optional<int> v) {
    if (v) {
        score = *v;
        if (curScoreAni != nullptr) curScoreAni->SetTrigger("OnScoreChg");
    } else {
        score = 0;
    }
    if (curScore != nullptr) curScore->text = std::to_string(score);
    skills->UpdateBadge(score);
}

std::vector<BlockGrid*> Board::GetGridsFree() const {
    std::vector<BlockGrid*> out;
    for (BlockGrid* g : blockGrids) {
        if (g->block == nullptr) out.push_back(g);
    }
    return out;
}

void Board::DelBlock(BlockGrid* grid) {
    if (grid == nullptr || grid->block == nullptr) return;
    int value = grid->block->blockValue;
    ScoreUp(value);
    Color32 color = grid->block->blockColor;
    scene().Destroy(&grid->block->gameObject());
    grid->block = nullptr;
    if (!preBlockGo) return;
    GameObject& fx = scene().Instantiate(preBlockGo, &grid->gameObject(), grid->Position());
    fx.localPosition = {0.0f, 0.0f, 0.0f};
    if (auto* go = fx.GetComponent<BlockGo>()) go->PlayFX(value, color);
}

void Board::OnAfterDrop() {
    ClearMovePaths();
    comboNum = 0;
    AutoCheck(nullptr);
}

void Board::AdjoinBlockExchage(BlockGrid* fromgrid, BlockGrid* togrid) {
    canClick = false;
    comboNum = 0;
    Block* a = fromgrid->block;
    Block* b = togrid->block;
    SetGridBlock(fromgrid, b);
    SetGridBlock(togrid, a);
    auto settle = [this](Block* blk, BlockGrid* to) {
        blk->gameObject().localScale = Vec3::One();
        if (blk->blockCollider != nullptr) blk->blockCollider->enabled = true;
        TweenDesc d;
        d.kind = TweenKind::MoveTo;
        d.target = to->Position();
        d.speed = 1.3f;
        d.ease = Ease::OutElastic;
        d.callbackTarget = gameObject().Id();
        d.onComplete = [this, to, blk] { OnAdjoinBlockExchageEnd(to, blk); };
        scene().Tweens().Start(blk->gameObject(), std::move(d));
    };
    BeginFlight(a, togrid, true);
    BeginFlight(b, fromgrid, true);
    settle(a, togrid);
    PlaySnd(blockMove, a->gameObject().Position(), 0.0f, sndVolume);
    settle(b, fromgrid);
    comboNum = 0;
    fromGrid = nullptr;
    SetFocusOnGrid(nullptr);
    if (preBlockBuffer != nullptr) {
        preBlockBuffer->PopBlocks([this] { OnAfterDrop(); });
    } else {
        OnAfterDrop();
    }
}

void Board::OnAdjoinBlockExchageEnd(BlockGrid*, Block* blk) { blk->EndTravel(); }

}  // namespace hx
