#include "view/DmgTxt.h"

#include "runtime/Easing.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <utility>

namespace hx {
namespace {

constexpr float kBumpSeconds = 0.2f;
constexpr float kBumpScale = 0.3f;  // extra size at the start of a bump
constexpr float kRiseShare = 0.7f;  // of lifeSeconds spent rising

// The points of "+N" (N up to 15 digits); -1 for any other text.
long long PointsOf(const std::string& txt) {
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
    Log::Info(txt);
    ++spawned_;
    const long long points = PointsOf(txt);
    if (points >= 0 && !shown_.empty()) {
        Shown& last = shown_.back();
        if (Alive(last) && last.points >= 0 && last.fresh <= mergeWindow) {
            last.points =
                std::min(last.points, std::numeric_limits<long long>::max() - points) + points;
            std::string total = std::to_string(last.points);
            total.insert(total.begin(), '+');
            last.text->text = std::move(total);
            last.fresh = 0.0f;
            Layout();
            return;
        }
    }
    Scene& s = scene();
    GameObject* at = spawnTrans != nullptr ? spawnTrans : &gameObject();
    GameObject& obj = s.CreateObject("DmgTxt", &gameObject());
    auto& t = obj.AddComponent<TextRenderer>();
    t.text = txt;
    t.height = textHeight;
    t.color = {1.0f, 0.85f, 0.25f, 1.0f};
    t.outline = {0.35f, 0.12f, 0.0f, 1.0f};
    t.sorting = {5, 50};
    Shown shown;
    shown.obj = obj.Id();
    shown.text = &t;
    shown.origin = at->Position();
    shown.points = points;
    shown_.push_back(shown);
    Layout();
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

void DmgTxt::Update(float dt) {
    Scene& s = scene();
    std::erase_if(shown_, [&](Shown& t) {
        if (!Alive(t)) return true;
        t.age += dt;
        t.fresh += dt;
        if (t.fresh < lifeSeconds) return false;
        s.Destroy(&t.text->gameObject());
        return true;
    });
    Layout();
    if (!shown_.empty()) s.KeepAwake();  // texts rise, rest, then fade with time
}

// Newest text lowest: each older one stays at least lineGap above the one
// after it. The push a text got is kept, so texts never sink back.
void DmgTxt::Layout() {
    const float life = std::max(lifeSeconds, 1e-3f);
    bool first = true;
    float below = 0.0f;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        Shown& t = *it;
        if (!Alive(t)) continue;
        const float rise =
            riseDistance * Evaluate(Ease::OutQuad, std::min(t.age / (life * kRiseShare), 1.0f));
        float y = t.origin.y + rise + t.push;
        if (!first && y < below + lineGap) {
            t.push += below + lineGap - y;
            y = below + lineGap;
        }
        first = false;
        below = y;
        GameObject& o = t.text->gameObject();
        o.SetPosition({t.origin.x, y, t.origin.z});
        const float bump = 1.0f - std::min(t.fresh / kBumpSeconds, 1.0f);
        const float k = 1.0f + kBumpScale * bump * bump;
        o.localScale = {k, k, 1.0f};
        const float u = t.fresh / life;
        t.text->color.a = u < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (u - 0.6f) / 0.4f);
    }
}

}  // namespace hx
