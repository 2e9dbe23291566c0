#include "view/StrikeFx.h"

#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>

namespace hx {
namespace {

constexpr float kReshape = 1.0f / 30.0f;  // the bolt takes a new shape this often
constexpr float kRingFrom = 0.85f;        // the ring's scale at the start
constexpr float kRingGrow = 1.55f;        // and at its end, ceiling permitting

}  // namespace

void StrikeFx::Play(const Vec3& from) {
    from_ = from;
    age_ = 0.0f;
    reshaped_ = 0.0f;
    alpha0_.clear();
    for (const auto& layer : layers) {
        alpha0_.emplace_back();
        for (const LineRenderer* ln : layer) alpha0_.back().push_back(ln->color.a);
    }
    if (ring != nullptr && ring->sprite) {
        const GameObject& o = ring->gameObject();
        const float half = 0.5f * ring->sprite->Size().y * std::fabs(o.LossyScale().y) /
                           std::max(std::fabs(o.localScale.y), 1e-4f);
        const float room = ceiling - gameObject().Position().y;
        ringMost_ = std::clamp(room / std::max(half, 1e-4f), kRingFrom, kRingGrow);
    }
    Shape();
    Show(0.0f);
    view_.Watch(scene());
}

// A new shape for the bolt: corners evenly spaced along it, each strayed
// sideways by up to `jag` (less towards the two ends, which stay put), and
// branches from corners near the struck end, each a third as long, turned
// off to one side. Every segment reaches past both its corners by half the
// core's width, which fills the core's corners; the glows, which overlap
// there, would show brighter squares if they reached further.
void StrikeFx::Shape() {
    Random& rnd = scene().EffectsRandom();
    const Vec3 to = To();
    const float dx = to.x - from_.x, dy = to.y - from_.y;
    const float len = std::hypot(dx, dy);
    const float ux = len > 1e-4f ? dx / len : 0.0f, uy = len > 1e-4f ? dy / len : 1.0f;
    std::vector<Vec3> main{from_};
    for (int k = 1; k < kMain; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(kMain);
        const float stray = rnd.RangeF(-jag, jag) * std::sin(3.14159265f * u);
        main.push_back({from_.x + dx * u - uy * stray, from_.y + dy * u + ux * stray, to.z});
    }
    main.push_back(to);
    std::vector<std::pair<Vec3, Vec3>> segs;
    for (int k = 0; k < kMain; ++k)
        segs.emplace_back(main[static_cast<std::size_t>(k)], main[static_cast<std::size_t>(k + 1)]);
    for (int f = 0; f < kForks; ++f) {
        const int at = rnd.Range(kMain / 2, kMain - 1);
        Vec3 p = main[static_cast<std::size_t>(at)];
        const float turn = rnd.RangeF(0.45f, 0.8f) * (f % 2 == 0 ? 1.0f : -1.0f);
        const float c = std::cos(turn), s = std::sin(turn);
        const float bx = ux * c - uy * s, by = ux * s + uy * c;
        const float step = len / (3.0f * kForkSteps);
        for (int k = 0; k < kForkSteps; ++k) {
            const float stray = rnd.RangeF(-0.5f, 0.5f) * step;
            const Vec3 q{p.x + bx * step - by * stray, p.y + by * step + bx * stray, p.z};
            segs.emplace_back(p, q);
            p = q;
        }
    }
    // Nothing of the bolt over the ceiling: the corners are kept under it by
    // half the widest layer.
    float half = 0.0f;
    float reach = 1e9f;  // half the narrowest layer's width
    for (const auto& layer : layers) {
        for (const LineRenderer* ln : layer) {
            half = std::max(half, ln->width * 0.5f);
            reach = std::min(reach, ln->width * 0.5f);
        }
    }
    for (auto& [a, b] : segs) {
        a.y = std::min(a.y, ceiling - 2.0f * half);
        b.y = std::min(b.y, ceiling - 2.0f * half);
    }
    for (const auto& layer : layers) {
        for (std::size_t k = 0; k < layer.size() && k < segs.size(); ++k) {
            LineRenderer* ln = layer[k];
            const auto [a, b] = segs[k];
            const float sx = b.x - a.x, sy = b.y - a.y;
            const float sl = std::max(std::hypot(sx, sy), 1e-4f);
            const float ex = sx / sl * reach, ey = sy / sl * reach;
            ln->useWorldSpace = true;
            ln->points[0] = {a.x - ex, a.y - ey, a.z};
            ln->points[1] = {b.x + ex, b.y + ey, b.z};
        }
    }
}

void StrikeFx::Show(float t) {
    const float bolt = std::clamp(1.0f - t / kBolt, 0.0f, 1.0f);
    // Bright for most of its time, then gone; every other shape a little dimmer.
    const float flicker = (static_cast<int>(t / kReshape) % 2 == 0) ? 1.0f : 0.7f;
    const float a = bolt * (2.0f - bolt) * flicker;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        for (std::size_t k = 0; k < layers[l].size(); ++k) {
            LineRenderer* ln = layers[l][k];
            // The branches go out before the bolt does.
            const bool fork = k >= static_cast<std::size_t>(kMain);
            const float fa = fork ? std::clamp(1.0f - t / (0.6f * kBolt), 0.0f, 1.0f) : 1.0f;
            ln->enabled = bolt > 0.0f && fa > 0.0f;
            ln->color.a = alpha0_[l][k] * a * fa;
        }
    }
    if (flash != nullptr) {
        const float u = std::clamp(t / kFlash, 0.0f, 1.0f);
        flash->enabled = u < 1.0f;
        flash->color.a = 0.9f * (1.0f - u) * (1.0f - u);
        const float k = 1.0f + 0.12f * u;
        flash->gameObject().localScale = {k, k, 1.0f};
    }
    if (ring != nullptr) {
        const float u = std::clamp(t / kRing, 0.0f, 1.0f);
        ring->enabled = u < 1.0f;
        ring->color.a = 1.0f - u;
        const float e = 1.0f - (1.0f - u) * (1.0f - u);
        const float k = kRingFrom + (ringMost_ - kRingFrom) * e;
        ring->gameObject().localScale = {k, k, 1.0f};
    }
}

void StrikeFx::Update(float dt) {
    if (age_ < 0.0f) return;
    age_ += dt;
    if (view_.Left(scene()) || age_ >= kLongest) {
        age_ = -1.0f;
        scene().Destroy(&gameObject());
        return;
    }
    if (age_ - reshaped_ >= kReshape) {
        reshaped_ = age_;
        Shape();
    }
    Show(age_);
    scene().KeepAwake();
}

}  // namespace hx
