#pragma once

#include "runtime/Audio.h"
#include "runtime/Object.h"
#include "runtime/Render.h"

#include <functional>
#include <vector>

namespace hx {

class Block;
class HexBoard;

// One hexagonal cell: its index, its block (at most one), its neighbours in
// clockwise order starting straight below, and the path-search scratch.
class BlockGrid : public Component {
  public:
    static constexpr int edgeNume = 6;

    HexBoard* board = nullptr;  // the board the cell belongs to, set when it builds its cells
    std::vector<BlockGrid*> adjoinBlocks;
    Block* block = nullptr;
    std::vector<BlockGrid*> pathGrid;
    int pathdeep = 0;
    Animator* ani = nullptr;
    ParticleSystem* effect = nullptr;
    int gridIdx = 0;
    int flashCount = 0;
    Color32 ColorDefault{255, 255, 255, 255};
    Color32 ColorOnlyColor{255, 255, 255, 255};
    SpriteRenderer* spriteRenderder = nullptr;

    void Awake() override;
    void OnAnimationEvent(const std::string& name) override;

    // Touch animation; a block on the cell gets its scale reset to 1.
    void OnClick();
    // Focus on or off; focusing flashes at once.
    void SetFocusOnGrid(bool isfocus);
    // One round of the focus animation's loop.
    void OnRoundFlash();
    // The refusal (cango false): a red burst, a short red flash with a cross
    // over the cell, and a "no" shake of the selected block; all of it ends
    // by itself. Nothing for true.
    void GridClickEffect(bool cango);
    // Cell tint for the board's mode.
    void UpdateGrid();
    void OnHit(const std::function<void(BlockGrid*)>& callback) { callback(this); }

    Vec3 Position() const { return gameObject().Position(); }
};

}  // namespace hx
