#pragma once

#include "runtime/Object.h"

namespace hx {

class Camera;

// Sizes the orthographic camera once, at creation, so that the same world
// width (2 x screenWidth / fX, 10.8 units by default) fills every screen.
class FixedWidthCamera : public Component {
  public:
    float screenWidth = 1080.0f;
    float fX = 200.0f;
    Camera* cam = nullptr;
    float size = 0.0f;
    float ratio = 0.0f;
    float screenHeight = 0.0f;

    void Awake() override { UpdateCameraSize(); }
    void UpdateCameraSize();
};

}  // namespace hx
