#pragma once

#include "runtime/Object.h"

namespace hx {

class TextRenderer;

// A frame-rate label at the top centre of the screen, for developers
// (shown with --fps).
class ShowFPS : public Component {
  public:
    float m_LastUpdateShowTime = 0.0f;
    float m_UpdateShowDeltaTime = 0.01f;
    int m_FrameUpdate = 0;
    float m_FPS = 0.0f;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    // The label's text: "FPS: " and the rate.
    std::string Label() const;

  private:
    TextRenderer* label_ = nullptr;
};

}  // namespace hx
