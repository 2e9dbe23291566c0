#pragma once

#include "runtime/Object.h"

#include <vector>

namespace hx {

class SpriteRenderer;

// A beam of the strike's choice: sprites stretched from this object's
// position to `Target`, turned to face it, each frame.
class EmitToTarget : public Component {
  public:
    GameObject* Target = nullptr;        // what the beam points at (set in the scene)
    float SpriteWidth = 1.0f;            // beam width, world units
    float len = 0.0f;                    // current length: the distance to the target
    std::vector<SpriteRenderer*> nodes;  // the layers that draw the beam (children of this object)

    void Start() override { Init(); }
    void Update(float dt) override;
    // No beam: length 0.
    void Init();
    // Gives every layer a size of `w` across and |h| along, world units; a
    // negative `h` runs from this object towards the target. A length of 0
    // draws nothing.
    void setSpriteSize(float w, float h);
};

}  // namespace hx
