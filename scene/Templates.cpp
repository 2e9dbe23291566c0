#include "scene/Templates.h"

#include <cmath>
#include <string>

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "runtime/Audio.h"
#include "runtime/Physics.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "view/BlockGo.h"
#include "view/SoundPlayer.h"

namespace hx::templates {

using namespace kit;

// Cells: a light ripple on "OnClick" and, while "isFocusOn", a loop whose
// every round raises "OnRoundFlash" and pulses the focus ring. The ripple
// lives on an overlay of its own, so the cell (and the block standing on it)
// keeps its size.
namespace {

Animator::Controller CellAnimation(SpriteRenderer* ring, SpriteRenderer* ripple) {
    struct State {
        float pulse = -1.0f;
        float round = 0.0f;
    };
    return [st = State{}, ring, ripple](Animator& a, float dt) mutable {
        constexpr float kPulse = 0.3f;
        constexpr float kRound = 0.4f;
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
        } else {
            st.round = 0.0f;
            ring->enabled = false;
        }
    };
}

}  // namespace

Template Cell() {
    return {"Grid", [](GameObject& o) {
                const Art& a = GetArt();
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
                auto& ripple = AddSprite(rippleObj, a.ring, {kBoard, -2}, Color::From(palette::kRipple));
                ripple.enabled = false;
                auto& anim = o.AddComponent<Animator>();
                anim.controller = CellAnimation(&ring, &ripple);
                GameObject& fx = s.CreateObject("Effect", &o);
                auto& ps = fx.AddComponent<ParticleSystem>();
                ps.sorting = {kBoard, 20};
                auto& grid = o.AddComponent<BlockGrid>();
                grid.ColorDefault = palette::kCellDefault;
                grid.ColorOnlyColor = palette::kCellOnlyColor;
                grid.effect = &ps;
            }};
}

Template Block() {
    return {"Block", [](GameObject& o) {
                const Art& a = GetArt();
                Scene& s = o.scene();
                AddSprite(o, a.block, {kBoard, 1});
                GameObject& num = s.CreateObject("Number", &o);
                num.localPosition = {0.0f, 0.03f, 0.0f};
                auto& nr = AddSprite(num, nullptr, {kBoard, 2}, Color::From(palette::kNumberInk));
                auto& col = o.AddComponent<Collider2D>();
                col.radius = 0.45f;
                col.isTrigger = true;
                col.enabled = false;
                auto& trail = o.AddComponent<TrailRenderer>();
                trail.width = 0.9f;
                trail.time = 0.18f;
                trail.startColor = {1, 1, 1, 0.35f};
                trail.sorting = {kBoard, 0};
                GameObject& fx = s.CreateObject("Effect", &o);
                auto& ps = fx.AddComponent<ParticleSystem>();
                ps.sorting = {kBoard, 21};
                auto& b = o.AddComponent<hx::Block>();
                b.srNumber = &nr;
                b.effect = &ps;
                b.trail = &trail;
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
                for (int k = 0; k < 6; ++k) {
                    GameObject& piece = s.CreateObject("Piece" + std::to_string(k), &o);
                    float ang = 1.0471976f * static_cast<float>(k) + 0.5235988f;
                    piece.localPosition = {std::cos(ang) * 0.45f, std::sin(ang) * 0.4f, 0.0f};
                    piece.localEuler = {0.0f, 0.0f, 60.0f * static_cast<float>(k)};
                    AddSprite(piece, a.shard, {kBoard, 12}, Color::From(palette::kShardLight));
                    auto& tr = piece.AddComponent<TrailRenderer>();
                    tr.emitting = true;
                    tr.width = 0.25f;
                    tr.time = 0.3f;
                    tr.startColor = Color::From(palette::kShardLight);
                    go.singleParts.push_back(&piece);
                    go.singlePartsRender.push_back(&tr);
                }
            }};
}

const Material& ShineMaterial() {
    static const Material m{"Shine", {}, {}, nullptr, false};
    return m;
}

}  // namespace hx::templates
