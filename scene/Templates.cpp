#include "scene/Templates.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "runtime/Audio.h"
#include "runtime/Easing.h"
#include "runtime/Physics.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "view/BlockGo.h"
#include "view/SoundPlayer.h"
#include "view/StrikeFx.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hx::templates {

using namespace kit;

namespace {

// Pictures only the templates use, made once on first use.
struct Looks {
    SpriteRef halo, rim, shadow, cross;
};

const Looks& GetLooks() {
    static const Looks looks{art::HexHalo(236, 208, 176, 154, 4.0f),
                             art::HexHalo(176, 154, 176, 154, 9.0f), art::HexShadow(204, 180),
                             art::Cross(100)};
    return looks;
}

constexpr Color32 kDenyRed{208, 16, 76, 255};
constexpr float kPop = 0.34f;      // seconds of a risen block's pop
constexpr float kPopRing = 0.36f;  // of the ring swelling out of it
constexpr float kPopGrow = 0.24f;  // its largest extra size
constexpr Color32 kDenyCross{255, 96, 120, 255};
constexpr Color32 kBoltGlow{128, 220, 255, 255};
constexpr Color32 kImpact{236, 250, 255, 255};

float Smooth(float u) {
    return u * u * (3.0f - 2.0f * u);
}

// Cells: a light ripple on "OnClick"; while "isFocusOn", a loop whose every
// round raises "OnRoundFlash" and pulses the focus ring, and which keeps the
// cell's block lifted; on "OnDeny" a red flash with a wobbling cross. Each
// effect lives on an overlay of its own, so the cell (and the block standing
// on it) keeps its size and place, and each ends with its overlay hidden and
// back at rest.
Animator::Controller CellAnimation(SpriteRenderer* ring, SpriteRenderer* ripple,
                                   SpriteRenderer* deny, SpriteRenderer* cross) {
    struct State {
        float pulse = -1.0f;
        float round = 0.0f;
        float deny = -1.0f;
        BlockGrid* grid = nullptr;
    };
    return [st = State{}, ring, ripple, deny, cross](Animator& a, float dt) mutable {
        constexpr float kPulse = 0.3f;
        constexpr float kRound = 0.4f;
        constexpr float kDeny = 0.5f;
        if (st.grid == nullptr) st.grid = a.gameObject().GetComponent<BlockGrid>();
        if (a.ConsumeTrigger("OnClick")) st.pulse = 0.0f;
        if (st.pulse >= 0.0f) {
            st.pulse += dt;
            float u = std::min(st.pulse / kPulse, 1.0f);
            ripple->enabled = u < 1.0f;
            ripple->color.a = 0.45f * (1.0f - u);
            float k = 0.9f + 0.12f * u;
            ripple->gameObject().localScale = {k, k, 1.0f};
            if (u >= 1.0f) st.pulse = -1.0f;
        }
        if (a.GetBool("isFocusOn")) {
            st.round += dt;
            while (st.round >= kRound) {
                st.round -= kRound;
                a.FireEvent("OnRoundFlash");
            }
            ring->enabled = true;
            ring->color.a = 0.55f + 0.45f * std::cos(6.2831853f * st.round / kRound);
            if (st.grid != nullptr && st.grid->block != nullptr) st.grid->block->HoldLift();
        } else {
            st.round = 0.0f;
            ring->enabled = false;
        }
        if (a.ConsumeTrigger("OnDeny")) st.deny = 0.0f;
        if (st.deny >= 0.0f) {
            st.deny += dt;
            float u = std::min(st.deny / kDeny, 1.0f);
            GameObject& c = cross->gameObject();
            if (u >= 1.0f) {
                st.deny = -1.0f;
                deny->enabled = false;
                cross->enabled = false;
                c.localPosition = {0.0f, 0.0f, 0.0f};
                c.localScale = Vec3::One();
                return;
            }
            deny->enabled = true;
            deny->color.a = 0.85f * (1.0f - u) * (1.0f - u);
            cross->enabled = true;
            cross->color.a = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
            float k = 0.55f + 0.45f * Evaluate(Ease::OutBack, std::min(u / 0.3f, 1.0f));
            c.localScale = {k, k, 1.0f};
            c.localPosition = {0.08f * std::sin(u * 15.707963f) * (1.0f - u), 0.0f, 0.0f};
        }
    };
}

// How much larger a risen block is drawn `u` (0..1) into its pop: quickly
// up to kPopGrow, then smoothly back to exactly its size, with no wobble.
float PopScale(float u) {
    constexpr float kPeak = 0.22f;  // share of the pop spent growing
    if (u >= 1.0f) return 1.0f;
    const float up = u < kPeak ? 1.0f - (1.0f - u / kPeak) * (1.0f - u / kPeak)
                               : 1.0f - Smooth((u - kPeak) / (1.0f - kPeak));
    return 1.0f + kPopGrow * up;
}

// Blocks: the lifted look of a selected block, on the "Lift" child that
// carries the body and the number, so the block object that the rules move
// and scale is never touched. The block stays lifted (larger, raised over a
// soft shadow, with a pulsing halo) for as long as "Hold" keeps coming, one
// a frame; without it the look settles back to exactly its resting state
// within a few frames. "OnDeny" shakes the picture sideways once. "OnPop"
// (a merge's block that has just risen) swells the picture and lets it
// settle back within kPop seconds, its halo and rim flaring in the block's
// own colour, lightened, and a ring swelling out; the number grows and
// shrinks with it, drawn over all of it.
Animator::Controller BlockLiftAnimation(GameObject* lift, SpriteRenderer* halo, SpriteRenderer* rim,
                                        SpriteRenderer* shadow, SpriteRenderer* ring) {
    struct State {
        float amount = 0.0f;  // 0 resting .. 1 fully lifted
        int grace = 0;        // frames the last "Hold" still counts
        float glow = 0.0f;    // seconds into the halo's pulse
        float shake = -1.0f;  // seconds into the "no" shake, -1 when none
        float pop = -1.0f;    // seconds into the pop, -1 when none
        Color popTint;        // the block's colour, lightened, for the pop's glow
        bool atRest = true;
    };
    const Color focus = halo->color;
    const Color rimFocus = rim->color;
    return [st = State{}, lift, halo, rim, shadow, ring, focus, rimFocus](Animator& a,
                                                                          float dt) mutable {
        constexpr float kRise = 0.12f;   // seconds from rest to fully lifted
        constexpr float kDrop = 0.10f;   // and back
        constexpr float kScale = 0.13f;  // extra size when lifted
        constexpr float kRaise = 0.07f;  // world units up
        constexpr float kGlowPulse = 0.8f;
        constexpr float kShake = 0.36f;
        if (a.ConsumeTrigger("Hold")) {
            st.grace = 2;  // this frame and the next, whichever updates first
        } else if (st.grace > 0) {
            --st.grace;
        }
        if (a.ConsumeTrigger("OnDeny")) st.shake = 0.0f;
        if (a.ConsumeTrigger("OnPop")) {
            st.pop = 0.0f;
            const auto* b =
                lift->Parent() != nullptr ? lift->Parent()->GetComponent<hx::Block>() : nullptr;
            const Color c = b != nullptr ? Color::From(b->blockColor) : Color{1, 1, 1, 1};
            st.popTint = {0.45f + 0.55f * c.r, 0.45f + 0.55f * c.g, 0.45f + 0.55f * c.b, 1.0f};
        }
        const bool held = st.grace > 0;
        if (st.atRest && !held && st.shake < 0.0f && st.pop < 0.0f) return;
        st.atRest = false;
        st.amount =
            held ? std::min(1.0f, st.amount + dt / kRise) : std::max(0.0f, st.amount - dt / kDrop);
        float x = 0.0f;
        if (st.shake >= 0.0f) {
            st.shake += dt;
            float u = st.shake / kShake;
            if (u >= 1.0f) {
                st.shake = -1.0f;
            } else {
                x = 0.1f * std::sin(u * 18.849556f) * (1.0f - u);
            }
        }
        float pop = 0.0f;  // the pop's glow, 1 at its start
        float popK = 1.0f;
        if (st.pop >= 0.0f) {
            st.pop += dt;
            const float u = st.pop / kPop;
            if (u >= 1.0f) {
                st.pop = -1.0f;
            } else {
                pop = (1.0f - u) * (1.0f - u);
                popK = PopScale(u);
                a.gameObject().scene().KeepAwake();
            }
        }
        if (ring != nullptr) {
            const float u = st.pop >= 0.0f ? std::min(st.pop / kPopRing, 1.0f) : 1.0f;
            ring->enabled = u < 1.0f;
            if (ring->enabled) {
                ring->color = st.popTint;
                ring->color.a = 0.9f * (1.0f - u);
                const float k = 1.0f + 0.5f * (1.0f - (1.0f - u) * (1.0f - u));
                ring->gameObject().localScale = {k, k, 1.0f};
            } else {
                ring->gameObject().localScale = Vec3::One();
            }
        }
        GameObject& so = shadow->gameObject();
        if (st.amount <= 0.0f && st.shake < 0.0f && st.pop < 0.0f) {
            st = State{};
            lift->localScale = Vec3::One();
            lift->localPosition = {0.0f, 0.0f, 0.0f};
            so.localScale = Vec3::One();
            so.localPosition = {0.0f, 0.0f, 0.0f};
            halo->enabled = false;
            halo->color = focus;
            halo->gameObject().localScale = Vec3::One();
            rim->enabled = false;
            rim->color = rimFocus;
            shadow->enabled = false;
            return;
        }
        const float e = Smooth(st.amount);
        st.glow = st.amount > 0.0f ? std::fmod(st.glow + dt, kGlowPulse) : 0.0f;
        const float beat = std::cos(6.2831853f * st.glow / kGlowPulse);
        const float k = (1.0f + kScale * e + 0.012f * e * beat) * popK;
        lift->localScale = {k, k, 1.0f};
        lift->localPosition = {x, kRaise * e, 0.0f};
        so.localScale = {1.0f + 0.06f * e, 1.0f + 0.06f * e, 1.0f};
        so.localPosition = {0.0f, -0.16f * e, 0.0f};
        shadow->enabled = e > 0.0f;
        shadow->color.a = 0.6f * e;
        // The pop's glow over the lifted one while it is the brighter.
        const float haloLift = e * (0.75f + 0.25f * beat);
        const float rimLift = e * (0.6f + 0.35f * beat);
        const bool popGlow = pop > haloLift;
        halo->enabled = e > 0.0f || pop > 0.0f;
        halo->color = popGlow ? st.popTint : focus;
        halo->color.a = popGlow ? pop : haloLift;
        const float hk = popGlow ? 1.0f + 0.2f * (1.0f - pop) : 1.0f;
        halo->gameObject().localScale = {hk, hk, 1.0f};
        rim->enabled = e > 0.0f || pop > 0.0f;
        rim->color = pop > rimLift ? Color{1, 1, 1, 1} : rimFocus;
        rim->color.a = std::max(rimLift, 0.9f * pop);
    };
}

}  // namespace

