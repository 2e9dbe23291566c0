#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"

#include <vector>

namespace hx {

// The fly-off of a removed block: its pieces rise off the screen spinning,
// the even ones in the block's colour.
class BlockGo : public Component {
  public:
    GameObject* srcBlock = nullptr;
    GameObject* baseBlocks = nullptr;
    std::vector<GameObject*> singleParts;
    std::vector<TrailRenderer*> singlePartsRender;

    void Start() override;
    void PlayFX(int blkval, Color32 c);

  private:
    void OnLeaveScreen(int i);
    void OnRotateEnd();
};

}  // namespace hx
