/*
 * Answers which colliders contain a point, and tells components when a collider stops overlapping
 * a trigger. Colliders enter through Awake and leave through OnDestroy, and in between each holds
 * a proxy slot that caches its bounds. A step refreshes those bounds, gathers nearby colliders for
 * each usable trigger from a grid of bins, runs the exact Overlaps test and compares the result
 * with the trigger's partners from before. Exits found that way are collected first and dispatched
 * once the walk is over. Point queries skip the grid and read the colliders' current state.
 */
#include "runtime/Physics.h"

#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace hx {
namespace {

// World units a bin of the broad phase spans: about one board cell.
constexpr float kBinSize = 2.0f;
// A collider spanning more bins than this is tested against every trigger
// instead; so is one beyond kBinLimit bins from the origin.
constexpr long kMaxBins = 64;
constexpr double kBinLimit = 1 << 24;

// Bit for bit, so that equal inputs are known to give equal bounds (by
// memcpy: the web's standard library has no std::bit_cast).
bool Same(float a, float b) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // A NaN with the same bits counts as unchanged, so it does not force a new placing each step;
    // 0.0 and -0.0 count as different, which only costs a needless one.
    return x == y;
}
bool Same(Vec2 a, Vec2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}
bool Same(const Vec3& a, const Vec3& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
bool Same(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}

// A polygon whose corners all lie on one line passes the inside test for
// points far beyond its corners, so no bound holds for it.
bool Flat(const std::vector<Vec2>& poly) {
    if (poly.size() < 3) return false;  // contains no point at all
    const Vec2 o = poly[0];
    for (std::size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a{poly[i].x - o.x, poly[i].y - o.y};
        for (std::size_t j = i + 1; j < poly.size(); ++j) {
            const Vec2 b{poly[j].x - o.x, poly[j].y - o.y};
            // Corners (0, 0), (1, 0), (2, 0) give zero for every pair; OverlapPoint would then
            // accept even (50, 0), since no edge has that point on either side.
            if (a.x * b.y - a.y * b.x != 0.0f) return false;
        }
    }
    return true;
}

std::uint64_t BinKey(int x, int y) {
    // The cast to 32 bits comes first, so that a negative y does not spread its sign over the half
    // that holds x.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

}  // namespace

Vec2 Collider2D::Center() const {
    Vec3 p = gameObject().TransformPoint({offset.x, offset.y, 0.0f});
    return {p.x, p.y};
}

bool Collider2D::Usable() const {
    const GameObject& o = gameObject();
    return enabled && !o.IsDestroyed() && o.ActiveInHierarchy();
}

// Radius of a circle around Center that holds the whole shape at any rotation, using the larger
// axis scale. A box with half size (3, 4) at scale 2 gives 5 * 2 = 10.
float Collider2D::BoundingRadius() const {
    Vec3 s = gameObject().LossyScale();
    float k = std::max(std::fabs(s.x), std::fabs(s.y));
    switch (shape) {
        case Shape::Circle:
            return radius * k;
        case Shape::Box:
            return std::hypot(halfSize.x, halfSize.y) * k;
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
    // A shape squashed to nothing on an axis contains no point, and the divisions below need a
    // nonzero scale.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    Vec2 c = Center();
    float lx = (world.x - c.x) / s.x;
    float ly = (world.y - c.y) / s.y;
    switch (shape) {
        case Shape::Circle:
            return lx * lx + ly * ly <= radius * radius;
        case Shape::Box:
            return std::fabs(lx) <= halfSize.x && std::fabs(ly) <= halfSize.y;
        case Shape::Polygon: {
            if (polygon.size() < 3) return false;
            // Inside a convex polygon: the point is on the same side of every edge.
            int sign = 0;
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vec2& a = polygon[i];
                const Vec2& b = polygon[(i + 1) % polygon.size()];
                float cross = (b.x - a.x) * (ly - a.y) - (b.y - a.y) * (lx - a.x);
                int sg = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
                // A point on an edge's line is on neither side, so the border counts as inside.
                // The first edge that does decide sets the sign, so corners may run either way
                // round.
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
        // Centres this close give no direction to face, and dividing by d would fail at zero.
        if (d <= 1e-6f) return true;
        Vec2 facing{a.x + (b.x - a.x) / d * r, a.y + (b.y - a.y) / d * r};
        return other.OverlapPoint(facing);
    }
    // Swaps the roles once: the call then has the circle as `this` and ends in the branch above.
    if (other.shape == Shape::Circle && shape != Shape::Circle) return other.Overlaps(*this);
    // Two circles, or any pair of boxes and polygons, compare bounding circles. Two boxes of half
    // size (1, 1) have radii of about 1.41, so they overlap at 2.5 apart.
    return d <= BoundingRadius() + other.BoundingRadius();
}

void Collider2D::Awake() {
    scene().Physics().Register(this);
}
void Collider2D::OnDestroy() {
    scene().Physics().Unregister(this);
}

// Takes a freed slot when there is one. Clearing `known` makes the next Refresh place the collider
// whatever the slot held before; a collider that already has a slot is left alone.
void Physics2D::Register(Collider2D* c) {
    if (c->proxy_ >= 0) return;
    int idx;
    if (!freeProxies_.empty()) {
        idx = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        idx = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = At(idx);
    p.collider = c;
    p.known = false;
    p.usable = false;
    c->proxy_ = idx;
    p.order = colliders_.size();
    colliders_.push_back(c);
}

void Physics2D::Unregister(Collider2D* c) {
    const int idx = c->proxy_;
    if (idx < 0) return;
    // Must come first: it finds the bins through the bounds still stored in the proxy.
    Unlist(idx);
    // The touching lists hold plain pointers that Step follows, so the collider has to leave each
    // of them now. touchers_ names every proxy whose list is not empty, which spares a walk over
    // all proxies.
    for (int t : touchers_) {
        auto& list = At(t).touching;
        auto it = std::lower_bound(list.begin(), list.end(), c, std::less<Collider2D*>());
        if (it != list.end() && *it == c) list.erase(it);
    }
    std::erase(touchers_, idx);
    Proxy& p = At(idx);
    colliders_[p.order] = nullptr;
    // Closing the holes walks the list: only once they are as many as the
    // colliders, so that a collider's going costs in proportion.
    if (++holes_ * 2 > colliders_.size()) {
        // Erasing keeps the registration order that point queries return, but shifts places, so
        // each `order` is written again. With 5 places, the third hole triggers this (3 * 2 > 5).
        std::erase(colliders_, nullptr);
        for (std::size_t i = 0; i < colliders_.size(); ++i) At(colliders_[i]->proxy_).order = i;
        holes_ = 0;
    }
    p.collider = nullptr;
    // An exit recorded for the old collider no longer matches once the slot is reused.
    p.gen++;
    p.known = false;
    p.usable = false;
    p.touching.clear();
    freeProxies_.push_back(idx);
    c->proxy_ = -1;
}

Collider2D* Physics2D::OverlapPoint(Vec2 p) const {
    auto all = OverlapPointAll(p, 1);
    return all.empty() ? nullptr : all.front();
}

// Returns hits in registration order, at most `max` of them, so OverlapPoint gives the earliest
// registered one.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, std::size_t max) const {
    std::vector<Collider2D*> out;
    for (auto* c : colliders_) {
        if (out.size() >= max) break;
        if (c != nullptr && c->Usable() && c->OverlapPoint(p)) out.push_back(c);
    }
    return out;
}

bool Physics2D::Alive(int idx, std::uint32_t gen) const {
    const Proxy& p = proxies_[static_cast<std::size_t>(idx)];
    return p.collider != nullptr && p.gen == gen;
}

// Decides whether the collider takes part in this step and places it again only if its shape or a
// transform up the chain changed. An unusable collider keeps its old bounds and listing, so
// switching it back on unmoved costs nothing more; Candidates filters it out by `usable`
// meanwhile.
bool Physics2D::Refresh(int idx) {
    Proxy& p = At(idx);
    const Collider2D& c = *p.collider;
    const GameObject& obj = c.gameObject();
    p.usable = false;
    if (!c.enabled || obj.IsDestroyed()) return false;
    bool same = p.known && c.shape == p.shape && Same(c.radius, p.radius) &&
                Same(c.halfSize, p.halfSize) && Same(c.offset, p.offset) &&
                Same(c.polygon, p.polygon);
    std::size_t depth = 0;
    for (const GameObject* o = &obj; o != nullptr; o = o->Parent(), ++depth) {
        if (!o->ActiveSelf()) return false;
        if (same) {
            same = depth < p.chain.size() && Same(p.chain[depth].position, o->localPosition) &&
                   Same(p.chain[depth].rotationZ, o->localEuler.z) &&
                   Same(p.chain[depth].scale, o->localScale);
        }
    }
    p.usable = true;
    // The loop catches a chain that grew; comparing the lengths catches one that got shorter.
    if (same && depth == p.chain.size()) return true;

    // Something the bounds depend on changed: record it and place the
    // collider again.
    p.chain.clear();
    for (const GameObject* o = &obj; o != nullptr; o = o->Parent()) {
        p.chain.push_back({o->localPosition, o->localEuler.z, o->localScale});
    }
    p.shape = c.shape;
    p.radius = c.radius;
    p.halfSize = c.halfSize;
    p.offset = c.offset;
    p.polygon = c.polygon;
    p.known = true;
    p.center = c.Center();
    const float r = c.BoundingRadius();
    p.everywhere = (c.shape == Collider2D::Shape::Polygon && Flat(c.polygon)) ||
                   !std::isfinite(p.center.x) || !std::isfinite(p.center.y) || !std::isfinite(r);
    // The exact tests round; a margin keeps every pair they can accept in
    // common bins.
    p.reach = r + (r + std::fabs(p.center.x) + std::fabs(p.center.y)) * 1e-4f + 1e-6f;
    // The old bin range has to be cleared out before List overwrites it.
    Unlist(idx);
    List(idx);
    return true;
}

// Enters the proxy in every bin its square of half width `reach` touches. For centre (10, 5) and
// radius 1, reach is about 1.0016: x bins 4 to 5 and y bins 1 to 3, six in all.
void Physics2D::List(int idx) {
    Proxy& p = At(idx);
    bool inBins = !p.everywhere;
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (inBins) {
        const double lo[2] = {std::floor((p.center.x - p.reach) / kBinSize),
                              std::floor((p.center.y - p.reach) / kBinSize)};
        const double hi[2] = {std::floor((p.center.x + p.reach) / kBinSize),
                              std::floor((p.center.y + p.reach) / kBinSize)};
        for (int a = 0; a < 2; ++a) {
            // Written as a negated "less than" so that NaN fails too; it also keeps the casts
            // below within range.
            if (!(std::fabs(lo[a]) < kBinLimit && std::fabs(hi[a]) < kBinLimit)) inBins = false;
        }
        if (inBins) {
            x0 = static_cast<long>(lo[0]);
            y0 = static_cast<long>(lo[1]);
            x1 = static_cast<long>(hi[0]);
            y1 = static_cast<long>(hi[1]);
            // At the origin, radius 7 spans 8 by 8 bins and just fits; radius 8 spans 10 by 10 and
            // goes to everywhere_.
            inBins = (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxBins;
        }
    }
    if (!inBins) {
        everywhere_.push_back(idx);
        p.listed = Listed::Everywhere;
        return;
    }
    p.bx0 = static_cast<int>(x0);
    p.by0 = static_cast<int>(y0);
    p.bx1 = static_cast<int>(x1);
    p.by1 = static_cast<int>(y1);
    for (int x = p.bx0; x <= p.bx1; ++x) {
        for (int y = p.by0; y <= p.by1; ++y) bins_[BinKey(x, y)].push_back(idx);
    }
    p.listed = Listed::InBins;
}

void Physics2D::Unlist(int idx) {
    Proxy& p = At(idx);
    if (p.listed == Listed::Everywhere) std::erase(everywhere_, idx);
    if (p.listed == Listed::InBins) {
        for (int x = p.bx0; x <= p.bx1; ++x) {
            for (int y = p.by0; y <= p.by1; ++y) {
                auto& bin = bins_[BinKey(x, y)];
                auto it = std::find(bin.begin(), bin.end(), idx);
                if (it != bin.end()) {
                    *it = bin.back();
                    // Filling the gap with the last entry changes the bin's order, which is
                    // harmless because Step sorts the partners it finds.
                    bin.pop_back();
                }
            }
        }
    }
    p.listed = Listed::No;
}

// Collects the usable colliders that might overlap trigger t, each once. Every call takes a new
// query number, and a proxy stamped with it is skipped, so one lying in several shared bins is not
// repeated.
void Physics2D::Candidates(int t, std::vector<int>& out) {
    out.clear();
    const std::uint64_t q = ++query_;
    // Stamped up front, so a trigger is never its own partner.
    At(t).seen = q;
    auto meet = [&](int idx) {
        Proxy& p = At(idx);
        if (p.seen == q) return;
        p.seen = q;
        if (p.collider != nullptr && p.usable) out.push_back(idx);
    };
    const Proxy& tp = At(t);
    // A trigger outside the bins has no range to look up, so it meets every proxy.
    if (tp.listed != Listed::InBins) {
        for (std::size_t i = 0; i < proxies_.size(); ++i) meet(static_cast<int>(i));
        return;
    }
    for (int idx : everywhere_) meet(idx);
    for (int x = tp.bx0; x <= tp.bx1; ++x) {
        for (int y = tp.by0; y <= tp.by1; ++y) {
            auto it = bins_.find(BinKey(x, y));
            if (it == bins_.end()) continue;
            for (int idx : it->second) meet(idx);
        }
    }
}

void Physics2D::Step() {
    bool anyTrigger = false;
    for (const Collider2D* c : colliders_) {
        if (c != nullptr && c->isTrigger && c->Usable()) {
            anyTrigger = true;
            break;
        }
    }
    // A collider that stopped being a trigger keeps its list until it is one
    // again, as if it had not been looked at.
    auto keep = [this](int idx) {
        const Proxy& p = At(idx);
        return !p.collider->isTrigger && !p.touching.empty();
    };
    if (!anyTrigger) {
        // Every trigger is off: each forgets its partners quietly.
        for (int idx : touchers_) {
            // Lists are emptied before their proxies leave touchers_; a filled list it does not
            // name would be missed by Unregister.
            if (!keep(idx)) At(idx).touching.clear();
        }
        std::erase_if(touchers_, [&](int idx) { return !keep(idx); });
        return;
    }

    // All proxies are refreshed before any trigger looks for partners, since Candidates relies on
    // the bins and `usable` flags of both sides.
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        if (proxies_[i].collider != nullptr) Refresh(static_cast<int>(i));
    }
    std::erase_if(touchers_, [&](int idx) { return !keep(idx); });
    exits_.clear();
    for (Collider2D* c : colliders_) {
        if (c == nullptr || !c->isTrigger) continue;
        const int ti = c->proxy_;
        now_.clear();
        // A trigger that is switched off skips this, ends up with an empty list and raises no
        // exits. A partner that is switched off is missing from now_, so it does raise one.
        if (At(ti).usable) {
            Candidates(ti, candidates_);
            for (int oi : candidates_) {
                Collider2D* o = At(oi).collider;
                if (c->Overlaps(*o)) now_.push_back(o);
            }
            // Sorted by address for the binary search here and the one in Unregister.
            std::sort(now_.begin(), now_.end(), std::less<Collider2D*>());
            for (Collider2D* o : At(ti).touching) {
                if (!std::binary_search(now_.begin(), now_.end(), o, std::less<Collider2D*>())) {
                    exits_.push_back({ti, At(ti).gen, o->proxy_, At(o->proxy_).gen});
                }
            }
        }
        Proxy& t = At(ti);
        // Swapping hands the old list's storage to now_ for the next trigger.
        t.touching.swap(now_);
        if (!t.touching.empty()) touchers_.push_back(ti);
    }
    // Dispatch after the walk; a handler may destroy objects or move colliders.
    for (std::size_t i = 0; i < exits_.size(); ++i) {
        const Exit e = exits_[i];
        // Checked for each exit, as an earlier handler may have led to either collider being
        // unregistered.
        if (!Alive(e.trigger, e.triggerGen) || !Alive(e.other, e.otherGen)) continue;
        Collider2D* trigger = At(e.trigger).collider;
        Collider2D* other = At(e.other).collider;
        for (auto& comp : trigger->gameObject().Components()) comp->OnTriggerExit2D(*other);
        for (auto& comp : other->gameObject().Components()) comp->OnTriggerExit2D(*trigger);
    }
}

}  // namespace hx
