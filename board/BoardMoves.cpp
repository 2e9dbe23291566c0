// Selection, path search and path moves; the input gate.
#include <cassert>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "board/PathSearch.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Scene.h"

namespace hx {
namespace {

BlockGrid* CellUnderPointer(Scene& s) {
    Camera* cam = s.MainCamera();
    if (cam == nullptr) return nullptr;
    Vec3 w = cam->ScreenToWorld(s.Input().pointer);
    Collider2D* hit = s.Physics().OverlapPoint({w.x, w.y});
    if (hit == nullptr || hit->gameObject().tag != "Grid") return nullptr;
    return hit->gameObject().GetComponent<BlockGrid>();
}

bool Shown(const GameObject* o) { return o != nullptr && o->ActiveInHierarchy(); }

// A cell's neighbours as cell indices, for the path search (a hand-made range:
// the compilers this builds with do not all take range adaptors).
struct CellIndices {
    const std::vector<BlockGrid*>& cells;
    struct It {
        std::vector<BlockGrid*>::const_iterator at;
        int operator*() const { return (*at)->gridIdx; }
        It& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const It& o) const { return at != o.at; }
    };
    It begin() const { return {cells.begin()}; }
    It end() const { return {cells.end()}; }
};

}  // namespace

void Board::Update(float) {
    ReadPointer();
    ReadDeveloperKeys();
}

void Board::ReadPointer() {
    if (gamePauseImm || (btnPause != nullptr && !Shown(btnPause)) || Shown(SelBoard)) return;
    if (skills->ModalShown()) return;
    Scene& s = scene();
    const InputState& in = s.Input();
    if (in.pointerUp) {
        // A release while the gate is closed does nothing at all.
        if (!canClick) return;
        if (BlockGrid* g = CellUnderPointer(s)) OnBlockHit(g);
        return;
    }
    if (!in.pointerHeld) return;
    BlockGrid* g = CellUnderPointer(s);
    if (g == nullptr || &g->gameObject() == touchLastGrid) return;
    touchLastGrid = &g->gameObject();
    g->OnClick();
    PlaySnd(gridTouch, g->Position(), 0.0f, sndVolume);
    s.Timers().Cancel(gameObject().Id(), "ReleaseGridTouch");
    s.Timers().Invoke(gameObject().Id(), "ReleaseGridTouch", touchGridInterval,
                      [this] { ReleaseGridTouch(); });
}

void Board::OnBlockHit(BlockGrid* grid) {
    if (!canClick || grid == nullptr) return;
    // A selected block that left its cell (merged away, removed) is no
    // selection any more.
    if (fromGrid != nullptr && fromGrid->block == nullptr) {
        fromGrid = nullptr;
        SetFocusOnGrid(nullptr);
    }
    if (grid->block != nullptr) {
        PlaySnd(blockClick, grid->Position(), 0.0f, sndVolume);
        if (grid == fromGrid) {
            fromGrid = nullptr;
            SetFocusOnGrid(nullptr);
            return;
        }
        if (fromGrid != nullptr && fromGrid->block != nullptr && score >= AdjoinBlkExchgScore &&
            fromGrid->block->blockValue != grid->block->blockValue) {
            for (BlockGrid* n : fromGrid->adjoinBlocks) {
                if (n == grid) {
                    AdjoinBlockExchage(fromGrid, grid);
                    return;
                }
            }
        }
        fromGrid = grid;
        SetFocusOnGrid(grid);
        return;
    }
    if (fromGrid == nullptr) {
        PlaySnd(pathCango, grid->Position(), 0.0f, sndVolume);
        grid->OnClick();
        return;
    }
    SearchPath(fromGrid, grid);
    if (grid->pathGrid.size() < 2) {
        grid->GridClickEffect(false);
        PlaySnd(pathDeny, grid->Position(), 0.0f, sndVolume);
        return;
    }
    grid->OnClick();
    PlaySnd(pathCango, grid->Position(), 0.0f, sndVolume);
    SetFocusOnGrid(nullptr);

    Block* blk = fromGrid->block;
    fromGrid->block = nullptr;
    canClick = false;
    comboNum = 0;
    blk->SetTrail(true);
    BeginFlight(blk, grid, false);
    if (grid->pathGrid.size() == 2) {
        OnMoveEnd(grid, blk);
        return;
    }
    TweenDesc d;
    d.kind = TweenKind::MovePath;
    for (std::size_t k = 0; k + 1 < grid->pathGrid.size(); ++k) d.path.push_back(grid->pathGrid[k]->Position());
    d.speed = 30.0f;
    d.ease = Ease::Linear;
    d.callbackTarget = gameObject().Id();
    d.onComplete = [this, grid, blk] { OnMoveEnd(grid, blk); };
    blk->gameObject().localScale = Vec3::One();
    if (blk->blockCollider != nullptr) blk->blockCollider->enabled = true;
    scene().Tweens().Start(blk->gameObject(), std::move(d));
    PlaySnd(blockMove, blk->gameObject().Position(), 0.0f, sndVolume);
}

