#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hx {

// A 2D collider on its object's world position, scaled by its world scale.
// Registered with the scene's physics while it exists.
class Collider2D : public Component {
  public:
    enum class Shape { Circle, Box, Polygon };

    Shape shape = Shape::Circle;
    float radius = 0.5f;        // Circle
    Vec2 halfSize{0.5f, 0.5f};  // Box
    std::vector<Vec2> polygon;  // Polygon: convex, local units, any winding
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

  private:
    friend class Physics2D;
    int proxy_ = -1;  // the physics' record of this collider while registered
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
    // OnTriggerExit2D to both sides of every pair that came apart: triggers in
    // creation order, each one's partners in address order. A trigger that is
    // not usable forgets its partners quietly; a collider that goes away is
    // forgotten quietly. No notice is sent for pairs that come together.
    //
    // Cost: only the pairs near a usable trigger are tested exactly. Finding
    // them looks at every usable collider's transform chain, and recomputes
    // the bounds of those whose chain or shape changed since it last looked.
    void Step();

  private:
    // What a collider's bounds were computed from: one entry for its object
    // and one for each ancestor, compared bit for bit.
    struct Link {
        Vec3 position;
        float rotationZ;
        Vec3 scale;
    };
    enum class Listed { No, InBins, Everywhere };
    struct Proxy {
        Collider2D* collider = nullptr;
        std::uint32_t gen = 0;  // counts the uses of this slot
        std::size_t order = 0;  // its place in colliders_
        // The inputs of the bounds below.
        bool known = false;
        std::vector<Link> chain;
        Collider2D::Shape shape = Collider2D::Shape::Circle;
        float radius = 0.0f;
        Vec2 halfSize, offset;
        std::vector<Vec2> polygon;
        // This step's state and the bounds: every point the collider can
        // overlap lies within `reach` of `center`, unless `everywhere`.
        bool usable = false;
        Vec2 center;
        float reach = 0.0f;
        bool everywhere = false;
        Listed listed = Listed::No;
        int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // bins covered while InBins
        std::uint64_t seen = 0;                  // query that last met it
        // As a trigger: the colliders it overlapped at the last step, by address.
        std::vector<Collider2D*> touching;
    };

    // Whether the collider is usable now; if so, brings its bounds and its
    // place in the bins up to date.
    bool Refresh(int idx);
    void List(int idx);
    void Unlist(int idx);
    bool Alive(int idx, std::uint32_t gen) const;
    // The usable colliders other than proxy `t` that may overlap it, each once.
    void Candidates(int t, std::vector<int>& out);
    Proxy& At(int idx) { return proxies_[static_cast<std::size_t>(idx)]; }

    // Creation order; a collider that went leaves a null behind until the
    // holes are many.
    std::vector<Collider2D*> colliders_;
    std::size_t holes_ = 0;
    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::unordered_map<std::uint64_t, std::vector<int>> bins_;
    std::vector<int> everywhere_;  // proxies too large or odd for the bins
    std::vector<int> touchers_;    // colliders whose touching list may be non-empty
    std::uint64_t query_ = 0;
    // Scratch of Step, kept to avoid allocating each frame.
    std::vector<int> candidates_;
    std::vector<Collider2D*> now_;
    struct Exit {
        int trigger;
        std::uint32_t triggerGen;
        int other;
        std::uint32_t otherGen;
    };
    std::vector<Exit> exits_;
};

}  // namespace hx
