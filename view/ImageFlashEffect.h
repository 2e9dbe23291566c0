#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"

#include <memory>

namespace hx {

// A band of light sweeping across an image: builds the image's own copy of a
// shine material and sets its properties. The renderer draws the band.
class ImageFlashEffect : public Component {
  public:
    const hx::Material* Material = nullptr;
    SpriteRef OverrideTexture;
    float Scale = 1.0f;
    float Angle = 45.0f;
    float Duration = 1.0f;  // must be less than Interval
    float Interval = 3.0f;
    float OffSet = 0.0f;
    hx::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    float Power = 1.0f;
    std::unique_ptr<hx::Material> mDynaMaterial;
    Component* mGraphic = nullptr;  // an Image (text labels are refused)

    void Awake() override { UpdateParam(); }
    void UpdateParam();
};

}  // namespace hx
