/*
 * Animates a burst of flying pieces with a flash, then destroys its own object. PlayFX works out
 * the room under the ceiling, draws a random flight for each piece into flights_, which runs
 * parallel to singleParts, and sets age_ to 0. From then on Update advances age_ and has Place and
 * Flash compute each pose afresh from the starting values, so frame length doesn't change the
 * path. A negative age_ means no burst is running; OnRotateEnd sets it when the last piece has
 * gone or the view is left.
 */
#include "view/BlockGo.h"

#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>

namespace hx {
namespace {

constexpr float kGravity = 14.0f;  // local units per second squared
constexpr float kSpeedMin = 2.2f;  // outwards, local units per second
constexpr float kSpeedMax = 3.4f;
constexpr float kLift = 2.6f;        // most upward speed, ceiling permitting
constexpr float kFadeFrom = 0.45f;   // share of the flight after which a piece fades
constexpr float kTrailAlpha = 0.7f;  // at the piece; nothing at the streak's end
constexpr float kFlashGrow = 1.35f;  // the flash's scale at its end, ceiling permitting

// Eases from 0 to 1 with flat ends. Place passes negative values before the fade starts, and the
// clamp turns them into 0.
float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

}  // namespace

void BlockGo::Start() {
    // With fewer than six trails the orders stay as they are; trails past the sixth keep theirs.
    if (singlePartsRender.size() <= 5) return;
    static const int kOrders[6] = {11, 10, 9, 8, 9, 10};
    for (std::size_t i = 0; i < 6; ++i) {
        if (singlePartsRender[i] != nullptr) singlePartsRender[i]->sorting.order = kOrders[i];
    }
}

void BlockGo::PlayFX(int /*blkval*/, Color32 c) {
    Scene& s = scene();
    Random& rnd = s.EffectsRandom();
    GameObject& self = gameObject();
    const float sy = std::max(std::fabs(self.LossyScale().y), 1e-4f);
    // World height turned into local units: ceiling 5, position 3 and scale 0.5 give 4. An
    // infinite ceiling stays infinite.
    const float ceilingLocal = (ceiling - self.Position().y) / sy;
    const int n = static_cast<int>(singleParts.size());
    flights_.assign(singleParts.size(), Flight{});
    float reach = 0.0f;  // the largest half diagonal of a piece's picture, local units
    for (int i = 0; i < n; ++i) {
        GameObject* piece = singleParts[static_cast<std::size_t>(i)];
        if (piece == nullptr) continue;
        auto* sr = piece->GetComponent<SpriteRenderer>();
        if (sr != nullptr && sr->sprite) {
            const Vec2 sz = sr->sprite->Size();
            // Half the diagonal, since a piece spins and may stand at any angle: 0.6 by 0.8
            // reaches 0.5.
            reach = std::max(
                reach, 0.5f * std::hypot(sz.x * piece->localScale.x, sz.y * piece->localScale.y));
        }
    }
    top_ = ceilingLocal - reach;
    if (flash != nullptr && flash->sprite) {
        const float half = 0.5f * flash->sprite->Size().y;
        // Limits growth so the flash's top edge meets the ceiling: half height 0.5 with 0.6 of
        // room gives 1.2. It doesn't go below 1, even with less room than that.
        flashMost_ = std::clamp(ceilingLocal / std::max(half, 1e-4f), 1.0f, kFlashGrow);
        flashTint_ = Color::From(c);
        Flash(0.0f);
    }
    for (int i = 0; i < n; ++i) {
        GameObject* piece = singleParts[static_cast<std::size_t>(i)];
        if (piece == nullptr) continue;
        Flight& f = flights_[static_cast<std::size_t>(i)];
        f.from = piece->localPosition;
        f.turn0 = piece->localEuler.z;
        f.scale0 = piece->localScale;
        auto* sr = piece->GetComponent<SpriteRenderer>();
        TrailRenderer* tr = static_cast<std::size_t>(i) < singlePartsRender.size()
                                ? singlePartsRender[static_cast<std::size_t>(i)]
                                : nullptr;
        if (i % 2 == 0) {
            if (sr != nullptr) sr->color = Color::From(c);
            if (tr != nullptr) {
                tr->startColor = Color::From(c);
                tr->endColor = Color::From(c);
            }
        }
        // The streak fades to nothing at its end, whatever colour it has.
        if (tr != nullptr) {
            tr->startColor.a = kTrailAlpha;
            tr->endColor.a = 0.0f;
            tr->endWidth = 0.0f;
            tr->Clear();
            f.width0 = tr->width;
        }
        // Taken after the colouring above, because Place rebuilds the sprite's colour from it.
        f.tint = sr != nullptr ? sr->color : Color{};
        // Out from the middle of the cell, each piece its own way.
        const float len = std::hypot(f.from.x, f.from.y);
        // A piece sitting on the middle has no direction of its own and goes straight up.
        const float dx = len > 1e-4f ? f.from.x / len : 0.0f;
        const float dy = len > 1e-4f ? f.from.y / len : 1.0f;
        const float speed = rnd.RangeF(kSpeedMin, kSpeedMax);
        f.vel = {dx * speed, dy * speed + rnd.RangeF(0.4f, 1.4f)};
        // The highest point of the arc stays under the ceiling.
        const float room = top_ - f.from.y;
        // A throw at speed v rises v * v / (2 * gravity), so this is the speed that just uses up
        // the room: 0.07 of room allows 1.4. Without room the piece starts with no upward speed.
        const float most = room > 0.0f ? std::min(kLift, std::sqrt(2.0f * kGravity * room)) : 0.0f;
        if (f.vel.y > most) {
            // What it may not rise, it flies sideways.
            f.vel.y = most;
            // Keeps the drawn speed as the total: speed 2.5 with 1.5 allowed upwards leaves 2.0
            // sideways. A piece already faster sideways is left alone, and one with no sideways
            // speed goes right if even, left if odd.
            const float side = std::sqrt(std::max(0.0f, speed * speed - most * most));
            if (std::fabs(f.vel.x) < side)
                f.vel.x = f.vel.x > 0.0f || (f.vel.x == 0.0f && i % 2 == 0) ? side : -side;
        }
        f.spin = rnd.RangeF(420.0f, 900.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
        // With six pieces the delays are multiples of 0.01 s, and two pieces may draw the same
        // one.
        f.delay = static_cast<float>(rnd.Range(0, std::max(n, 1))) * (kStagger / std::max(n, 1));
        Place(static_cast<std::size_t>(i), 0.0f);
    }
    age_ = 0.0f;
    view_.Watch(s);
}

// Piece i at `t` seconds into its flight.
void BlockGo::Place(std::size_t i, float t) {
    GameObject* piece = singleParts[i];
    if (piece == nullptr) return;
    const Flight& f = flights_[i];
    const float u = std::clamp(t / kFlight, 0.0f, 1.0f);
    float y = f.from.y + f.vel.y * t - 0.5f * kGravity * t * t;
    // A piece that starts above the limit is held at its starting height, so it doesn't jump down
    // on the first frame.
    y = std::min(y, std::max(top_, f.from.y));
    piece->localPosition = {f.from.x + f.vel.x * t, y, f.from.z};
    piece->localEuler = {0.0f, 0.0f, f.turn0 + f.spin * t};
    // Shrinks slowly at first: 0.81 of the size halfway through, a quarter at the end.
    const float k = 1.0f - 0.75f * u * u;
    piece->localScale = {f.scale0.x * k, f.scale0.y * k, f.scale0.z};
    // Full until 0.45 of the flight, half at 0.725, nothing at the end.
    const float fade = 1.0f - Smooth((u - kFadeFrom) / (1.0f - kFadeFrom));
    if (auto* sr = piece->GetComponent<SpriteRenderer>()) {
        sr->color = f.tint;
        sr->color.a = f.tint.a * fade;
    }
    if (i < singlePartsRender.size() && singlePartsRender[i] != nullptr) {
        TrailRenderer& tr = *singlePartsRender[i];
        // Update passes 0 while a piece waits for its delay, so no streak is laid before it moves.
        tr.emitting = t > 0.0f;
        tr.width = f.width0 * k;
        tr.startColor.a = kTrailAlpha * fade;
    }
}

void BlockGo::Flash(float t) {
    if (flash == nullptr) return;
    const float u = std::clamp(t / kFlash, 0.0f, 1.0f);
    flash->enabled = u < 1.0f;
    // Swells fast, then slows: halfway through, three quarters of the growth is done while the
    // alpha is down to about 0.21.
    const float e = 1.0f - (1.0f - u) * (1.0f - u);
    const float k = 1.0f + (flashMost_ - 1.0f) * e;
    flash->gameObject().localScale = {k, k, 1.0f};
    flash->color = flashTint_;
    flash->color.a = 0.85f * (1.0f - u) * (1.0f - u);
}

void BlockGo::Update(float dt) {
    if (age_ < 0.0f) return;
    if (view_.Left(scene())) {
        OnRotateEnd();
        return;
    }
    age_ += dt;
    Flash(age_);
    for (std::size_t i = 0; i < singleParts.size(); ++i) {
        if (singleParts[i] == nullptr || i >= flights_.size()) continue;
        const float t = age_ - flights_[i].delay;
        if (t >= kFlight) {
            OnLeaveScreen(static_cast<int>(i));
            // OnLeaveScreen ends the burst through OnRotateEnd, which shows here as a negative
            // age_; the object is then already given up.
            if (age_ < 0.0f) return;  // that was the last piece
            continue;
        }
        Place(i, std::max(t, 0.0f));
    }
    scene().KeepAwake();
}

void BlockGo::OnLeaveScreen(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= singleParts.size()) return;
    GameObject*& piece = singleParts[static_cast<std::size_t>(i)];
    if (piece == nullptr) return;
    scene().Destroy(piece);
    piece = nullptr;
    // The trail's slot is emptied with the piece, so Place can't follow its pointer afterwards.
    if (static_cast<std::size_t>(i) < singlePartsRender.size())
        singlePartsRender[static_cast<std::size_t>(i)] = nullptr;
    for (auto* p : singleParts) {
        if (p != nullptr) return;
    }
    OnRotateEnd();
}

void BlockGo::OnRotateEnd() {
    age_ = -1.0f;
    scene().Destroy(&gameObject());
}

}  // namespace hx
