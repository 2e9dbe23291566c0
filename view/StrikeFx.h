#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"
#include "view/ViewWatch.h"

#include <limits>
#include <vector>

namespace hx {

// The look of a strike on its cell: a jagged, forking bolt from where the
// charge comes from to the cell, flickering as it fades, and an impact flash
// on the cell with a ring swelling out of it. Made at the cell; over within
// kLongest seconds of Play, or at once when the camera leaves its view.
class StrikeFx : public Component {
  public:
    // The bolt, drawn in world space as layers of the same segments (a wide
    // soft glow under a narrow bright core, say), drawn in list order. Each
    // layer holds kSegments segments: the main bolt, then the forks. A
    // segment's colour as set here is its colour at the start.
    static constexpr int kMain = 10;      // segments of the bolt itself
    static constexpr int kForks = 2;      // branches near the struck end
    static constexpr int kForkSteps = 3;  // segments of a branch
    static constexpr int kSegments = kMain + kForks * kForkSteps;
    std::vector<std::vector<LineRenderer*>> layers;
    SpriteRenderer* flash = nullptr;  // the cell's shape, on the object's middle
    SpriteRenderer* ring = nullptr;   // a ring on the object's middle
    float jag = 0.32f;                // how far the bolt's corners stray sideways, world units
    // World height nothing of the look goes past (the board's top edge).
    float ceiling = std::numeric_limits<float>::infinity();

    static constexpr float kBolt = 0.36f;   // seconds the bolt shows
    static constexpr float kFlash = 0.22f;  // the flash
    static constexpr float kRing = 0.4f;    // the ring
    static constexpr float kLongest = 0.45f;
    static_assert(kBolt <= kLongest && kFlash <= kLongest && kRing <= kLongest);

    // Starts the strike's look with the bolt from world point `from` to this
    // object's position.
    void Play(const Vec3& from);
    void Update(float dt) override;
    // Where the bolt starts and ends, world units.
    Vec3 From() const { return from_; }
    Vec3 To() const { return gameObject().Position(); }

  private:
    void Shape();
    void Show(float t);

    Vec3 from_;
    float age_ = -1.0f;
    float reshaped_ = 0.0f;  // age at the last new shape of the bolt
    float ringMost_ = 1.5f;  // the ring's largest scale under the ceiling
    std::vector<std::vector<float>> alpha0_;
    ViewWatch view_;
};

}  // namespace hx