Template Cell() {
    return {"Grid", [](GameObject& o) {
                const Art& a = GetArt();
                const Looks& l = GetLooks();
                Scene& s = o.scene();
                o.tag = "Grid";
                AddSprite(o, a.cell, {kBoard, -3}, Color::From(palette::kCellDefault));
                auto& col = o.AddComponent<Collider2D>();
                col.shape = Collider2D::Shape::Polygon;
                for (int k = 0; k < 6; ++k) {
                    float ang = 1.0471976f * static_cast<float>(k);
                    col.polygon.push_back({std::cos(ang) * 1.0f, std::sin(ang) * 0.875f});
                }
                GameObject& ringObj = s.CreateObject("Focus", &o);
                auto& ring = AddSprite(ringObj, a.ring, {kBoard, -2}, Color::From(palette::kFocus));
                ring.enabled = false;
                GameObject& rippleObj = s.CreateObject("Ripple", &o);
                auto& ripple =
                    AddSprite(rippleObj, a.ring, {kBoard, -2}, Color::From(palette::kRipple));
                ripple.enabled = false;
                GameObject& denyObj = s.CreateObject("Deny", &o);
                auto& deny = AddSprite(denyObj, a.cell, {kBoard, -1}, Color::From(kDenyRed));
                deny.enabled = false;
                GameObject& crossObj = s.CreateObject("DenyCross", &o);
                auto& cross = AddSprite(crossObj, l.cross, {kBoard, -1}, Color::From(kDenyCross));
                cross.enabled = false;
                auto& anim = o.AddComponent<Animator>();
                anim.controller = CellAnimation(&ring, &ripple, &deny, &cross);
                GameObject& fx = s.CreateObject("Effect", &o);
                auto& ps = fx.AddComponent<ParticleSystem>();
                ps.sorting = {kBoard, 20};
                auto& grid = o.AddComponent<BlockGrid>();
                grid.ColorDefault = palette::kCellDefault;
                grid.ColorOnlyColor = palette::kCellOnlyColor;
                grid.effect = &ps;
            }};
}

