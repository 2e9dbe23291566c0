#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"
#include "view/ViewWatch.h"

#include <limits>
#include <vector>

namespace hx {

// The burst of a removed block: a flash of the block in its colour swells
// and fades, and its pieces fly out of the cell, tumble and fall away,
// shrinking and fading, each trailing a short streak that tapers and fades;
// the even ones in the block's colour. Nothing of it rises above `ceiling`,
// and the whole burst is over within kLongest seconds of PlayFX, or at once
// when the camera leaves the view it was made in.
class BlockGo : public Component {
  public:
    GameObject* srcBlock = nullptr;
    GameObject* baseBlocks = nullptr;
    std::vector<GameObject*> singleParts;
    std::vector<TrailRenderer*> singlePartsRender;
    SpriteRenderer* flash = nullptr;  // optional: the block's shape, on the effect's middle
    // World height no piece (with its picture) goes above: the top edge of
    // the board, so that bursts stay under what is drawn above it. Set before
    // PlayFX; no limit by default.
    float ceiling = std::numeric_limits<float>::infinity();

    static constexpr float kFlight = 0.46f;   // seconds a piece flies
    static constexpr float kStagger = 0.06f;  // its start comes at most this late
    static constexpr float kFlash = 0.24f;    // seconds the flash lasts
    static constexpr float kLongest = 0.6f;   // seconds from PlayFX to the last piece gone
    static_assert(kFlight + kStagger < kLongest && kFlash < kLongest);

    void Start() override;
    void Update(float dt) override;
    void PlayFX(int blkval, Color32 c);
    // Whether the burst is under way (PlayFX was called and a piece is left).
    bool Playing() const { return age_ >= 0.0f; }

  private:
    struct Flight {
        Vec3 from;     // local start
        Vec2 vel;      // local units per second
        float spin;    // degrees per second
        float turn0;   // starting angle
        float delay;   // seconds
        Vec3 scale0;   // starting scale
        float width0;  // trail width at the starting scale
        Color tint;
    };
    void Place(std::size_t i, float t);
    void Flash(float t);
    void OnLeaveScreen(int i);
    void OnRotateEnd();

    std::vector<Flight> flights_;
    float age_ = -1.0f;
    float top_ = 0.0f;        // the ceiling in local units, less a piece's reach
    float flashMost_ = 1.0f;  // the flash's largest scale under the ceiling
    Color flashTint_;
    ViewWatch view_;
};

}  // namespace hx
