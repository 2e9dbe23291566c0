#pragma once

#include "runtime/Camera.h"
#include "runtime/Object.h"
#include "runtime/Scene.h"

#include <cmath>

namespace hx {

// Tells a short effect when the camera leaves the view the effect was made
// for (a slide to another screen), so that the effect ends instead of being
// drawn over what comes next: from the step in which the camera starts
// moving, or is found elsewhere.
class ViewWatch {
  public:
    // Remembers where the main camera is now.
    void Watch(const Scene& s) {
        const Camera* cam = s.MainCamera();
        known_ = cam != nullptr;
        if (known_) at_ = cam->gameObject().Position();
    }
    bool Left(const Scene& s) const {
        const Camera* cam = s.MainCamera();
        if (!known_ || cam == nullptr) return false;
        const GameObject& o = cam->gameObject();
        const Vec3 p = o.Position();
        return s.Tweens().IsTweening(o.Id()) || std::fabs(p.x - at_.x) > 1e-3f ||
               std::fabs(p.y - at_.y) > 1e-3f;
    }

  private:
    Vec3 at_;
    bool known_ = false;
};

}  // namespace hx
