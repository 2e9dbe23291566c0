#pragma once

#include <map>
#include <set>
#include <vector>

#include "runtime/Object.h"

namespace hx {

// A 2D collider on its object's world position, scaled by its world scale.
// Registered with the scene's physics while it exists.
class Collider2D : public Component {
public:
    enum class Shape { Circle, Box, Polygon };

    Shape shape = Shape::Circle;
    float radius = 0.5f;          // Circle
    Vec2 halfSize{0.5f, 0.5f};    // Box
    std::vector<Vec2> polygon;    // Polygon: convex, local units, any winding
    Vec2 offset;
    bool isTrigger = false;

    bool OverlapPoint(Vec2 world) const;
    // Whether this collider and `other` overlap (circle against anything is
    // exact; other pairs use bounding circles).
    bool Overlaps(const Collider2D& other) const;
    float BoundingRadius() const;
    Vec2 Center() const;
    bool Usable() const;  // enabled, on a live and active object

    void Awake() override;
    void OnDestroy() override;
};

// Point queries and trigger-leave notices.
class Physics2D {
public:
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);

    // The first usable collider, in creation order, that contains `p`.
    Collider2D* OverlapPoint(Vec2 p) const;
    // Up to `max` colliders containing `p`, in creation order.
    std::vector<Collider2D*> OverlapPointAll(Vec2 p, std::size_t max) const;

    // Compares each usable trigger's overlaps with the last step and sends
    // OnTriggerExit2D to both sides of every pair that came apart.
    void Step();

private:
    std::vector<Collider2D*> colliders_;
    std::map<Collider2D*, std::set<Collider2D*>> touching_;
};

}  // namespace hx
