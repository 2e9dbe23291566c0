#pragma once

#include "rules/GameMode.h"
#include "runtime/Audio.h"
#include "runtime/Object.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <functional>
#include <vector>

namespace hx {

class Block;
class BlockGrid;
class BlockBuffer;

// One hexagonal board and the turn played on it: the cells and their
// neighbour lists, the selection, the path search and the move, the settle,
// the merge flights and their chains, the drop from the preview row and the
// end of the turn. The main board and the tutorial board are both one of
// these; where their rules differ the turn asks the board's policy (the pure
// virtual methods below), so the rules themselves exist once.
class HexBoard : public Component {
  public:
    void Update(float dt) override;

    // ---- state --------------------------------------------------------------
    bool canClick = false;                // taps on the board are taken
    std::vector<BlockGrid*> blockGrids;   // the cells in index order (row * hNum + column)
    BlockGrid* fromGrid = nullptr;        // the selected cell
    int numNeedToMove = 0;                // blocks of the running merge still flying
    int comboNum = 0;                     // merges of the running turn
    GameObject* touchLastGrid = nullptr;  // cell last touched by a held pointer

    // ---- tuning and scene references ----------------------------------------
    int hNum = 5;
    int vNum = 8;
    float gridSpace = 0.25f;
    float touchGridInterval = 0.5f;  // seconds after which touchLastGrid is forgotten
    Template gridPreb;
    Template blockPreb;
    Template SoundPlayer;
    Template preBlockGo;
    GameObject* GridsTrans = nullptr;  // parent of the cells; its y is the grid's base height
    BlockBuffer* preBlockBuffer = nullptr;
    ClipRef blockAppear, blockClick, blockMove, blockValUp, blockDel, gridTouch, pathDeny,
        pathCango, sndFocusOnGrid;
    std::vector<ClipRef> blockCombo;

    // Takes `other`'s cell spacing, templates and clips: a board that looks
    // and sounds like it.
    void TakeLookOf(const HexBoard& other);

    // ---- the turn -------------------------------------------------------------
    // A tap on a cell: select, unselect, exchange or move (when the gate is
    // open and the policy takes the tap).
    void OnBlockHit(BlockGrid* grid);
    std::vector<BlockGrid*> GetGridsFree() const;
    // Makes `blk` the cell's block and re-parents it under the cell, keeping
    // its world position.
    void SetGridBlock(BlockGrid* grid, Block* blk);
    // A new block of `value` from the block template on an empty cell, at the
    // cell's centre and on the resting layer.
    Block* CreateBlockOn(BlockGrid* grid, int value);
    void SetFocusOnGrid(BlockGrid* grid);
    // Destroys the cell's block, which bursts into pieces; it scores what the
    // policy says. A cell without a block is passed over.
    void DelBlock(BlockGrid* grid);
    // World height of the top edge of the highest cell.
    float TopEdge() const;
    // The path a block on `from` would take to `to` now, start first; empty
    // when unreachable. Moves nothing.
    std::vector<BlockGrid*> PathBetween(int from, int to);
    // Whether a block of the running turn is still on its way: travelling,
    // settling, flying into a merge, being exchanged or dropping from the
    // preview row.
    bool TurnInFlight() const;
    // Whether a move or an exchange has started and its turn is not over yet:
    // from the tap that sends the block until the turn's end (input given back
    // or the board found full). What the turn decides is not known before.
    bool TurnRunning() const { return turnRunning_; }
    void PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum);

    // ---- the policy: what the board is shown with -------------------------------
    virtual bool SoundOn() const = 0;
    virtual float SoundVolume() const = 0;
    virtual GameMode Mode() const = 0;
    virtual const std::vector<Color32>& BlockColors() const = 0;

