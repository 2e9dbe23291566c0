// The four poles of the strike beside the board, and the choice screen: the
// overlay that dims the board, the markers over the targets, the focus under
// the finger with the beams from the poles, the decorations and the hum.
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Audio.h"
#include "runtime/Physics.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillsWiring.h"
#include "scene/Templates.h"
#include "skills/ElectricPole.h"
#include "skills/EmitToTarget.h"
#include "skills/SelBlock.h"
#include "skills/SkillSet.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx::screen {

using namespace kit;

namespace {

// The overlay of the choice lies over the board's layer and under the HUD's,
// where the poles, the markers and the beams are drawn.
constexpr int kDimLayer = kBoard + 1;

// The column (root-local units): four slots from the bottom up.
constexpr float kSlot = 2.2f;
constexpr float kPoleUp = 0.2f;     // the pole's middle above its slot's middle
constexpr float kOrbUp = 0.7f;      // the orb on top of the pole above the slot's middle
constexpr float kTextDown = 0.78f;  // the countdown under the pole
constexpr float kColumnHalfW = 0.55f;
constexpr float kColumnHalfH = 4.5f;
// A pole's halo at rest; it grows by at most kHaloGrow and stays in the column.
constexpr float kHaloSize = 0.56f;
constexpr float kHaloGrow = 0.4f;
static_assert(kHaloSize * (1.0f + kHaloGrow) <= 2.0f * kColumnHalfW);

constexpr Color32 kPoleDark{84, 96, 134, 255};
constexpr Color32 kPoleLit{178, 236, 255, 255};
constexpr Color32 kHalo{96, 204, 255, 255};
constexpr Color32 kArc{128, 220, 255, 255};
constexpr Color32 kArcCore{236, 250, 255, 255};
constexpr Color32 kTarget{255, 214, 92, 255};
constexpr Color32 kDim{6, 10, 28, 140};
constexpr Color32 kHintInk{255, 255, 255, 255};

struct PoleArt {
    SpriteRef pole, beam, reticle;
};

const PoleArt& GetPoleArt() {
    static const PoleArt a{art::ChargePole(64, 150), art::Beam(48, 256), art::Reticle(160)};
    return a;
}

float SlotY(int i) {
    return (static_cast<float>(i) - 1.5f) * kSlot;
}

// A sprite of `sprite` at `size` world units (at the parent's scale).
SpriteRenderer& Sized(GameObject& o, const SpriteRef& sprite, Vec2 size, Sorting sort, Color c) {
    const Vec2 n = sprite->Size();
    o.localScale = {size.x / n.x, size.y / n.y, 1.0f};
    return AddSprite(o, sprite, sort, c);
}

Color Tint(Color32 c, float alpha) {
    Color k = Color::From(c);
    k.a = alpha;
    return k;
}

// The target marker: a reticle over the cell and a trigger as large as it.
Template MarkerTemplate() {
    return {"SelBlock", [](GameObject& o) {
                Scene& s = o.scene();
                o.tag = "SelBlock";
                GameObject& look = s.CreateObject("Look", &o);
                look.localPosition = {0.0f, 0.0f, 0.0f};
                AddSprite(look, GetPoleArt().reticle, {kHud, 5}, Tint(kTarget, 0.8f));
                auto& col = o.AddComponent<Collider2D>();
                col.radius = 0.82f;
                col.isTrigger = true;
                o.AddComponent<SelBlock>();
            }};
}

// How the poles look alive: a pole that lights flares; ready poles say so
// under the top pole and breathe, a wave of light running up the four of
// them, soon after they are ready (or the game opens with them ready) and
// then every half minute, to invite a press; they glow steadily while the
// choice is open. A breath changes the picture 15 times a second and the
// poles rest in between, so a ready strike left alone costs well under a
// picture a second.
class PolesLook : public Component {
  public:
    ElectricPole* pole = nullptr;
    Board* board = nullptr;
    std::vector<SpriteRenderer*> halos;  // one per pole, on its light
    std::vector<SpriteRenderer*> lits;   // the lit pole of each light
    GameObject* hint = nullptr;          // the caption of the choice, placed over the board
    GameObject* ready = nullptr;         // "ready", shown while the strike waits for a press

    static constexpr double kBreathEvery = 30.0;
    static constexpr float kBreath = 1.2f;
    static constexpr float kBreathSteps = 15.0f;  // pictures a second during a breath
    static constexpr float kWave = 0.7f;          // one pole's part of a breath
    static constexpr float kFlare = 0.6f;

