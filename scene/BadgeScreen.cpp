// The level badge at the foot of the screen: a medal with the level on it in
// a ring that fills within the level, four stars beside it that fill point by
// point (a point a level, twenty in all), an electric arc for a gained level
// and a light that sweeps the badge once it is full, while the game is played.
// A full badge's medal grows over its ring, which has nothing left to show, so
// that however many levels the figure holds it stays large.
#include "board/Board.h"
#include "scene/Art.h"
#include "scene/BadgeArt.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillTips.h"
#include "scene/SkillsWiring.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"
#include "skills/BadgeExchg.h"
#include "skills/SkillSet.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hx::screen {
namespace {

using namespace kit;

constexpr int kLevels = 20;  // a star's point for each
constexpr int kPoints = 5;   // the points of a star
constexpr float kStarSize = 0.5f;
constexpr float kStarX = 0.34f, kStarY = 0.25f;  // the first star's middle, the top left one
constexpr float kStarStep = 0.52f;               // across and down, two by two
constexpr float kIconX = -0.62f;                 // the medal's centre, from the badge's
constexpr float kMedal = 0.76f, kRing = 1.08f;
constexpr float kLevelHeight = 0.44f, kLevelWidth = 0.64f;
constexpr float kFullLevelHeight = 0.52f, kFullLevelWidth = 0.94f;
constexpr float kLightStartX = -1.0f;  // the light's rest before a sweep
constexpr float kShakeTime = 0.5f;

constexpr Color32 kBadgePanel{44, 54, 96, 235};
constexpr Color32 kRingTrack{26, 32, 60, 255};
constexpr Color32 kArc{150, 205, 255, 255};
constexpr Color32 kSparkle{255, 226, 140, 255};

struct BadgeLooks {
    SpriteRef panel, ring, halfRing, halfRingThin, medal, gleam;
    std::vector<SpriteRef> bolts, points;
};

const BadgeLooks& Looks() {
    static const BadgeLooks looks = [] {
        BadgeLooks l;
        l.panel = art::Panel(480, 240, 56);
        for (int k = 0; k < kPoints; ++k) l.points.push_back(art::StarPoint(96, k));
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

// A star point's pop on "OnAction" (out from the star's middle), later by
// `delay` so that the lit points ripple from the first.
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
        SetScale(a.gameObject(), u < 1.0f ? 1.0f + 0.3f * std::sin(3.14159265f * u) : 1.0f);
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

// The normal and the full look of the medal: a full badge hides the ring and
// grows the medal and its figure into its room. Writes only a change.
class MedalLook : public Component {
  public:
    const BadgeExchg* badge = nullptr;
    std::vector<GameObject*> ring;  // the track, the band and its cover
    GameObject* medal = nullptr;
    TextRenderer* level = nullptr;

    void Update(float) override {
        if (badge == nullptr || (shown_ && full_ == badge->isFull)) return;
        shown_ = true;
        full_ = badge->isFull;
        for (GameObject* o : ring) {
            if (o != nullptr && o->ActiveSelf() == full_) o->SetActive(!full_);
        }
        if (medal != nullptr) SetScale(*medal, full_ ? kRing / kMedal : 1.0f);
        if (level != nullptr) {
            level->height = full_ ? kFullLevelHeight : kLevelHeight;
            level->maxWidth = full_ ? kFullLevelWidth : kLevelWidth;
        }
    }

  private:
    bool shown_ = false;
    bool full_ = false;
};

// The full badge's light sweeps while the game is played: left alone for a
// little less than the time between two sweeps, the sweeps stop (a light
// running every few seconds would be all a screen nobody touches draws), and
// the next touch or key starts them again at once. A sweep the badge starts
// by itself meanwhile (a level gained at the end of a long turn) counts as
// play. Only the look changes: levels, stars and sounds follow the score as
// before.
class SweepWhilePlayed : public Component {
  public:
    BadgeExchg* badge = nullptr;

    void Start() override { Played(); }

    void Update(float) override {
        const InputState& in = scene().Input();
        if (in.pointerDown || in.pointerUp || !in.keysUp.empty()) {
            if (resting_ && badge->isFull) badge->LightRun();
            Played();
        } else if (resting_ && Sweeping()) {
            Played();
        }
    }

  private:
    static constexpr const char* kRest = "SweepRest";
    static constexpr double kRecheck = 0.25;

    double RestAfter() const {
        return std::max(0.5, 0.9 * static_cast<double>(badge->IntervalTime));
    }

    // Whether the light is on its way (unseen at either end).
    bool Sweeping() const {
        const GameObject* light = badge->clsLight;
        if (light == nullptr) return false;
        const float x = light->localPosition.x;
        return x > badge->posLightStart.x && x < badge->posLightEnd.x;
    }

    void Played() {
        resting_ = false;
        scene().Timers().Cancel(gameObject().Id(), kRest);
        scene().Timers().Invoke(gameObject().Id(), kRest, RestAfter(), [this] { Rest(); });
    }

    void Rest() {
        if (Sweeping()) {
            // The sweep on its way ends first: cut short, its light would vanish.
            scene().Timers().Invoke(gameObject().Id(), kRest, kRecheck, [this] { Rest(); });
            return;
        }
        resting_ = true;
        if (!badge->isFull || badge->clsLight == nullptr) return;
        // Stopping the sweeps puts the light back at its start; it stays
        // where it rests instead, unseen, so that nothing is drawn again.
        const Vec3 at = badge->clsLight->localPosition;
        badge->LightAtStartPos();
        badge->clsLight->localPosition = at;
    }

    bool resting_ = false;
};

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
    GameObject& track = Local(s, icon, "RingTrack", {});
    AddImage(track, looks.ring, {kRing, kRing}, 2, kRingTrack);
    GameObject& progress = Local(s, icon, "RndProgress", {});
    AddImage(progress, looks.halfRingThin, {kRing - 0.04f, kRing - 0.04f}, 3, ui::kGold);
    badge.rndProgress = &progress;
    GameObject& cover = Local(s, icon, "RingCover", {});
    AddImage(cover, looks.halfRing, {kRing, kRing}, 4, kRingTrack);
    GameObject& medal = Local(s, icon, "BadgeIcon", {});
    AddImage(medal, looks.medal, {kMedal, kMedal}, 5, badge.iconColor0);
    badge.badgeIcon = &medal;
    GameObject& level = Local(s, icon, "Level", {0.0f, 0.0f, 0.0f});
    badge.lvlText = &AddText(level, "0", kLevelHeight, {kHud, 6}, Color::From(palette::kPanelInk));
    badge.lvlText->maxWidth = kLevelWidth;
    auto& medalLook = root.AddComponent<MedalLook>();
    medalLook.badge = &badge;
    medalLook.ring = {&track, &progress, &cover};
    medalLook.medal = &medal;
    medalLook.level = badge.lvlText;

    GameObject& arc = Local(s, icon, "ElectricArc", {});
    Image& arcImage = AddImage(arc, looks.bolts.front(), {1.3f, 1.3f}, 7, kArc);
    arc.AddComponent<Animator>().controller = Flicker(&arcImage);
    badge.electricArc = &arc;

    // The stars, two by two from the top left, each lit point by point
    // clockwise from its top: one point for each level.
    for (int k = 0; k < kLevels; ++k) {
        const int star = k / kPoints;
        const float x = kStarX + kStarStep * static_cast<float>(star % 2);
        const float y = kStarY - kStarStep * static_cast<float>(star / 2);
        GameObject& piece = Local(s, root, "Star" + std::to_string(k), {x, y, 0.0f});
        AddImage(piece, looks.points[static_cast<std::size_t>(k % kPoints)], {kStarSize, kStarSize},
                 3, badge.starColor0);
        piece.AddComponent<Animator>().controller = StarPop(0.025f * static_cast<float>(k));
        badge.starFrames.push_back(&piece);
    }

    // The light that sweeps the full badge.
    GameObject& light = Local(s, root, "Light", {kLightStartX, 0.0f, 0.0f});
    Image& gleam = AddImage(light, looks.gleam, {0.34f, 1.1f}, 9, {255, 255, 255, 255});
    gleam.color.a = 0.0f;
    light.localEuler = {0.0f, 0.0f, -18.0f};
    badge.lightTravel = 400.0f * ui::kUiUnit;
    light.AddComponent<Animator>().controller = LightFade(&gleam, &sparkles, badge.lightTravel);
    badge.clsLight = &light;
    root.AddComponent<SweepWhilePlayed>().badge = &badge;

    // The badge's own wobble, also for a tap on it.
    root.AddComponent<Animator>().controller = Wobble(&icon);
    auto& press = root.AddComponent<Button>();
    press.size = {2.4f, 1.2f};
    press.sorting = {kHud, 0};
    press.onClick.push_back([&badge, &parts] {
        if (parts.tips != nullptr && parts.tips->TookPress()) return;  // held for its tip
        badge.PointMoveIn();
    });

    badge.onPlaySndEvent.AddListener([&board] { board.OnAddStarPlaySnd(); });
    badge.onPlayElectricSndEvent.AddListener([&board] { board.OnPlayElectricArcSnd(); });
}

}  // namespace hx::screen
