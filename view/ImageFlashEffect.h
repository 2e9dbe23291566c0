#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"

#include <memory>

namespace hx {

// A band of light sweeping across an image: builds the image's own copy of a
// shine material and sets its properties. The renderer draws the band.
//
// The band passes while the game is played: no pass starts more than
// `RestAfter` seconds after the last touch or key (or after the effect
// started), so that a screen left alone comes to rest; the next touch starts
// the passes again. A resting game is woken for each pass that is to come.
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
    float RestAfter = 5.0f;  // seconds; 0: the passes never stop
    std::unique_ptr<hx::Material> mDynaMaterial;
    Component* mGraphic = nullptr;  // an Image (text labels are refused)

    void Awake() override { UpdateParam(); }
    void Start() override { Played(); }
    void Update(float dt) override;
    void UpdateParam();

  private:
    // A touch now: the passes run until RestAfter from now.
    void Played();
    // Wakes the game when the next pass starts, if one will.
    void WakeForNextPass();
};

}  // namespace hx