    void Awake() override {
        assert(pole != nullptr && board != nullptr && hint != nullptr &&
               "PolesLook: the builder sets the poles, the board and the hint");
    }

    void Update(float) override {
        const double now = scene().Time();
        // Ready now (the game opened so, or the last pole lit): a breath soon,
        // then one every kBreathEvery seconds while it stays ready.
        if (pole->isActive && !wasActive_) {
            scene().Timers().Cancel(gameObject().Id(), "Breathe");
            scene().Timers().InvokeRepeating(gameObject().Id(), "Breathe", 1.0, kBreathEvery,
                                             [this] {
                                                 if (!pole->isActive || pole->isPress) return;
                                                 breathAt_ = scene().Time();
                                                 // Drawn from the next full frame on.
                                                 scene().KeepAwake();
                                             });
        }
        wasActive_ = pole->isActive;
        if (pole->isPress && !wasPress_) PlaceHint();
        wasPress_ = pole->isPress;
        const bool waiting = pole->isActive && !pole->isPress;
        if (ready != nullptr && ready->ActiveSelf() != waiting) ready->SetActive(waiting);
        wasLit_.resize(halos.size(), false);
        flareAt_.resize(halos.size(), -1e9);
        bool moving = false;
        for (std::size_t i = 0; i < halos.size(); ++i) {
            const bool lit =
                i < pole->Poles.size() && pole->Poles[i] != nullptr && pole->Poles[i]->ActiveSelf();
            if (lit && !wasLit_[i] && started_) flareAt_[i] = now;
            wasLit_[i] = lit;
            moving = Shade(i, now) || moving;
        }
        started_ = true;
        if (moving) scene().KeepAwake();
    }

  private:
    // Sets halo `i` for the moment `now`; whether it is still changing.
    bool Shade(std::size_t i, double now) {
        SpriteRenderer* h = halos[i];
        if (h == nullptr) return false;
        bool moving = false;
        float a = 0.42f, k = 1.0f, white = 0.0f;
        const float f = static_cast<float>(now - flareAt_[i]);
        if (f >= 0.0f && f < kFlare) {
            const float u = 1.0f - f / kFlare;
            a += 0.55f * u;
            k += kHaloGrow * u;
            moving = true;
        }
        if (pole->isPress) {
            a = 0.85f;
            k = 1.0f + kHaloGrow;
        } else if (pole->isActive) {
            const float b = static_cast<float>(now - breathAt_);
            if (b >= 0.0f && b < kBreath) {
                // From the bottom pole up, each a little after the one below.
                const float step = std::floor(b * kBreathSteps) / kBreathSteps;
                const float start = (kBreath - kWave) * static_cast<float>(i) /
                                    static_cast<float>(std::max<std::size_t>(halos.size() - 1, 1));
                const float u = std::clamp((step - start) / kWave, 0.0f, 1.0f);
                const float w = std::sin(3.14159265f * u);
                a += 0.58f * w;
                k += kHaloGrow * w;
                white = 0.75f * w;
                moving = true;
            }
        }
        // In steps, so that a still halo writes nothing.
        a = std::round(std::min(a, 1.0f) * 64.0f) / 64.0f;
        k = std::round(std::min(k, 1.0f + kHaloGrow) * 64.0f) / 64.0f;
        if (h->color.a != a) h->color.a = a;
        if (i < lits.size() && lits[i] != nullptr) {
            const Color lit = Color::From(kPoleLit);
            white = std::round(white * 32.0f) / 32.0f;
            const Color c{lit.r + (1.0f - lit.r) * white, lit.g + (1.0f - lit.g) * white,
                          lit.b + (1.0f - lit.b) * white, 1.0f};
            if (!(lits[i]->color == c)) lits[i]->color = c;
        }
        GameObject& o = h->gameObject();
        const Vec3 base = BaseScale(i);
        if (o.localScale.x != base.x * k) o.localScale = {base.x * k, base.y * k, 1.0f};
        return moving;
    }

    Vec3 BaseScale(std::size_t i) {
        if (baseScales_.size() < halos.size()) {
            for (std::size_t k = baseScales_.size(); k < halos.size(); ++k) {
                baseScales_.push_back(halos[k] != nullptr ? halos[k]->gameObject().localScale
                                                          : Vec3::One());
            }
        }
        return baseScales_[i];
    }

