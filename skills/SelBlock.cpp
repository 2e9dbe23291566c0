/*
 * Places a strike marker over a cell and remembers both the cell and the id of the block on it, so
 * that a later strike goes ahead only if that same block is still there.
 */
#include "skills/SelBlock.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Log.h"
#include "runtime/Render.h"

#include <cmath>

namespace hx {
namespace {

constexpr float kHoverGrow = 1.18f;

}  // namespace

void SelBlock::Init(const Vec3& pos, BlockGrid* grid) {
    GameObject& o = gameObject();
    o.SetPosition(pos);
    // As large on screen as the cell, whatever scale the board and the
    // marker's parent are drawn at.
    if (grid != nullptr) {
        const Vec3 cell = grid->gameObject().LossyScale();
        const Vec3 parent = o.Parent() != nullptr ? o.Parent()->LossyScale() : Vec3::One();
        // A cell drawn at 0.5 under a parent drawn at 2 gets a local scale of 0.25. A parent scale
        // near zero would blow up the division, so 1 is used instead.
        const float k = std::fabs(parent.x) > 1e-6f ? std::fabs(cell.x / parent.x) : 1.0f;
        if (o.localScale.x != k || o.localScale.y != k) o.localScale = {k, k, 1.0f};
    }
    linkGrid = grid;
    // The id is kept rather than a block pointer, so a different block that has since come to the
    // cell does not count as the offered one. An empty cell leaves the id invalid.
    offered_ =
        grid != nullptr && grid->block != nullptr ? grid->block->gameObject().Id() : ObjectId{};
    SetHover(false);
}

void SelBlock::HideMe() {
    linkGrid = nullptr;
    offered_ = {};
    SetHover(false);
    if (gameObject().ActiveSelf()) gameObject().SetActive(false);
}

bool SelBlock::Offers() const {
    if (linkGrid == nullptr || linkGrid->block == nullptr || !offered_.Valid()) return false;
    return linkGrid->block->gameObject().Id() == offered_;
}

bool SelBlock::DelLinkBlk() {
    if (!Offers() || board == nullptr) return false;
    board->DelBlockWithSnd(linkGrid);
    return true;
}

void SelBlock::SetHover(bool on) {
    // A new marker already counts as not hovered, so its first Init leaves the look as the
    // template made it.
    if (hover_ == on) return;
    hover_ = on;
    // The look is the first child; the collider stays the size of the cell.
    if (gameObject().Children().empty()) return;
    GameObject* look = gameObject().Children().front();
    const float k = on ? kHoverGrow : 1.0f;
    look->localScale = {k, k, 1.0f};
    if (auto* sr = look->GetComponent<SpriteRenderer>()) sr->color.a = on ? 1.0f : 0.8f;
}

void SelBlock::OnTriggerExit2D(Collider2D&) {
    Log::Info("OnTriggerExit2D");
}

}  // namespace hx