// A block: the shadow and, on the "Lift" child, the halo, the body, its rim
// and the number. The burst of particles shares the number's draw order (Block keeps
// them together) but is made before it, so it is drawn over the bodies and
// under the number, which stays readable through a merge.
Template Block() {
    return {
        "Block", [](GameObject& o) {
            const Art& a = GetArt();
            const Looks& l = GetLooks();
            Scene& s = o.scene();
            GameObject& shadowObj = s.CreateObject("Shadow", &o);
            auto& shadow = AddSprite(shadowObj, l.shadow, {kBoard, 0}, {0.0f, 0.0f, 0.0f, 0.0f});
            shadow.enabled = false;
            GameObject& lift = s.CreateObject("Lift", &o);
            GameObject& haloObj = s.CreateObject("Halo", &lift);
            auto& halo = AddSprite(haloObj, l.halo, {kBoard, 0}, Color::From(palette::kFocus));
            halo.enabled = false;
            GameObject& body = s.CreateObject("Body", &lift);
            auto& br = AddSprite(body, a.block, {kBoard, 1});
            GameObject& rimObj = s.CreateObject("Rim", &lift);
            auto& rim = AddSprite(rimObj, l.rim, {kBoard, 1}, Color::From(palette::kFocus));
            rim.enabled = false;
            // The pop's ring: made before the number, drawn under it.
            GameObject& ringObj = s.CreateObject("PopRing", &o);
            auto& ring = AddSprite(ringObj, a.ring, {kBoard, 2});
            ring.enabled = false;
            GameObject& fx = s.CreateObject("Effect", &o);
            auto& ps = fx.AddComponent<ParticleSystem>();
            ps.sorting = {kBoard, 2};
            ps.speedMin = 2.2f;
            ps.speedMax = 4.2f;
            ps.lifetime = 0.5f;
            GameObject& num = s.CreateObject("Number", &lift);
            num.localPosition = {0.0f, 0.03f, 0.0f};
            auto& nr = AddSprite(num, nullptr, {kBoard, 2}, Color::From(palette::kNumberInk));
            GameObject& cue = s.CreateObject("Cue", &lift);
            auto& cr = AddSprite(cue, nullptr, {kBoard, 2}, Color::From(palette::kCueInk));
            cr.enabled = false;
            auto& anim = lift.AddComponent<Animator>();
            anim.controller = BlockLiftAnimation(&lift, &halo, &rim, &shadow, &ring);
            auto& col = o.AddComponent<Collider2D>();
            col.radius = 0.45f;
            col.isTrigger = true;
            col.enabled = false;
            auto& trail = o.AddComponent<TrailRenderer>();
            trail.width = 0.9f;
            trail.time = 0.18f;
            trail.startColor = {1, 1, 1, 0.35f};
            trail.sorting = {kBoard, 0};
            auto& b = o.AddComponent<hx::Block>();
            b.sprite = &br;
            b.srNumber = &nr;
            b.srCue = &cr;
            b.effect = &ps;
            b.trail = &trail;
            b.liftAni = &anim;
            b.OnlyNumberModeColor = palette::kOnlyNumberBlock;
        }};
}

