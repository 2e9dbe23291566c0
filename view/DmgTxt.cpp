/*
 * Shows short texts that rise, rest and fade, and adds up points that arrive quickly at one place.
 * SpawnAt either raises the total of the newest text or appends a new one to shown_, which thus
 * runs from oldest to newest. Update ages the entries and drops the expired ones. Both end in
 * Layout, which works out every living text's size, place and alpha again and relies on that order
 * to let older texts give way.
 */
#include "view/DmgTxt.h"

#include "runtime/Easing.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace hx {
namespace {

constexpr float kBumpSeconds = 0.2f;
constexpr float kBumpScale = 0.3f;   // extra size at the start of a bump
constexpr float kRiseShare = 0.7f;   // of lifeSeconds spent rising
constexpr float kSamePlace = 1e-3f;  // world units: texts given this close share a place

// The points of "+N" (N up to 15 digits); -1 for any other text.
long long PointsOf(const std::string& txt) {
    // Fifteen digits always fit a long long, so the loop can't overflow. "+120" gives 120, while
    // "+" and "+1a" give -1 and are shown as plain text.
    if (txt.size() < 2 || txt.size() > 16 || txt[0] != '+') return -1;
    long long n = 0;
    for (std::size_t k = 1; k < txt.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(txt[k])) == 0) return -1;
        n = n * 10 + (txt[k] - '0');
    }
    return n;
}

}  // namespace

void DmgTxt::SpawnDNSPrefab(const std::string& txt) {
    const GameObject* at = spawnTrans != nullptr ? spawnTrans : &gameObject();
    SpawnAt(txt, at->Position());
}

void DmgTxt::SpawnAt(const std::string& txt, const Vec3& at) {
    Log::Info(txt);
    ++spawned_;
    const long long points = PointsOf(txt);
    if (points >= 0 && !shown_.empty()) {
        Shown& last = shown_.back();
        const bool samePlace = std::fabs(last.origin.x - at.x) <= kSamePlace &&
                               std::fabs(last.origin.y - at.y) <= kSamePlace;
        // Just the newest text can take more points: "+50" and then "+30" at one place within
        // mergeWindow become "+80". Alive comes first because the text pointer is used below.
        if (Alive(last) && last.points >= 0 && !last.sealed && samePlace &&
            last.fresh <= mergeWindow) {
            // Caps the old total before adding, so the sum stops at the largest long long and
            // doesn't overflow.
            last.points =
                std::min(last.points, std::numeric_limits<long long>::max() - points) + points;
            std::string total = std::to_string(last.points);
            total.insert(total.begin(), '+');
            last.text->text = std::move(total);
            // Restarts the bump, the fade and the lifetime. The age is left alone, so the text
            // goes on rising from where it is.
            last.fresh = 0.0f;
            Layout();
            return;
        }
    }
    Scene& s = scene();
    GameObject& obj = s.CreateObject("DmgTxt", &gameObject());
    auto& t = obj.AddComponent<TextRenderer>();
    t.text = txt;
    t.height = textHeight;
    t.color = {1.0f, 0.85f, 0.25f, 1.0f};
    t.outline = {0.35f, 0.12f, 0.0f, 1.0f};
    t.sorting = sorting;
    Shown shown;
    // The id is what Alive checks, before anything follows the raw text pointer.
    shown.obj = obj.Id();
    shown.text = &t;
    shown.origin = at;
    shown.points = points;
    shown_.push_back(shown);
    Layout();
}

void DmgTxt::Seal() {
    // Points that come next start a text of their own, even at the same place.
    for (Shown& s : shown_) s.sealed = true;
}

std::vector<const TextRenderer*> DmgTxt::Showing() const {
    std::vector<const TextRenderer*> out;
    for (const Shown& s : shown_) {
        if (Alive(s)) out.push_back(s.text);
    }
    return out;
}

bool DmgTxt::Alive(const Shown& s) const {
    return scene().Alive(s.obj);
}

float DmgTxt::SizeScale() const {
    return sizeFrom != nullptr ? std::fabs(sizeFrom->LossyScale().y) : 1.0f;
}

