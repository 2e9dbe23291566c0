#include "runtime/Render.h"

#include <atomic>
#include <cmath>

#include "runtime/Scene.h"

namespace hx {

Vec2 Sprite::Size() const {
    if (pixelsPerUnit <= 0.0f) return {0.0f, 0.0f};
    return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit};
}

SpriteRef MakeSprite(Sprite s) {
    static std::atomic<std::uint64_t> next{1};
    s.serial = next++;
    return std::make_shared<const Sprite>(std::move(s));
}

Vec2 SpriteRenderer::Extents() const {
    if (!sprite) return {0.0f, 0.0f};
    Vec2 sz = sprite->Size();
    Vec3 sc = gameObject().LossyScale();
    return {std::fabs(sz.x * sc.x) * 0.5f, std::fabs(sz.y * sc.y) * 0.5f};
}

void ParticleSystem::Emit(int n) {
    Random& rnd = scene().EffectsRandom();
    Vec3 origin = gameObject().Position();
    for (int i = 0; i < n; ++i) {
        float angle = rnd.RangeF(0.0f, 6.2831853f);
        float speed = rnd.RangeF(speedMin, speedMax);
        Particle p;
        p.pos = origin;
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed, 0.0f};
        p.life = lifetime * rnd.RangeF(0.7f, 1.0f);
        p.size = startSize * rnd.RangeF(0.6f, 1.0f);
        p.color = startColor;
        particles_.push_back(p);
    }
    emittedTotal_ += n > 0 ? n : 0;
}

void ParticleSystem::Update(float dt) {
    if (playing_ && ratePerSecond > 0.0f) {
        rateCarry_ += ratePerSecond * dt;
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        if (!loop) playing_ = false;
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y += gravity * dt;
        p.pos = p.pos + p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (IsAlive()) scene().KeepAwake();
}

void TrailRenderer::Update(float) {
    double now = scene().Time();
    if (emitting) {
        Vec3 pos = gameObject().Position();
        if (points_.empty() || Vec3::Distance(points_.back().pos, pos) > 1e-4f) {
            points_.push_back({pos, now});
        }
    }
    while (!points_.empty() && now - points_.front().t > time) points_.pop_front();
    if (!points_.empty()) scene().KeepAwake();  // the trail fades with time
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::FireEvent(const std::string& name) {
    for (auto& c : gameObject().Components()) c->OnAnimationEvent(name);
}

void Animator::Update(float dt) {
    if (controller) controller(*this, dt);
}

bool Button::Contains(Vec2 world) const {
    Vec3 p = gameObject().Position();
    Vec3 s = gameObject().LossyScale();
    return std::fabs(world.x - p.x) <= size.x * std::fabs(s.x) * 0.5f &&
           std::fabs(world.y - p.y) <= size.y * std::fabs(s.y) * 0.5f;
}

void Button::Click() {
    // Copy first: a listener may change the list.
    auto listeners = onClick;
    for (auto& fn : listeners) fn();
}

}  // namespace hx
