/*
 * Maps linearly between screen pixels and world units around the camera's position, with guards
 * against dividing by an empty screen or view.
 */
#include "runtime/Camera.h"

#include "runtime/Scene.h"

namespace hx {

float Camera::VisibleWidth() const {
    Vec2 s = scene().ScreenSize();
    return s.y > 0.0f ? VisibleHeight() * s.x / s.y : 0.0f;
}

Vec3 Camera::ScreenToWorld(Vec2 px) const {
    Vec2 s = scene().ScreenSize();
    Vec3 c = gameObject().Position();
    if (s.x <= 0.0f || s.y <= 0.0f) return c;
    // On an 800 x 600 screen with 8 world units visible across, px.x = 600 gives c.x + 2.
    return {c.x + (px.x / s.x - 0.5f) * VisibleWidth(), c.y + (px.y / s.y - 0.5f) * VisibleHeight(),
            c.z};
}

Vec2 Camera::WorldToScreen(const Vec3& w) const {
    Vec2 s = scene().ScreenSize();
    Vec3 c = gameObject().Position();
    float vw = VisibleWidth();
    float vh = VisibleHeight();
    if (vw <= 0.0f || vh <= 0.0f) return {0.0f, 0.0f};
    return {((w.x - c.x) / vw + 0.5f) * s.x, ((w.y - c.y) / vh + 0.5f) * s.y};
}

}  // namespace hx