Template Sound() {
    return {"SoundPlayer", [](GameObject& o) {
                o.AddComponent<AudioSource>();
                o.AddComponent<hx::SoundPlayer>();
            }};
}

Template BlockGo() {
    return {"BlockGo", [](GameObject& o) {
                const Art& a = GetArt();
                Scene& s = o.scene();
                auto& go = o.AddComponent<hx::BlockGo>();
                GameObject& flash = s.CreateObject("Flash", &o);
                go.flash = &AddSprite(flash, a.block, {kBoard, 7});
                go.flash->enabled = false;
                for (int k = 0; k < 6; ++k) {
                    GameObject& piece = s.CreateObject("Piece" + std::to_string(k), &o);
                    float ang = 1.0471976f * static_cast<float>(k) + 0.5235988f;
                    piece.localPosition = {std::cos(ang) * 0.45f, std::sin(ang) * 0.4f, 0.0f};
                    piece.localEuler = {0.0f, 0.0f, 60.0f * static_cast<float>(k)};
                    piece.localScale = {0.85f, 0.85f, 1.0f};
                    AddSprite(piece, a.shard, {kBoard, 12}, Color::From(palette::kShardLight));
                    // A short streak, narrower than the piece, fading to its end.
                    auto& tr = piece.AddComponent<TrailRenderer>();
                    tr.width = 0.16f;
                    tr.endWidth = 0.0f;
                    tr.time = 0.12f;
                    tr.startColor = Color::From(palette::kShardLight);
                    go.singleParts.push_back(&piece);
                    go.singlePartsRender.push_back(&tr);
                }
            }};
}

