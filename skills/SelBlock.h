#pragma once

#include "runtime/Object.h"

namespace hx {

class Board;
class BlockGrid;
class Collider2D;

// A target marker of the strike's choice, placed over the block it offers.
// Made from a template (with a trigger collider tagged "SelBlock") and kept
// in the strike's pool; hidden between choices.
class SelBlock : public Component {
  public:
    Board* board = nullptr;
    BlockGrid* linkGrid = nullptr;  // the cell whose block this marker offers

    // Moves the marker to world position `pos`, sized like `grid` on screen,
    // and links it to `grid` and the block standing there now.
    void Init(const Vec3& pos, BlockGrid* grid);
    // Unlinks the marker and hides it.
    void HideMe();
    // Whether the block this marker was placed for still stands on its cell:
    // a block removed meanwhile (by the energy bar) is no target any more.
    bool Offers() const;
    // Strikes the offered block (`Board::DelBlockWithSnd`); false, and
    // nothing happens, when it is gone.
    bool DelLinkBlk();
    // Marks the marker under the finger.
    void SetHover(bool on);
    bool Hovered() const { return hover_; }

    void OnTriggerExit2D(Collider2D& other) override;

  private:
    ObjectId offered_;
    bool hover_ = false;
};

}  // namespace hx
