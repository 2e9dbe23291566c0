#pragma once

#include "runtime/Object.h"

namespace hx {

// An orthographic camera on its object's position. `orthographicSize` is half
// the visible height in world units; the width follows the screen's aspect.
class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.1f, 0.1f, 0.2f, 1.0f};

    // Screen pixels (origin bottom left) to world, and back.
    Vec3 ScreenToWorld(Vec2 px) const;
    Vec2 WorldToScreen(const Vec3& world) const;
    float VisibleWidth() const;
    float VisibleHeight() const { return orthographicSize * 2.0f; }
};

}  // namespace hx
