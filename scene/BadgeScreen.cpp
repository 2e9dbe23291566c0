// The level badge at the foot of the screen: a medal with the level on it in
// a ring that fills within the level, twenty stars beside it, an electric arc
// for a gained level and a light that sweeps the badge once it is full.
#include "board/Board.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillsWiring.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"
#include "skills/BadgeExchg.h"
#include "skills/SkillSet.h"

#include <cmath>
#include <string>

namespace hx::screen {
namespace {

using namespace kit;

constexpr int kStars = 20;
constexpr int kStarColumns = 5;
constexpr float kStarStep = 0.22f;
constexpr float kStarSize = 0.21f;
constexpr float kIconX = -0.62f;       // the medal's centre, from the badge's
constexpr float kLightStartX = -1.0f;  // the light's rest before a sweep
constexpr float kShakeTime = 0.5f;

constexpr Color32 kBadgePanel{44, 54, 96, 235};
constexpr Color32 kRingTrack{26, 32, 60, 255};
constexpr Color32 kArc{150, 205, 255, 255};
constexpr Color32 kSparkle{255, 226, 140, 255};

struct BadgeLooks {
    SpriteRef panel, star, ring, halfRing, halfRingThin, medal, gleam;
    std::vector<SpriteRef> bolts;
};

const BadgeLooks& Looks() {
    static const BadgeLooks looks = [] {
        BadgeLooks l;
        l.panel = art::Panel(480, 240, 56);
        l.star = art::Star(64);
        l.ring = art::RingBand(216, 28, false);
        l.halfRing = art::RingBand(216, 28, true);
        l.halfRingThin = art::RingBand(208, 20, true);
        l.medal = art::Medal(152);
        l.gleam = art::Gleam(68, 220);
        for (unsigned k = 1; k <= 3; ++k) l.bolts.push_back(art::Bolt(260, k));
        return l;
    }();
    return looks;
}

// The badge's pictures all lie on the header's layer.
Image& AddImage(GameObject& o, const SpriteRef& sprite, Vec2 size, int order, Color32 c) {
    return kit::AddImage(o, sprite, size, {kHud, order}, c);
}

// Sets a scale, writing only a change, so a still badge draws nothing new.
void SetScale(GameObject& o, float k) {
    const Vec3 want{k, k, 1.0f};
    if (!(o.localScale == want)) o.localScale = want;
}

// The medal's wobble on "OnClick": a few quick turns that die away with a
// bump in size.
Animator::Controller Wobble(GameObject* icon) {
    return [icon, t = -1.0f](Animator& a, float dt) mutable {
        if (a.ConsumeTrigger("OnClick")) t = 0.0f;
        if (t < 0.0f) return;
        t += dt;
        const float u = std::min(t / kShakeTime, 1.0f);
        const float turn = u < 1.0f ? 16.0f * std::sin(6.2831853f * 5.0f * t) * (1.0f - u) : 0.0f;
        icon->localEuler = {0.0f, 0.0f, turn};
        SetScale(*icon, u < 1.0f ? 1.0f + 0.14f * std::sin(3.14159265f * u) : 1.0f);
        if (u >= 1.0f) t = -1.0f;
    };
}

// A star's pop on "OnAction", later by `delay` so that a row of lit stars
// ripples from the first.
Animator::Controller StarPop(float delay) {
    return [delay, t = -1.0f, waiting = false](Animator& a, float dt) mutable {
        if (a.ConsumeTrigger("OnAction")) {
            t = -delay;
            waiting = true;
        }
        if (!waiting) return;
        t += dt;
        if (t < 0.0f) return;
        const float u = std::min(t / 0.3f, 1.0f);
        SetScale(a.gameObject(), u < 1.0f ? 1.0f + 0.45f * std::sin(3.14159265f * u) : 1.0f);
        if (u >= 1.0f) waiting = false;
    };
}

// The arc flickers between its drawings and turns a little every few frames.
Animator::Controller Flicker(Image* arc) {
    return [arc, t = 0.0f, k = std::size_t{0}](Animator& a, float dt) mutable {
        t += dt;
        if (t < 0.06f) return;
        t = 0.0f;
        const auto& bolts = Looks().bolts;
        k = (k + 1) % bolts.size();
        arc->sprite = bolts[k];
        a.gameObject().localEuler = {0.0f, 0.0f,
                                     a.gameObject().scene().EffectsRandom().RangeF(0.0f, 360.0f)};
    };
}

// The light is brightest half-way and gone at both ends of its way, so it
// rests unseen between sweeps. The sparkles behind the badge rise during the
// first part of the sweep and are gone by its end, so that nothing moves
// between sweeps.
Animator::Controller LightFade(Image* light, ParticleSystem* sparkles, float travel) {
    return [light, sparkles, travel](Animator& a, float) {
        const float u =
            std::clamp((a.gameObject().localPosition.x - kLightStartX) / travel, 0.0f, 1.0f);
        const float alpha = u > 0.0f && u < 1.0f ? 0.75f * std::sin(3.14159265f * u) : 0.0f;
        if (light->color.a != alpha) light->color.a = alpha;
        if (sparkles == nullptr || !sparkles->gameObject().ActiveInHierarchy()) return;
        const bool sweeping = u > 0.0f && u < 0.55f;
        if (sweeping && !sparkles->IsPlaying()) sparkles->Play();
        if (!sweeping && sparkles->IsPlaying()) sparkles->Stop();
    };
}

}  // namespace

void BuildBadge(Scene& s, Board& board, ScreenParts& parts,
                std::vector<NamedControl>& /*controls*/) {
    const BadgeLooks& looks = Looks();
    GameObject& root = Child(s, nullptr, "Badge", {-3.6f, -10.4f, 0.0f});
    auto& badge = root.AddComponent<BadgeExchg>();
    badge.board = &board;
    SkillsOf(board).clsBadgeExchg = &badge;
    parts.badge = &root;

    AddImage(Local(s, root, "Panel", {}), looks.panel, {2.4f, 1.2f}, 0, kBadgePanel);

    // Sparkles behind the medal and the stars while the full badge's light runs.
    GameObject& sparkObj = Local(s, root, "BkParticles", {0.0f, -0.1f, 0.0f});
    auto& sparkles = sparkObj.AddComponent<ParticleSystem>();
    sparkles.sorting = {kHud, 1};
    sparkles.startColor = Color::From(kSparkle);
    sparkles.speedMin = 0.15f;
    sparkles.speedMax = 0.55f;
    sparkles.lifetime = 1.1f;
    sparkles.startSize = 0.14f;
    sparkles.gravity = 0.3f;
    sparkles.ratePerSecond = 14.0f;
    sparkles.loop = true;
    badge.bkPartickles = &sparkObj;

    // The medal in its ring. The gold band is half a ring turned under a
    // cover of the track's colour over the upper half: turned by 2 to 178
    // degrees it shows along the lower half, from the left.
    GameObject& icon = Local(s, root, "Icon", {kIconX, 0.0f, 0.0f});
    AddImage(Local(s, icon, "RingTrack", {}), looks.ring, {1.08f, 1.08f}, 2, kRingTrack);
    GameObject& progress = Local(s, icon, "RndProgress", {});
    AddImage(progress, looks.halfRingThin, {1.04f, 1.04f}, 3, ui::kGold);
    badge.rndProgress = &progress;
    AddImage(Local(s, icon, "RingCover", {}), looks.halfRing, {1.08f, 1.08f}, 4, kRingTrack);
    GameObject& medal = Local(s, icon, "BadgeIcon", {});
    AddImage(medal, looks.medal, {0.76f, 0.76f}, 5, badge.iconColor0);
    badge.badgeIcon = &medal;
    GameObject& level = Local(s, icon, "Level", {0.0f, 0.0f, 0.0f});
    badge.lvlText = &AddText(level, "0", 0.4f, {kHud, 6}, Color::From(palette::kPanelInk));
    badge.lvlText->maxWidth = 0.56f;

    GameObject& arc = Local(s, icon, "ElectricArc", {});
    Image& arcImage = AddImage(arc, looks.bolts.front(), {1.3f, 1.3f}, 7, kArc);
    arc.AddComponent<Animator>().controller = Flicker(&arcImage);
    badge.electricArc = &arc;

    // The stars, five to a row from the top left.
    for (int k = 0; k < kStars; ++k) {
        const float x = 0.14f + kStarStep * static_cast<float>(k % kStarColumns);
        const float y = 0.33f - kStarStep * static_cast<float>(k / kStarColumns);
        GameObject& star = Local(s, root, "Star" + std::to_string(k), {x, y, 0.0f});
        AddImage(star, looks.star, {kStarSize, kStarSize}, 3, badge.starColor0);
        star.AddComponent<Animator>().controller = StarPop(0.025f * static_cast<float>(k));
        badge.starFrames.push_back(&star);
    }

    // The light that sweeps the full badge.
    GameObject& light = Local(s, root, "Light", {kLightStartX, 0.0f, 0.0f});
    Image& gleam = AddImage(light, looks.gleam, {0.34f, 1.1f}, 9, {255, 255, 255, 255});
    gleam.color.a = 0.0f;
    light.localEuler = {0.0f, 0.0f, -18.0f};
    badge.lightTravel = 400.0f * ui::kUiUnit;
    light.AddComponent<Animator>().controller = LightFade(&gleam, &sparkles, badge.lightTravel);
    badge.clsLight = &light;

    // The badge's own wobble, also for a tap on it.
    root.AddComponent<Animator>().controller = Wobble(&icon);
    auto& press = root.AddComponent<Button>();
    press.size = {2.4f, 1.2f};
    press.sorting = {kHud, 0};
    press.onClick.push_back([&badge] { badge.PointMoveIn(); });

    badge.onPlaySndEvent.AddListener([&board] { board.OnAddStarPlaySnd(); });
    badge.onPlayElectricSndEvent.AddListener([&board] { board.OnPlayElectricArcSnd(); });
}

}  // namespace hx::screen