  protected:
    // ---- the policy: the rules where the boards differ -------------------------
    // The input gate: nothing on the board reacts to the pointer meanwhile.
    virtual bool InputClosed() const = 0;
    // Whether a tap on `grid` counts (the gate being open); a board may take
    // the tap as a step of its own.
    virtual bool TakeTap(BlockGrid* grid) = 0;
    // A block tapped next to the selected one of another value: exchanged
    // with it when this says so, selected otherwise.
    virtual bool ExchangeAllowed() const = 0;
    // Scores the removal of a block of value `v`; `at` is the cell the
    // points show at (a merge's core, a removed block's cell).
    virtual void ScoreRemoval(int v, const BlockGrid* at) = 0;
    // A merge's last block has arrived (`samenum` blocks flew in): before the
    // core rises and after.
    virtual void OnMergeArrived(int samenum) = 0;
    virtual void OnMergeRisen() = 0;
    // The turn is over and the board has room.
    virtual void OnTurnEnd() = 0;
    // The turn is over and no cell is free (the preview row is topped up first).
    virtual void OnBoardFull() = 0;
    // A move or an exchange is about to start: nothing of it has changed the
    // board yet, and no turn runs.
    virtual void OnTurnBegin() {}

    // Builds the cells and their neighbour lists from hNum, vNum, gridPreb,
    // GridsTrans and gridSpace.
    void BuildCells();
    // The input step: a release on a cell of this board taps it; a held
    // pointer plays the touch feedback of each new cell it passes over.
    void ReadPointer();
    // Forgets every flight and destroys the blocks of the turn that stand on
    // no cell (a turn cut short).
    void DropFlights();

    // The running turn's blocks on their way, for the board-rest check and the
    // save record. A travelling block is bound for `to` until it lands there;
    // settles and exchanges have their block on its cell already. An entry is
    // over once its block is gone or no longer tweening, whichever way its
    // movement ended.
    struct Flight {
        ObjectId blk;
        BlockGrid* to = nullptr;
        int value = 0;
        bool landed = false;
    };
    std::vector<Flight> flights_;
    BlockGrid* mergeCore_ = nullptr;       // the merge in flight, if any
    std::vector<BlockGrid*> mergeFlyers_;  // its cells whose blocks have not arrived

    void OnMoveEnd(BlockGrid* grid, Block* blk);
    void OnElasticEnd(BlockGrid* grid, Block* blk);
    // The springy last stretch of a block onto its cell; then `done`.
    void SettleOnCell(Block* blk, BlockGrid* grid, std::function<void()> done);
    void OnDoMoveEnd(BlockGrid* grid);
    void TryDel(BlockGrid* core, BlockGrid* grid, std::vector<BlockGrid*>& samebs,
                const std::vector<Vec3>* poslist);
    bool CheckSameBlock(BlockGrid* grid, bool isCore);
    void AutoCheck(BlockGrid* from);
    void ComboUp();
    void ClearMovePaths();
    void OnAfterDrop();
    void AdjoinBlockExchage(BlockGrid* fromgrid, BlockGrid* togrid);
    void OnAdjoinBlockExchageEnd(BlockGrid* grid, Block* blk);

  private:
    bool turnRunning_ = false;
    // Searches the path of the block on `from` to `to`: `to`'s pathGrid gets
    // it, start first, and its pathdeep the number of steps; pathGrid stays
    // empty when `to` cannot be reached. Every other cell's scratch is reset.
    void SearchPath(BlockGrid* from, BlockGrid* to);
    // Flies the group into `core`; after the last arrival the next search
    // starts at the core (`nextAtCore`) or over the whole board.
    void StartMerge(BlockGrid* core, const std::vector<BlockGrid*>& samebs, bool nextAtCore);
    void OnMergeArrival(BlockGrid* core, BlockGrid* f, int samenum, bool nextAtCore);
    void ReleaseGridTouch() { touchLastGrid = nullptr; }
    void BeginFlight(Block* blk, BlockGrid* to, bool landed);
    void LandFlight(const Block* blk);
};

}  // namespace hx
