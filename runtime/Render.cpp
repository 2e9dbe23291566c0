/*
 * Supplies sprite pixels on demand, answers bounds, shine and button queries, and advances
 * particles, trails and animators. A sprite made with a painter goes into one process-wide queue
 * that PaintSomeSprite drains; PaintShown takes the ones in view instead, and both work through
 * Pixels(), so a sprite painted by one is skipped by the other. The queue holds weak references,
 * so waiting there keeps no sprite alive. Particles and trails ask the scene to stay awake while
 * they have something left to show. The shine functions keep no state: they depend on the material
 * and the game time alone.
 */
#include "runtime/Render.h"

#include "runtime/Camera.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>
#include <mutex>

namespace hx {

Vec2 Sprite::Size() const {
    // Guards the divisions below; otherwise 200 pixels at 100 per unit give 2 units.
    if (pixelsPerUnit <= 0.0f) return {0.0f, 0.0f};
    return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit};
}

namespace {

// Sprites made with a painter and not painted yet; scenes are built on a
// worker thread where there are threads, hence the lock.
struct Unpainted {
    std::mutex lock;
    std::deque<std::weak_ptr<const Sprite>> queue;
    // Queue length at which MakeSprite next drops the expired entries; never below 256.
    std::size_t pruneAt = 256;
};

Unpainted& Waiting() {
    // Built on first use, which the language makes thread-safe, so a sprite may be made even
    // during static initialisation.
    static Unpainted u;
    return u;
}

}  // namespace

const std::vector<std::uint8_t>& Sprite::Pixels() const {
    if (painter) {
        // Taken first, so that a painter that throws is not called again.
        auto paint = std::move(painter);
        // A moved-from std::function has an unspecified state, so this assignment is what makes
        // Painted() true.
        painter = nullptr;
        rgba.clear();
        paint(rgba);
        assert(rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 &&
               "a sprite's painter fills width * height * 4 bytes");
    }
    return rgba;
}

SpriteRef MakeSprite(Sprite s) {
    // Atomic because sprites may be made on several threads. Serials start at 1, which leaves 0
    // free to mean "no sprite" in RenderStateHash.
    static std::atomic<std::uint64_t> next{1};
    s.serial = next++;
    auto made = std::make_shared<const Sprite>(std::move(s));
    if (!made->Painted()) {
        Unpainted& u = Waiting();
        std::lock_guard<std::mutex> hold(u.lock);
        // Scenes that come and go without drawing (headless runs) leave
        // sprites nobody paints: forget those that are gone.
        if (u.queue.size() >= u.pruneAt) {
            std::erase_if(u.queue,
                          [](const std::weak_ptr<const Sprite>& w) { return w.expired(); });
            // Waiting for the queue to double keeps the sweeps rare: 300 survivors put the next
            // one at 600, 40 put it at 256.
            u.pruneAt = std::max<std::size_t>(256, u.queue.size() * 2);
        }
        u.queue.push_back(made);
    }
    return made;
}

bool PaintSomeSprite() {
    Unpainted& u = Waiting();
    std::unique_lock<std::mutex> hold(u.lock);
    while (!u.queue.empty()) {
        // The strong reference keeps the sprite alive while it is painted outside the lock.
        SpriteRef next = u.queue.front().lock();
        u.queue.pop_front();
        if (!next || next->Painted()) continue;
        // Released before painting, so that other threads can go on making sprites, and so that a
        // painter which calls MakeSprite itself does not deadlock on this non-recursive mutex.
        hold.unlock();
        next->Pixels();
        return true;
    }
    return false;
}

void PaintShown(const Scene& scene) {
    const Camera* cam = scene.MainCamera();
    if (cam == nullptr) return;
    const Vec3 c = cam->gameObject().Position();
    const float halfW = cam->VisibleWidth() * 0.5f;
    const float halfH = cam->VisibleHeight() * 0.5f;
    // Whether a picture of half size (hx, hy) about `p` reaches into the view.
    auto inView = [&](const Vec3& p, float hx, float hy) {
        // Overlap on both axes, edges included: with halfW 5 and hx 1, a picture centred 6 units
        // away still counts and one at 6.1 does not.
        return std::fabs(p.x - c.x) <= halfW + hx && std::fabs(p.y - c.y) <= halfH + hy;
    };
    scene.VisitObjects([&](const GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& comp : o.Components()) {
            if (!comp->enabled) continue;
            const Sprite* sprite = nullptr;
            Vec2 half;
            // The draws() tag stands for the concrete class, which is what permits the
            // static_cast.
            if (comp->draws() == Component::Draws::Sprite) {
                const auto& sr = static_cast<const SpriteRenderer&>(*comp);
                sprite = sr.sprite.get();
                half = sr.Extents();
            } else if (comp->draws() == Component::Draws::Image) {
                const auto& im = static_cast<const Image&>(*comp);
                sprite = im.sprite
                             ? im.sprite.get()
                             : (im.material != nullptr ? im.material->mainTexture.get() : nullptr);
                const Vec3 sc = o.LossyScale();
                half = {std::fabs(im.size.x * sc.x) * 0.5f, std::fabs(im.size.y * sc.y) * 0.5f};
            }
            if (sprite != nullptr && !sprite->Painted() && inView(o.Position(), half.x, half.y))
                sprite->Pixels();
        }
    });
}

