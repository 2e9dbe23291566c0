#include "runtime/Physics.h"

#include <algorithm>
#include <cmath>

#include "runtime/Scene.h"

namespace hx {

Vec2 Collider2D::Center() const {
    Vec3 p = gameObject().TransformPoint({offset.x, offset.y, 0.0f});
    return {p.x, p.y};
}

bool Collider2D::Usable() const {
    const GameObject& o = gameObject();
    return enabled && !o.IsDestroyed() && o.ActiveInHierarchy();
}

float Collider2D::BoundingRadius() const {
    Vec3 s = gameObject().LossyScale();
    float k = std::max(std::fabs(s.x), std::fabs(s.y));
    switch (shape) {
        case Shape::Circle: return radius * k;
        case Shape::Box: return std::hypot(halfSize.x, halfSize.y) * k;
        case Shape::Polygon: {
            float r = 0.0f;
            for (auto& v : polygon) r = std::max(r, std::hypot(v.x, v.y));
            return r * k;
        }
    }
    return 0.0f;
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    Vec3 s = gameObject().LossyScale();
    if (s.x == 0.0f || s.y == 0.0f) return false;
    Vec2 c = Center();
    float lx = (world.x - c.x) / s.x;
    float ly = (world.y - c.y) / s.y;
    switch (shape) {
        case Shape::Circle: return lx * lx + ly * ly <= radius * radius;
        case Shape::Box: return std::fabs(lx) <= halfSize.x && std::fabs(ly) <= halfSize.y;
        case Shape::Polygon: {
            if (polygon.size() < 3) return false;
            // Inside a convex polygon: the point is on the same side of every edge.
            int sign = 0;
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vec2& a = polygon[i];
                const Vec2& b = polygon[(i + 1) % polygon.size()];
                float cross = (b.x - a.x) * (ly - a.y) - (b.y - a.y) * (lx - a.x);
                int sg = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
                if (sg == 0) continue;
                if (sign == 0) sign = sg;
                if (sg != sign) return false;
            }
            return true;
        }
    }
    return false;
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    Vec2 a = Center();
    Vec2 b = other.Center();
    float d = std::hypot(a.x - b.x, a.y - b.y);
    if (shape == Shape::Circle && other.shape != Shape::Circle) {
        // Circle against a shape: the circle's centre inside the shape, or the
        // shape's nearest boundary within the radius (approximated by sampling
        // the point of the circle that faces the shape).
        if (other.OverlapPoint(a)) return true;
        float r = BoundingRadius();
        if (d <= 1e-6f) return true;
        Vec2 facing{a.x + (b.x - a.x) / d * r, a.y + (b.y - a.y) / d * r};
        return other.OverlapPoint(facing);
    }
    if (other.shape == Shape::Circle && shape != Shape::Circle) return other.Overlaps(*this);
    return d <= BoundingRadius() + other.BoundingRadius();
}

void Collider2D::Awake() { scene().Physics().Register(this); }
void Collider2D::OnDestroy() { scene().Physics().Unregister(this); }

void Physics2D::Register(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) {
        colliders_.push_back(c);
    }
}

void Physics2D::Unregister(Collider2D* c) {
    std::erase(colliders_, c);
    touching_.erase(c);
    for (auto& [trigger, set] : touching_) set.erase(c);
}

Collider2D* Physics2D::OverlapPoint(Vec2 p) const {
    auto all = OverlapPointAll(p, 1);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, std::size_t max) const {
    std::vector<Collider2D*> out;
    for (auto* c : colliders_) {
        if (out.size() >= max) break;
        if (c->Usable() && c->OverlapPoint(p)) out.push_back(c);
    }
    return out;
}

void Physics2D::Step() {
    struct Exit {
        Collider2D* trigger;
        Collider2D* other;
    };
    std::vector<Exit> exits;
    for (auto* t : colliders_) {
        if (!t->isTrigger) continue;
        std::set<Collider2D*> now;
        if (t->Usable()) {
            for (auto* o : colliders_) {
                if (o != t && o->Usable() && t->Overlaps(*o)) now.insert(o);
            }
        }
        auto& before = touching_[t];
        for (auto* o : before) {
            // A trigger that was switched off leaves quietly.
            if (t->Usable() && now.count(o) == 0) exits.push_back({t, o});
        }
        before = std::move(now);
    }
    // Dispatch after the walk; a handler may destroy objects or move colliders.
    for (auto& e : exits) {
        if (std::find(colliders_.begin(), colliders_.end(), e.trigger) == colliders_.end()) continue;
        if (std::find(colliders_.begin(), colliders_.end(), e.other) == colliders_.end()) continue;
        for (auto& comp : e.trigger->gameObject().Components()) comp->OnTriggerExit2D(*e.other);
        for (auto& comp : e.other->gameObject().Components()) comp->OnTriggerExit2D(*e.trigger);
    }
}

}  // namespace hx