Template StrikeFx() {
    return {"StrikeFx", [](GameObject& o) {
                const Art& a = GetArt();
                Scene& s = o.scene();
                auto& fx = o.AddComponent<hx::StrikeFx>();
                // A wide soft glow, a narrower bright one, and the white core.
                struct Layer {
                    float width;
                    Color32 colour;
                    float alpha;
                };
                const Layer looks[] = {
                    {0.42f, kBoltGlow, 0.16f}, {0.18f, kBoltGlow, 0.55f}, {0.075f, kImpact, 1.0f}};
                int order = 10;
                for (const Layer& look : looks) {
                    fx.layers.emplace_back();
                    for (int k = 0; k < hx::StrikeFx::kSegments; ++k) {
                        GameObject& seg = s.CreateObject("Bolt", &o);
                        auto& ln = seg.AddComponent<LineRenderer>();
                        ln.width = look.width;
                        ln.color = Color::From(look.colour);
                        ln.color.a = look.alpha;
                        ln.sorting = {kHud, order};
                        ln.enabled = false;
                        fx.layers.back().push_back(&ln);
                    }
                    ++order;
                }
                GameObject& flash = s.CreateObject("Flash", &o);
                fx.flash = &AddSprite(flash, a.cell, {kHud, 8}, Color::From(kImpact));
                fx.flash->enabled = false;
                GameObject& ring = s.CreateObject("Ring", &o);
                fx.ring = &AddSprite(ring, a.ring, {kHud, 9}, Color::From(kBoltGlow));
                fx.ring->enabled = false;
            }};
}

const Material& ShineMaterial() {
    static const Material m{"Shine", {}, {}, nullptr, false};
    return m;
}

}  // namespace hx::templates
