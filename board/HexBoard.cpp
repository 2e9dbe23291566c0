// The cells, the input step, selection, the path search and the path move,
// shared by every board.
#include "board/HexBoard.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "rules/PathSearch.h"
#include "runtime/Camera.h"
#include "runtime/Physics.h"
#include "runtime/Scene.h"
#include "view/BlockGo.h"
#include "view/SoundPlayer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <string>
#include <vector>

namespace hx {
namespace {

// Goes from screen to world to the collider at that point, and accepts only objects tagged "Grid".
// The cell found may belong to another board, so callers compare its `board` with themselves.
BlockGrid* CellUnderPointer(Scene& s) {
    Camera* cam = s.MainCamera();
    if (cam == nullptr) return nullptr;
    Vec3 w = cam->ScreenToWorld(s.Input().pointer);
    Collider2D* hit = s.Physics().OverlapPoint({w.x, w.y});
    if (hit == nullptr || hit->gameObject().tag != "Grid") return nullptr;
    return hit->gameObject().GetComponent<BlockGrid>();
}

// A cell's neighbours as cell indices, for the path search (a hand-made range:
// the compilers this builds with do not all take range adaptors).
struct CellIndices {
    // Only a reference: the range must not outlive the cell whose neighbour list it walks.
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

void HexBoard::BuildCells() {
    blockGrids.clear();
    float w = 0.0f;
    float h = 0.0f;
    // The cell size comes from the template's sprite; without a sprite both sizes stay 0 and only
    // `gridSpace` keeps the cells apart.
    scene().Inspect(gridPreb, [&](GameObject& cell) {
        if (auto* sr = cell.GetComponent<SpriteRenderer>()) {
            Vec2 e = sr->Extents();
            w = 2.0f * e.x;
            h = 2.0f * e.y;
        }
    });
    const float c = 0.8660254f;
    const float W = w * c + gridSpace;
    const float S = W * c;
    const float L = W * 0.5f;
    const float R = h + gridSpace;
    // Half the width between the first and last column centres, so the columns lie evenly around x
    // = 0: with 5 columns they run from -2S to 2S.
    const float X0 = S * static_cast<float>(hNum - 1) * 0.5f;
    const float Y0 = W * static_cast<float>(vNum - 1) * 0.5f;
    if (vNum <= 0 || hNum <= 0) return;
    const float baseY = GridsTrans != nullptr ? GridsTrans->Position().y : 0.0f;
    for (int i = 0; i < vNum; ++i) {
        float x = 0.0f;
        for (int j = 0; j < hNum; ++j) {
            // Odd columns are raised by half of W. The neighbour arithmetic depends on this
            // stagger, so the two must change together.
            float y = baseY + static_cast<float>(i) * R + (j % 2 == 1 ? L : 0.0f) - Y0;
            GameObject& obj = scene().Instantiate(gridPreb, GridsTrans, {x - X0, y, 0.0f});
            BlockGrid* g = obj.GetComponent<BlockGrid>();
            assert(g != nullptr && "the cell template makes a BlockGrid");
            g->board = this;
            blockGrids.push_back(g);
            // Taken after the push, so the index equals the cell's place in `blockGrids`; the path
            // search and the neighbour lists use it as a subscript.
            g->gridIdx = static_cast<int>(blockGrids.size()) - 1;
            x += S;
        }
    }
    // A second pass, because a cell's neighbours can have higher indices and must exist before
    // they can be linked.
    std::array<int, 6> adj{};
    for (BlockGrid* g : blockGrids) {
        const int n = HexNeighbours(hNum, vNum, g->gridIdx, adj);
        g->adjoinBlocks.clear();
        for (int k = 0; k < n; ++k) {
            const auto cell = static_cast<std::size_t>(adj[static_cast<std::size_t>(k)]);
            g->adjoinBlocks.push_back(blockGrids[cell]);
        }
    }
}

// Board size, cell parent and preview row are not taken over. Spacing and the cell template are
// read by BuildCells, so they affect only cells built after this call.
void HexBoard::TakeLookOf(const HexBoard& other) {
    gridSpace = other.gridSpace;
    gridPreb = other.gridPreb;
    blockPreb = other.blockPreb;
    SoundPlayer = other.SoundPlayer;
    preBlockGo = other.preBlockGo;
    blockAppear = other.blockAppear;
    blockClick = other.blockClick;
    blockMove = other.blockMove;
    blockValUp = other.blockValUp;
    blockDel = other.blockDel;
    gridTouch = other.gridTouch;
    pathDeny = other.pathDeny;
    pathCango = other.pathCango;
    sndFocusOnGrid = other.sndFocusOnGrid;
    blockCombo = other.blockCombo;
}

void HexBoard::Update(float) {
    ReadPointer();
}

void HexBoard::ReadPointer() {
    if (InputClosed()) return;
    Scene& s = scene();
    const InputState& in = s.Input();
    // A release is handled before the held state and ends the step, so the same frame never gives
    // touch feedback as well.
    if (in.pointerUp) {
        // A release while the gate is closed does nothing at all, and one
        // that a control took (the panel's resume over a cell) is the
        // control's alone.
        if (!canClick || in.pointerTaken) return;
        BlockGrid* g = CellUnderPointer(s);
        if (g != nullptr && g->board == this) OnBlockHit(g);
        return;
    }
    if (!in.pointerHeld) return;
    BlockGrid* g = CellUnderPointer(s);
    // Remembering the last cell keeps a resting pointer from repeating the feedback on every
    // update.
    if (g == nullptr || g->board != this || &g->gameObject() == touchLastGrid) return;
    touchLastGrid = &g->gameObject();
    g->OnClick();
    PlaySnd(gridTouch, g->Position(), 0.0f, SoundVolume());
    // Cancelling first restarts the wait, so the cell is forgotten `touchGridInterval` after the
    // latest feedback, not after an earlier one. A pointer still held there then triggers the
    // feedback again.
    s.Timers().Cancel(gameObject().Id(), "ReleaseGridTouch");
    s.Timers().Invoke(gameObject().Id(), "ReleaseGridTouch", touchGridInterval,
                      [this] { ReleaseGridTouch(); });
}

void HexBoard::OnBlockHit(BlockGrid* grid) {
    if (!canClick || grid == nullptr) return;
    if (!TakeTap(grid)) return;
    // A selected block that left its cell (merged away, removed) is no
    // selection any more.
    if (fromGrid != nullptr && fromGrid->block == nullptr) {
        fromGrid = nullptr;
        SetFocusOnGrid(nullptr);
    }
    const float vol = SoundVolume();
    if (grid->block != nullptr) {
        PlaySnd(blockClick, grid->Position(), 0.0f, vol);
        if (grid == fromGrid) {
            fromGrid = nullptr;
            SetFocusOnGrid(nullptr);
            return;
        }
        // An exchange needs all of this: a selected block, the policy's consent, different values
        // and adjacent cells. If one is missing, the tap simply moves the selection to the tapped
        // block.
        if (fromGrid != nullptr && fromGrid->block != nullptr && ExchangeAllowed() &&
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
        PlaySnd(pathCango, grid->Position(), 0.0f, vol);
        grid->OnClick();
        return;
    }
    SearchPath(fromGrid, grid);
    // A usable path holds at least the start and the target. On failure `fromGrid` is kept, so the
    // player can try another target with the same selection.
    if (grid->pathGrid.size() < 2) {
        grid->GridClickEffect(false);
        PlaySnd(pathDeny, grid->Position(), 0.0f, vol);
        return;
    }
    grid->OnClick();
    PlaySnd(pathCango, grid->Position(), 0.0f, vol);
    SetFocusOnGrid(nullptr);

    OnTurnBegin();
    Block* blk = fromGrid->block;
    // The start cell is empty from here on, while the target gets the block only in OnMoveEnd. In
    // between no cell holds the block; its entry in `flights_` is what lets DropFlights find it.
    fromGrid->block = nullptr;
    canClick = false;
    comboNum = 0;
    turnRunning_ = true;
    blk->SetTrail(true);
    BeginFlight(blk, grid, false);
    // Start and target are adjacent, so there is nothing to pass through: the block is put on the
    // target at once and the settle tween covers the distance.
    if (grid->pathGrid.size() == 2) {
        OnMoveEnd(grid, blk);
        return;
    }
    TweenDesc d;
    d.kind = TweenKind::MovePath;
    // The last cell is left out because SettleOnCell covers that stretch. A path A, B, C, D is
    // flown as A, B, C and then springs onto D.
    for (std::size_t k = 0; k + 1 < grid->pathGrid.size(); ++k)
        d.path.push_back(grid->pathGrid[k]->Position());
    d.speed = 30.0f;
    d.ease = Ease::Linear;
    d.callbackTarget = gameObject().Id();
    d.onComplete = [this, grid, blk] { OnMoveEnd(grid, blk); };
    blk->gameObject().localScale = Vec3::One();
    if (blk->blockCollider != nullptr) blk->blockCollider->enabled = true;
    scene().Tweens().Start(blk->gameObject(), std::move(d));
    PlaySnd(blockMove, blk->gameObject().Position(), 0.0f, vol);
}

void HexBoard::SearchPath(BlockGrid* from, BlockGrid* to) {
    assert(from != nullptr && to != nullptr && "a search needs both cells");
    const int cells = static_cast<int>(blockGrids.size());
    for (BlockGrid* g : blockGrids) {
        g->pathGrid.clear();
        // No path can have this many steps, since the longest visits each cell once and takes one
        // step fewer. The value therefore marks a cell as not reached.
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
    // When both cells are the same, the start's list was filled just above; without this the cell
    // would appear twice.
    to->pathGrid.clear();
    for (int k : path) to->pathGrid.push_back(blockGrids[static_cast<std::size_t>(k)]);
    to->pathdeep = static_cast<int>(path.size()) - 1;
}

// Out-of-range indices give an empty path. The search overwrites the path scratch of every cell,
// but a move already under way is not disturbed, because its tween was given its own list of
// positions.
std::vector<BlockGrid*> HexBoard::PathBetween(int from, int to) {
    const int n = static_cast<int>(blockGrids.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return {};
    BlockGrid* f = blockGrids[static_cast<std::size_t>(from)];
    BlockGrid* t = blockGrids[static_cast<std::size_t>(to)];
    SearchPath(f, t);
    return t->pathGrid;
}

// The cell must own the block before OnDoMoveEnd looks for a merge around it. That search does not
// wait for the settle: the tween is only started here, so the turn goes on while the block still
// springs.
void HexBoard::OnMoveEnd(BlockGrid* grid, Block* blk) {
    SetGridBlock(grid, blk);
    LandFlight(blk);
    fromGrid = grid;
    SettleOnCell(blk, grid, [this, grid, blk] { OnElasticEnd(grid, blk); });
    comboNum = 0;
    OnDoMoveEnd(grid);
}

void HexBoard::OnElasticEnd(BlockGrid*, Block* blk) {
    blk->EndTravel();
}

// Returns at once; the block reaches the cell's centre later, and `done` runs when the tween
// completes.
void HexBoard::SettleOnCell(Block* blk, BlockGrid* grid, std::function<void()> done) {
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = grid->Position();
    d.speed = 1.3f;
    d.ease = Ease::OutElastic;
    d.callbackTarget = gameObject().Id();
    d.onComplete = std::move(done);
    scene().Tweens().Start(blk->gameObject(), std::move(d));
}

// The cell must be empty: its block pointer is overwritten unchecked, and an earlier block would
// be left as an object that no cell refers to.
Block* HexBoard::CreateBlockOn(BlockGrid* grid, int value) {
    GameObject& obj = scene().Instantiate(blockPreb, &grid->gameObject(), grid->Position());
    obj.localPosition = {0.0f, 0.0f, 0.0f};
    Block* blk = obj.GetComponent<Block>();
    assert(blk != nullptr && "the block template makes a Block");
    blk->board = this;
    grid->block = blk;
    blk->Init(value, true);
    return blk;
}

// The cell the block came from is not cleared here; the caller does that, or gives that cell
// another block. Null empties the cell without destroying anything.
void HexBoard::SetGridBlock(BlockGrid* grid, Block* blk) {
    grid->block = blk;
    if (blk != nullptr) blk->gameObject().SetParent(&grid->gameObject(), true);
}

// Clearing every cell first leaves at most one focused. `fromGrid` is not touched, so callers keep
// the selection itself in step.
void HexBoard::SetFocusOnGrid(BlockGrid* grid) {
    for (BlockGrid* g : blockGrids) {
        g->SetFocusOnGrid(false);
        g->gameObject().localScale = Vec3::One();
    }
    if (grid != nullptr) grid->SetFocusOnGrid(true);
}

std::vector<BlockGrid*> HexBoard::GetGridsFree() const {
    std::vector<BlockGrid*> out;
    for (BlockGrid* g : blockGrids) {
        if (g->block == nullptr) out.push_back(g);
    }
    return out;
}

void HexBoard::DelBlock(BlockGrid* grid) {
    if (grid == nullptr || grid->block == nullptr) return;
    // Value and colour are read before the block is destroyed, because the burst still needs them
    // afterwards.
    int value = grid->block->blockValue;
    ScoreRemoval(value, grid);
    Color32 color = grid->block->blockColor;
    scene().Destroy(&grid->block->gameObject());
    grid->block = nullptr;
    if (!preBlockGo) return;
    GameObject& fx = scene().Instantiate(preBlockGo, &grid->gameObject(), grid->Position());
    fx.localPosition = {0.0f, 0.0f, 0.0f};
    if (auto* go = fx.GetComponent<BlockGo>()) {
        go->ceiling = TopEdge();
        go->PlayFX(value, color);
    }
}

float HexBoard::TopEdge() const {
    // With no cells the result stays minus infinity. All cells are compared, since odd columns
    // reach higher than even ones in the same row.
    float top = -std::numeric_limits<float>::infinity();
    for (const BlockGrid* g : blockGrids) {
        const auto* sr = g->gameObject().GetComponent<SpriteRenderer>();
        const float half = sr != nullptr ? sr->Extents().y : 0.0f;
        top = std::max(top, g->Position().y + half);
    }
    return top;
}

void HexBoard::PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum) {
    // The class is named with its namespace because the member template `SoundPlayer` hides it
    // inside this class.
    if (SoundOn())
        hx::SoundPlayer::Spawn(scene(), SoundPlayer, &gameObject(), pos, src, volum, delay);
}

}  // namespace hx
