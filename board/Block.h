#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hx {

class HexBoard;
class BlockGrid;
class Collider2D;

// One numbered piece, on a cell or in the preview row. Its value is also the
// index of its number sprite.
class Block : public Component {
  public:
    using DelCallback = std::function<void(BlockGrid* core, BlockGrid* fgrid)>;

    SpriteRenderer* srNumber = nullptr;
    // The mark of the value, shown instead of the number while only colours
    // are shown (entry `blockValue` of `cueSprites`); optional.
    SpriteRenderer* srCue = nullptr;
    std::vector<SpriteRef> cueSprites;
    // The board whose colours and display mode the block is drawn in, set by
    // whoever makes the block (a board, its preview row).
    const HexBoard* board = nullptr;
    int blockValue = 1;
    float moveTime = 0.2f;
    Color32 blockColor{255, 255, 255, 255};
    Color32 OnlyNumberModeColor{120, 130, 150, 255};
    SpriteRenderer* sprite = nullptr;
    std::vector<SpriteRef> numSprites;
    ParticleSystem* effect = nullptr;
    Collider2D* blockCollider = nullptr;
    TrailRenderer* trail = nullptr;
    std::vector<Vec3> movePath;
    Vec3 posTargetElastic;
    // Drives the lifted look of the "Lift" child (body and number), which
    // leaves the block object's own position and scale alone.
    Animator* liftAni = nullptr;

    void Awake() override;
    void OnTriggerExit2D(Collider2D& other) override;

    // Sets the value and redraws; `order` also puts the block on the resting layer.
    void Init(std::optional<int> v, bool order);
    void UpdateBlock();
    // Value up by `val`, capped at the last number sprite; clears movePath.
    void BlockValUp(int val);
    void RenderLayerDown();
    void RenderLayerUp();
    void RenderFlyLayerUp();

    // The merge flight along movePath reversed, 20 units/s; then callback(core, fgrid).
    void DoDel(BlockGrid* core, BlockGrid* fgrid, DelCallback callback);
    // Scale tween in x and y with ease-out-elastic. `done` runs only when `frm` is given.
    void ElasticToScale(float x, float y, float speed, float delay, Component* frm = nullptr,
                        std::function<void()> done = {});
    // Position tween, ease-out-elastic or linear. Callbacks run only when `frm` is given.
    void ElasticToPos(const Vec3& pos, float speed, float delay, bool elastic,
                      Component* frm = nullptr, std::function<void()> startcb = {},
                      std::function<void()> endcb = {});
    // `num` particles in the block's colour, drawn under the number.
    void PlayEffect(int num);
    // The selected look for this frame and the next: the block's picture is
    // lifted and glows; without further calls it settles back to rest.
    void HoldLift();
    // A short sideways "no" shake of the block's picture.
    void ShakeNo();
    // The pop of a block that has just risen: its picture swells and settles
    // back to its size within a third of a second, with a glow; its number
    // stays shown over it all along.
    void Pop();
    // Flips the block over half a second; then callback(its object).
    void RotateBlock(std::function<void(GameObject&)> callback = {});
    static Color32 ColorHex2Color32(std::uint32_t c);

    void SetTrail(bool on);
    // The end of a move or exchange: collider off, scale 1, trail cleared.
    void EndTravel();

  private:
    void OnDoDelEnd(BlockGrid* core, BlockGrid* fgrid, const DelCallback& callback);
    void RotateToAngle(float time, std::function<void(GameObject&)> callback);
};

}  // namespace hx