DmgTxt::Box DmgTxt::Measure(const TextRenderer& t) const {
    const GameObject& o = t.gameObject();
    if (measure) {
        if (auto b = measure(o)) return *b;
    }
    const Vec3 p = o.Position();
    const Vec3 sc = o.LossyScale();
    const float h = t.height * std::fabs(sc.y);
    // Without a measured box the width is estimated at 0.62 of the height per character: "+120" at
    // height 0.5 and scale 1 is 1.24 wide.
    const float w = 0.62f * static_cast<float>(t.text.size()) * t.height * std::fabs(sc.x);
    return {p.x - w * 0.5f, p.y - h * 0.5f, p.x + w * 0.5f, p.y + h * 0.5f};
}

void DmgTxt::Update(float dt) {
    Scene& s = scene();
    std::erase_if(shown_, [&](Shown& t) {
        if (!Alive(t)) return true;
        t.age += dt;
        t.fresh += dt;
        // Lifetime counts from the last points added, so a text that keeps growing stays.
        if (t.fresh < lifeSeconds) return false;
        s.Destroy(&t.text->gameObject());
        return true;
    });
    Layout();
    if (!shown_.empty()) s.KeepAwake();  // texts rise, rest, then fade with time
}

// Newest text first: each rises from where it was given, an older one moves
// up out of the way of every newer one near it (and keeps that push, so it
// never sinks back), and none comes over what is kept clear, whatever it
// costs: one that would stands just below it; an older one that then meets a
// newer one leaves.
void DmgTxt::Layout() {
    const float life = std::max(lifeSeconds, 1e-3f);
    const float size = SizeScale();
    std::vector<Box> clear;
    if (keepClear) keepClear(clear);
    std::vector<Box> placed;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        Shown& t = *it;
        if (!Alive(t)) continue;
        GameObject& o = t.text->gameObject();
        const float bump = 1.0f - std::min(t.fresh / kBumpSeconds, 1.0f);
        const GameObject* parent = o.Parent();
        const float ps =
            parent != nullptr ? std::max(std::fabs(parent->LossyScale().y), 1e-4f) : 1.0f;
        // Dividing by the parent's scale makes the world size depend on SizeScale alone. The bump
        // starts at 1.3 times and is down to 1.075 after 0.1 s.
        const float k = (1.0f + kBumpScale * bump * bump) * size / ps;
        o.localScale = {k, k, 1.0f};
        const float rise = riseDistance * size *
                           Evaluate(Ease::OutQuad, std::min(t.age / (life * kRiseShare), 1.0f));
        float y = t.origin.y + rise + t.push;
        // Measure reads the object's scale and position, so both are set before it.
        o.SetPosition({t.origin.x, y, t.origin.z});
        Box b = Measure(*t.text);
        auto shift = [&](float dy) {
            y += dy;
            b.y0 += dy;
            b.y1 += dy;
        };
        // Moving clear of one box can bring the text near another, so the pass repeats until
        // nothing moves, 16 times at most.
        for (int round = 0; round < 16; ++round) {
            bool moved = false;
            for (const Box& u : placed) {
                if (!b.Near(u, gap)) continue;
                // Puts the bottom edge one gap above the newer text: its top at 2.0, gap 0.1 and a
                // bottom at 1.8 give a move of 0.3.
                const float dy = u.y1 + gap - b.y0;
                shift(dy);
                t.push += dy;
                moved = true;
            }
            if (!moved) break;
        }
        for (int round = 0; round < 4; ++round) {
            bool moved = false;
            for (const Box& c : clear) {
                if (!b.Near(c, gap)) continue;
                // Moves down and leaves push alone, so the text can rise again once the area is
                // free.
                shift(c.y0 - gap - b.y1);
                moved = true;
            }
            if (!moved) break;
        }
        // Tests with no gap: standing closer than wanted is allowed, overlapping is not.
        const bool blocked =
            std::any_of(placed.begin(), placed.end(),
                        [&](const Box& u) { return b.Near(u, 0.0f); }) ||
            std::any_of(clear.begin(), clear.end(), [&](const Box& c) { return b.Near(c, 0.0f); });
        if (blocked) {
            scene().Destroy(&o);
            // The entry stays in shown_; Update removes it once its object is no longer alive.
            continue;
        }
        o.SetPosition({t.origin.x, y, t.origin.z});
        placed.push_back(b);
        const float u = t.fresh / life;
        // Opaque for the first 60 % of the lifetime, half gone at 80 %.
        t.text->color.a = u < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (u - 0.6f) / 0.4f);
    }
}

}  // namespace hx