void Board::SearchPath(BlockGrid* from, BlockGrid* to) {
    assert(from != nullptr && to != nullptr && "a search needs both cells");
    const int cells = static_cast<int>(blockGrids.size());
    for (BlockGrid* g : blockGrids) {
        g->pathGrid.clear();
        g->pathdeep = cells;
    }
    // One scratch for every board: a search runs to its end within the call.
    static PathSearch search;
    auto neighbours = [this](int k) {
        return CellIndices{blockGrids[static_cast<std::size_t>(k)]->adjoinBlocks};
    };
    auto isEmpty = [this](int k) {
        return blockGrids[static_cast<std::size_t>(k)]->block == nullptr;
    };
    const std::vector<int>& path =
        search.Find(cells, from->gridIdx, to->gridIdx, neighbours, isEmpty);
    if (path.empty()) return;
    from->pathGrid.assign(1, from);
    from->pathdeep = 0;
    to->pathGrid.clear();
    for (int k : path) to->pathGrid.push_back(blockGrids[static_cast<std::size_t>(k)]);
    to->pathdeep = static_cast<int>(path.size()) - 1;
}

std::vector<BlockGrid*> Board::PathBetween(int from, int to) {
    const int n = static_cast<int>(blockGrids.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return {};
    BlockGrid* f = blockGrids[static_cast<std::size_t>(from)];
    BlockGrid* t = blockGrids[static_cast<std::size_t>(to)];
    SearchPath(f, t);
    return t->pathGrid;
}

void Board::OnMoveEnd(BlockGrid* grid, Block* blk) {
    SetGridBlock(grid, blk);
    LandFlight(blk);
    fromGrid = grid;
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = grid->Position();
    d.speed = 1.3f;
    d.ease = Ease::OutElastic;
    d.callbackTarget = gameObject().Id();
    d.onComplete = [this, grid, blk] { OnElasticEnd(grid, blk); };
    scene().Tweens().Start(blk->gameObject(), std::move(d));
    comboNum = 0;
    OnDoMoveEnd(grid);
}

void Board::OnElasticEnd(BlockGrid*, Block* blk) { blk->EndTravel(); }

Block* Board::CreateBlockOn(BlockGrid* grid, int value) {
    GameObject& obj = scene().Instantiate(blockPreb, &grid->gameObject(), grid->Position());
    obj.localPosition = {0.0f, 0.0f, 0.0f};
    Block* blk = obj.GetComponent<Block>();
    grid->block = blk;
    blk->Init(value, true);
    return blk;
}

void Board::SetGridBlock(BlockGrid* grid, Block* blk) {
    grid->block = blk;
    if (blk != nullptr) blk->gameObject().SetParent(&grid->gameObject(), true);
}

void Board::SetFocusOnGrid(BlockGrid* grid) {
    for (BlockGrid* g : blockGrids) {
        g->SetFocusOnGrid(false);
        g->gameObject().localScale = Vec3::One();
    }
    if (grid != nullptr) grid->SetFocusOnGrid(true);
}

void Board::SetClickEnable(bool can) {
    canClick = can;
    if (can) {
        if (comboNum >= 2) ProgressShow(1 - comboNum, true);
        bool released = skills->ReleaseEnergy();
        if (!released) SaveGameData();
    }
    comboNum = 0;
}

}  // namespace hx