    // Over the middle of the board's top edge.
    void PlaceHint() {
        if (board->blockGrids.empty()) return;
        float x0 = 1e9f, x1 = -1e9f, top = -1e9f;
        for (const BlockGrid* g : board->blockGrids) {
            const Vec3 p = g->Position();
            float half = 0.875f;
            if (const auto* sr = g->gameObject().GetComponent<SpriteRenderer>())
                half = sr->Extents().y;
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            top = std::max(top, p.y + half);
        }
        hint->SetPosition({(x0 + x1) * 0.5f, top + 0.45f, hint->Position().z});
    }

    std::vector<bool> wasLit_;
    std::vector<double> flareAt_;
    std::vector<Vec3> baseScales_;
    double breathAt_ = -1e9;
    bool wasPress_ = false;
    bool wasActive_ = false;
    bool started_ = false;
};

}  // namespace

void BuildPoles(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls) {
    const Art& a = GetArt();
    const PoleArt& pa = GetPoleArt();
    GameObject& root = Child(s, nullptr, "ElectricPole", {5.0f, 0.0f, 0.0f});
    root.tag = "ElectricPole";
    auto& pole = root.AddComponent<ElectricPole>();
    pole.board = &board;
    pole.SecForPoles = 800;
    pole.PreSelBlock = MarkerTemplate();
    SkillsOf(board).electricPole = &pole;

    // The press lands on the whole column.
    auto& col = root.AddComponent<Collider2D>();
    col.shape = Collider2D::Shape::Box;
    col.halfSize = {kColumnHalfW, kColumnHalfH};
    auto& press = root.AddComponent<Button>();
    press.size = {2.0f * kColumnHalfW, 2.0f * kColumnHalfH};
    press.sorting = {kHud, 0};
    controls.push_back({"poles", {&root}});

    // The wire between the orbs, behind the poles.
    GameObject& wire = Local(s, root, "Wire", {0.0f, (SlotY(0) + SlotY(3)) * 0.5f + kOrbUp, 0.0f});
    Sized(wire, a.white, {0.05f, SlotY(3) - SlotY(0)}, {kHud, -2}, Tint(kPoleDark, 0.7f));

    std::vector<SpriteRenderer*> halos, lits;
    for (int i = 0; i < 4; ++i) {
        const float y = SlotY(i);
        GameObject& dark = Local(s, root, "Pole" + std::to_string(i), {0.0f, y + kPoleUp, 0.0f});
        Sized(dark, pa.pole, {0.64f, 1.5f}, {kHud, 0}, Color::From(kPoleDark));
        // The light: shown while the pole is lit.
        GameObject& light = Local(s, root, "PoleLight" + std::to_string(i), {0.0f, y, 0.0f});
        GameObject& halo = Local(s, light, "Halo", {0.0f, kOrbUp, 0.0f});
        halos.push_back(&Sized(halo, a.dot, {kHaloSize, kHaloSize}, {kHud, 1}, Tint(kHalo, 0.42f)));
        GameObject& lit = Local(s, light, "Lit", {0.0f, kPoleUp, 0.0f});
        lits.push_back(&Sized(lit, pa.pole, {0.64f, 1.5f}, {kHud, 2}, Color::From(kPoleLit)));
        GameObject& spark = Local(s, light, "Spark", {0.0f, kOrbUp, 0.0f});
        Sized(spark, a.dot, {0.26f, 0.26f}, {kHud, 3}, {1.0f, 1.0f, 1.0f, 0.95f});
        light.SetActive(false);
        pole.Poles.push_back(&light);
        // The countdown under the pole.
        GameObject& text =
            Local(s, root, "PoleTime" + std::to_string(i), {0.0f, y - kTextDown, 0.0f});
        auto& t = AddText(text, "", 0.32f, {kHud, 3}, Color::From(palette::kCaption));
        t.maxWidth = 2.0f * kColumnHalfW - 0.02f;
        t.outline = Color::From(palette::kTextShadow);
        text.SetActive(false);
        pole.TextPoles.push_back(&t);
    }

    // The choice screen. The overlay is a root of its own: it covers the
    // whole view wherever the layout puts the poles.
    GameObject& dim = Child(s, nullptr, "SelBoard", {0.0f, 0.0f, 0.0f});
    Sized(dim, a.white, {80.0f, 80.0f}, {kDimLayer, 0}, Color::From(kDim));
    pole.SelBoard = &dim;
    board.SelBoard = &dim;

    GameObject& focus = Local(s, root, "Focus", {0.0f, 0.0f, 0.0f});
    GameObject& glow = Local(s, focus, "Glow", {0.0f, 0.0f, 0.0f});
    Sized(glow, a.dot, {1.4f, 1.4f}, {kHud, 7}, Tint(kArc, 0.3f));
    // Small, so that the number under the finger stays readable.
    GameObject& core = Local(s, focus, "Core", {0.0f, 0.0f, 0.0f});
    Sized(core, a.dot, {0.45f, 0.45f}, {kHud, 8}, Tint(kArcCore, 0.9f));
    GameObject& sparksObj = Local(s, focus, "Sparks", {0.0f, 0.0f, 0.0f});
    auto& sparks = sparksObj.AddComponent<ParticleSystem>();
    sparks.startColor = Color::From(kArcCore);
    sparks.speedMin = 0.8f;
    sparks.speedMax = 2.2f;
    sparks.lifetime = 0.32f;
    sparks.startSize = 0.12f;
    sparks.gravity = 0.0f;
    sparks.ratePerSecond = 36.0f;
    sparks.loop = true;
    sparks.sorting = {kHud, 9};
    sparks.Play();
    pole.Focus = &focus;

    // Decorations: the beams from the orbs to the focus, an aura behind the
    // column and the caption.
    GameObject& beams = Local(s, root, "Beams", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        GameObject& b =
            Local(s, beams, "Beam" + std::to_string(i), {0.0f, SlotY(i) + kOrbUp, 0.0f});
        auto& beam = b.AddComponent<EmitToTarget>();
        beam.Target = &focus;
        beam.SpriteWidth = 0.5f;
        // One layer: a turned picture is the dearest thing a software
        // renderer draws.
        GameObject& bolt = Local(s, b, "Bolt", {0.0f, 0.0f, 0.0f});
        beam.nodes.push_back(&AddSprite(bolt, pa.beam, {kHud, 4}, {1.0f, 1.0f, 1.0f, 0.95f}));
        pole.emitToTargets.push_back(&beam);
    }
    pole.souls.push_back(&beams);
    GameObject& aura = Local(s, root, "Aura", {0.0f, 0.0f, 0.0f});
    Sized(aura, a.dot, {1.8f, 2.0f * kColumnHalfH + 1.0f}, {kHud, -3}, Tint(kHalo, 0.3f));
    pole.souls.push_back(&aura);
    GameObject& hint = Local(s, root, "Hint", {0.0f, 0.0f, 0.0f});
    auto& ht = AddText(hint, "drag onto a block to strike", 0.4f, {kHud, 9}, Color::From(kHintInk));
    ht.outline = Color::From(palette::kTextShadow);
    ht.maxWidth = 8.0f;
    pole.souls.push_back(&hint);

    GameObject& hum = Local(s, root, "PlasmaLines", {0.0f, 0.0f, 0.0f});
    auto& plasma = hum.AddComponent<AudioSource>();
    plasma.clip = Clip("electricArc");
    plasma.loop = true;
    plasma.volume = 0.4f;
    pole.PlasmaLines = &plasma;

    GameObject& zap = Local(s, root, "StrikeSparks", {0.0f, 0.0f, 0.0f});
    auto& zp = zap.AddComponent<ParticleSystem>();
    zp.startColor = Color::From(kArcCore);
    zp.speedMin = 2.5f;
    zp.speedMax = 6.0f;
    zp.lifetime = 0.45f;
    zp.startSize = 0.2f;
    zp.gravity = -2.0f;
    zp.sorting = {kFloat, 2};
    pole.strikeSparks = &zp;
    pole.strikeFx = templates::StrikeFx();
    // The bolt leaves from the top pole's orb, the last to light.
    pole.strikeFrom = &Local(s, root, "StrikeFrom", {0.0f, SlotY(3) + kOrbUp, 0.0f});

    // Where the last countdown was: the strike is ready.
    GameObject& ready = Local(s, root, "Ready", {0.0f, SlotY(3) - kTextDown, 0.0f});
    auto& rt = AddText(ready, "ready", 0.32f, {kHud, 3}, Color::From(kPoleLit));
    rt.maxWidth = 2.0f * kColumnHalfW - 0.02f;
    rt.outline = Color::From(palette::kTextShadow);
    ready.SetActive(false);

    auto& look = root.AddComponent<PolesLook>();
    look.pole = &pole;
    look.board = &board;
    look.halos = halos;
    look.lits = lits;
    look.hint = &hint;
    look.ready = &ready;

    parts.poles = &root;
}

}  // namespace hx::screen
