/*
 * Each frame the beam measures the way to its target, turns its own -y axis towards it and
 * stretches its layer sprites over that distance. Without an active target it is drawn at length
 * 0, which switches the layers off.
 */
#include "skills/EmitToTarget.h"

#include "runtime/Render.h"

#include <cmath>

namespace hx {
namespace {

constexpr float kRadToDeg = 57.2957795f;

}  // namespace

void EmitToTarget::Init() {
    len = 0.0f;
    setSpriteSize(SpriteWidth, 0.0f);
}

void EmitToTarget::setSpriteSize(float w, float h) {
    // Layers inherit this object's scale, so world sizes are divided by it; a scale near zero
    // counts as 1 to avoid dividing by zero.
    const Vec3 own = gameObject().LossyScale();
    const float kx = std::fabs(own.x) > 1e-6f ? std::fabs(own.x) : 1.0f;
    const float ky = std::fabs(own.y) > 1e-6f ? std::fabs(own.y) : 1.0f;
    for (SpriteRenderer* node : nodes) {
        if (node == nullptr || !node->sprite) continue;
        const Vec2 size = node->sprite->Size();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        const bool drawn = std::fabs(h) > 1e-4f;
        if (node->enabled != drawn) node->enabled = drawn;
        if (!drawn) continue;
        GameObject& o = node->gameObject();
        // The layer's middle lies half the length along the beam's own y
        // axis, so the sprite runs from this object to the end of `h`.
        const Vec3 scale{w / (size.x * kx), std::fabs(h) / (size.y * ky), 1.0f};
        // For h = -6 and ky = 2 this is y = -1.5, which is 3 world units towards the target.
        const Vec3 at{0.0f, h * 0.5f / ky, 0.0f};
        if (o.localScale.x != scale.x || o.localScale.y != scale.y) o.localScale = scale;
        if (o.localPosition.x != at.x || o.localPosition.y != at.y) o.localPosition = at;
    }
}

void EmitToTarget::Update(float) {
    if (Target == nullptr || !Target->ActiveInHierarchy()) {
        setSpriteSize(SpriteWidth, 0.0f);
        return;
    }
    GameObject& o = gameObject();
    const Vec3 from = o.Position();
    const Vec3 to = Target->Position();
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A target at the same x and y gives no direction, so the last angle stays.
    if (dx != 0.0f || dy != 0.0f) {
        // The beam's -y axis points at the target.
        const float parent = o.Parent() != nullptr ? o.Parent()->WorldRotationZ() : 0.0f;
        // Straight below gives 0 degrees, straight right gives 90; the parent's rotation is taken
        // off because localEuler is relative to it.
        const float angle = std::atan2(dx, -dy) * kRadToDeg - parent;
        if (o.localEuler.z != angle) o.localEuler.z = angle;
    }
    setSpriteSize(SpriteWidth, -len);
}

}  // namespace hx