Vec2 SpriteRenderer::Extents() const {
    if (!sprite) return {0.0f, 0.0f};
    Vec2 sz = sprite->Size();
    Vec3 sc = gameObject().LossyScale();
    // Absolute values keep the extents positive for an object mirrored by a negative scale.
    return {std::fabs(sz.x * sc.x) * 0.5f, std::fabs(sz.y * sc.y) * 0.5f};
}

// Each particle takes four draws in a fixed order: angle, speed, life, size. Adding or reordering
// draws changes what every later user of the same generator gets. Positions are in world space, so
// emitted particles do not follow the object.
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
    // A negative count emits nothing and must not lower the total.
    emittedTotal_ += n > 0 ? n : 0;
}

namespace {

struct ShineTimes {
    double duration, interval, until;
};

// Returns false, leaving `out` untouched, for a material that has no shine.
bool ShineTimesOf(const Material& m, ShineTimes& out) {
    if (m.colors.count("_LightColor") == 0) return false;
    auto value = [&m](const char* name, float fallback) {
        auto it = m.floats.find(name);
        return it != m.floats.end() ? it->second : fallback;
    };
    out.duration = std::max(0.05, static_cast<double>(value("_LightDuration", 1.0f)));
    // Raised to the duration so that passes cannot overlap: duration 2 with interval 1 becomes
    // interval 2, one pass right after another.
    out.interval = std::max(out.duration, static_cast<double>(value("_LightInterval", 3.0f)));
    auto until = m.floats.find("_LightUntil");
    out.until = until != m.floats.end() ? static_cast<double>(until->second)
                                        : std::numeric_limits<double>::infinity();
    return true;
}

}  // namespace

float ShinePass(const Material& m, double time) {
    ShineTimes t{};
    if (!ShineTimesOf(m, t)) return -1.0f;
    const double phase = std::fmod(time, t.interval);
    // `time - phase` is when the current pass began; testing that instead of `time` lets a pass
    // begun in time finish. With the defaults, time 6.25 gives phase 0.25 and returns 0.25, while
    // 7.5 gives phase 1.5 and returns -1.
    if (phase < 0.0 || phase >= t.duration || time - phase > t.until) return -1.0f;
    return static_cast<float>(phase / t.duration);
}

double NextShinePass(const Material& m, double time) {
    ShineTimes t{};
    if (!ShineTimesOf(m, t)) return std::numeric_limits<double>::infinity();
    // Strictly after `time`: at exactly 6 with interval 3 the answer is 9.
    const double next = (std::floor(time / t.interval) + 1.0) * t.interval;
    return next > t.until ? std::numeric_limits<double>::infinity() : next;
}

void ParticleSystem::Update(float dt) {
    if (playing_ && ratePerSecond > 0.0f) {
        // The carry keeps fractions of a particle between frames: 20 per second at 0.016 s adds
        // 0.32, so the fourth frame reaches 1.28, emits one and keeps 0.28.
        rateCarry_ += ratePerSecond * dt;
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        if (!loop) playing_ = false;
    }
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already moves the particle,
        // including those emitted just above.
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
            // Appending keeps the oldest point at the front, so the ageing loop below can stop at
            // the first one still young enough. An object at rest adds none, and its trail runs
            // out.
            points_.push_back({pos, now});
        }
    }
    while (!points_.empty() && now - points_.front().t > time) points_.pop_front();
    if (!points_.empty()) scene().KeepAwake();  // the trail fades with time
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    // A name never set reads as false and is not inserted.
    return it != bools_.end() && it->second;
}

void Animator::FireEvent(const std::string& name) {
    // Disabled components are notified too, and so is this animator.
    for (auto& c : gameObject().Components()) c->OnAnimationEvent(name);
}

void Animator::Update(float dt) {
    if (controller) controller(*this, dt);
}

// The rectangle is axis-aligned, edges included, and ignores rotation. Neither this nor Click
// looks at `interactable`; that is left to the caller.
bool Button::Contains(Vec2 world) const {
    Vec3 p = gameObject().Position();
    Vec3 s = gameObject().LossyScale();
    return std::fabs(world.x - p.x) <= size.x * std::fabs(s.x) * 0.5f &&
           std::fabs(world.y - p.y) <= size.y * std::fabs(s.y) * 0.5f;
}

void Button::Click() {
    // Copy first: a listener may change the list.
    auto listeners = onClick;
    // A listener added during the click waits for the next one; a listener removed during it is
    // still called this time.
    for (auto& fn : listeners) fn();
}

}  // namespace hx
