// The energy gauge beside the board: a glass tube of four segments that fills
// upwards under a lightning cap, named under its foot, and pulses on every
// gain; and the two sparks of the energy run that climb both sides of the
// board.
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/GameAid.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillsWiring.h"
#include "skills/EnegyBar.h"
#include "skills/SkillSet.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx::screen {
namespace {

using namespace kit;

constexpr Color32 kEnergy{96, 226, 255, 255};     // the fill
constexpr Color32 kSpark{170, 240, 255, 255};     // the run's sparks
constexpr Color32 kTubeTint{150, 170, 232, 255};  // rim and inside of the tube
constexpr Color32 kDivider{26, 32, 62, 255};

// The gauge, in its root's space (portrait room: 0.8 wide, 8 high).
constexpr float kTubeW = 0.7f;
constexpr float kTubeH = 6.9f;
constexpr float kTubeY = -0.2f;  // the tube's centre; the cap sits on its top
constexpr float kEndGap = 0.2f;  // from a round end of the tube to the fill's end
constexpr float kFillLength = kTubeH - 2.0f * kEndGap;
constexpr float kFillWidth = 0.46f;
constexpr float kCapY = kTubeY + kTubeH * 0.5f + 0.1f;
constexpr float kLabelY = kTubeY - kTubeH * 0.5f - 0.2f;  // the name, under the tube's foot
constexpr float kPulseTime = 0.32f;
constexpr float kShineInset = 0.08f;  // the streak stops short of the fill's ends

constexpr float kPathGap = 0.08f;  // the run's path, outside the board's left edge

// Puts the run's markers along the left edge of the board's cells, in the
// cells' own space, once the board has made them; the layout then carries
// them wherever it places the board.
class RunPathMarkers : public Component {
  public:
    Board* board = nullptr;

    void Awake() override {
        assert(board != nullptr && "RunPathMarkers: the builder sets the board");
        if (board->blockGrids.empty() || board->objLeftProgress.empty()) return;
        float x0 = 0.0f, y0 = 0.0f, y1 = 0.0f;
        bool first = true;
        for (const BlockGrid* g : board->blockGrids) {
            const GameObject& o = g->gameObject();
            Vec2 half{1.0f, 0.875f};
            if (const auto* sr = o.GetComponent<SpriteRenderer>(); sr != nullptr && sr->sprite) {
                const Vec2 sz = sr->sprite->Size();
                half = {sz.x * 0.5f * std::fabs(o.localScale.x),
                        sz.y * 0.5f * std::fabs(o.localScale.y)};
            }
            const Vec3 p = o.localPosition;
            x0 = first ? p.x - half.x : std::min(x0, p.x - half.x);
            y0 = first ? p.y - half.y : std::min(y0, p.y - half.y);
            y1 = first ? p.y + half.y : std::max(y1, p.y + half.y);
            first = false;
        }
        const std::size_t n = board->objLeftProgress.size();
        for (std::size_t k = 0; k < n; ++k) {
            const float t = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
            board->objLeftProgress[k]->localPosition = {x0 - kPathGap, y0 + t * (y1 - y0), 0.0f};
        }
    }
};

// A thin light streak along the fill, a frame behind it: the fill's end is
// copied only when it moved.
class FillShine : public Component {
  public:
    const LineRenderer* fill = nullptr;
    LineRenderer* shine = nullptr;

    void Update(float) override {
        if (fill == nullptr || shine == nullptr) return;
        const Vec3 end{std::max(fill->points[1].x - 2.0f * kShineInset, 0.0f), 0.0f, 0.0f};
        if (shine->points[1].x != end.x) shine->points[1] = end;
    }
};

// The "OnAdd" pulse: the gauge swells a little and its halo flashes. Writes
// nothing between pulses, so an idle gauge costs no frame.
void PulseOnAdd(Animator& ani, GameObject& body, SpriteRenderer& glow) {
    ani.controller = [&body, &glow, t = -1.0f](Animator& a, float dt) mutable {
        if (a.ConsumeTrigger("OnAdd")) {
            t = 0.0f;
            glow.enabled = true;
        }
        if (t < 0.0f) return;
        t += dt;
        const float u = std::min(t / kPulseTime, 1.0f);
        const float bump = u >= 1.0f ? 0.0f : std::sin(3.14159265f * u);
        body.localScale = {1.0f + 0.16f * bump, 1.0f + 0.03f * bump, 1.0f};
        glow.color.a = 0.9f * bump;
        if (u >= 1.0f) {
            // Off again, so the halo neither draws nor counts as the gauge's size.
            glow.enabled = false;
            t = -1.0f;
        }
    };
}

ParticleSystem& Sparks(GameObject& o) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.startColor = Color::From(kSpark);
    ps.speedMin = 0.8f;
    ps.speedMax = 2.4f;
    ps.lifetime = 0.36f;
    ps.startSize = 0.26f;
    ps.gravity = 0.0f;
    ps.ratePerSecond = 300.0f;
    ps.sorting = {kHud, 9};
    return ps;
}

}  // namespace

void BuildEnergyGauge(Scene& s, Board& board, ScreenParts& parts,
                      std::vector<NamedControl>& /*controls*/) {
    const Art& art = GetArt();
    GameObject& root = Child(s, nullptr, "EnergyGauge", {-5.0f, 0.0f, 0.0f});
    parts.energy = &root;
    GameObject& body = Local(s, root, "Body", {0.0f, 0.0f, 0.0f});

    const int tubePxW = static_cast<int>(std::lround(kTubeW * 100.0f));
    const int tubePxH = static_cast<int>(std::lround(kTubeH * 100.0f));
    GameObject& glowObj = Local(s, body, "Glow", {0.0f, kTubeY, 0.0f});
    auto& glow = AddSprite(glowObj, art::EnergyTube(80, tubePxH + 20, art::TubePart::Glow),
                           {kHud, 0}, Color::From(kEnergy));
    glow.color.a = 0.0f;
    glow.enabled = false;
    GameObject& back = Local(s, body, "Tube", {0.0f, kTubeY, 0.0f});
    AddSprite(back, art::EnergyTube(tubePxW, tubePxH, art::TubePart::Back), {kHud, 1},
              Color::From(kTubeTint));

    // The fill runs along the line's x axis; the line is turned to point up.
    GameObject& fillObj = Local(s, body, "Fill", {0.0f, kTubeY - kTubeH * 0.5f + kEndGap, 0.0f});
    fillObj.localEuler = {0.0f, 0.0f, 90.0f};
    auto& line = fillObj.AddComponent<LineRenderer>();
    line.points[0] = line.points[1] = {0.0f, 0.0f, 0.0f};
    line.width = kFillWidth;
    line.color = Color::From(kEnergy);
    line.sorting = {kHud, 2};
    // In the fill's turned space, +y lies towards the tube's left wall.
    GameObject& shineObj = Local(s, fillObj, "Shine", {kShineInset, kFillWidth * 0.22f, 0.0f});
    auto& shine = shineObj.AddComponent<LineRenderer>();
    shine.points[0] = shine.points[1] = {0.0f, 0.0f, 0.0f};
    shine.width = kFillWidth * 0.22f;
    shine.color = {1.0f, 1.0f, 1.0f, 0.45f};
    shine.sorting = {kHud, 3};
    auto& shineSync = shineObj.AddComponent<FillShine>();
    shineSync.fill = &line;
    shineSync.shine = &shine;

    auto& bar = root.AddComponent<EnegyBar>();
    bar.board = &board;
    bar.line = &line;
    bar.segPos.clear();
    for (int k = 0; k <= bar.enegyMax; ++k) {
        bar.segPos.push_back(kFillLength * static_cast<float>(k) /
                             static_cast<float>(bar.enegyMax));
    }
    // The segments: a thin divider over the fill between two levels.
    for (int k = 1; k < bar.enegyMax; ++k) {
        const float y = kTubeY - kTubeH * 0.5f + kEndGap + bar.segPos[static_cast<std::size_t>(k)];
        GameObject& div = Local(s, body, "Segment" + std::to_string(k), {0.0f, y, 0.0f});
        div.localScale = {0.6f / 0.64f, 0.06f / 0.64f, 1.0f};
        AddSprite(div, art.white, {kHud, 4}, Color::From(kDivider));
    }
    GameObject& glass = Local(s, body, "Glass", {0.0f, kTubeY, 0.0f});
    AddSprite(glass, art::EnergyTube(tubePxW, tubePxH, art::TubePart::Glass), {kHud, 5},
              {1, 1, 1, 0.85f});

    GameObject& cap = Local(s, body, "Cap", {0.0f, kCapY, 0.0f});
    cap.localScale = {0.64f / 1.2f, 0.64f / 1.2f, 1.0f};
    AddSprite(cap, art.button, {kHud, 6}, Color::From(palette::kButton));
    GameObject& flash = Local(s, cap, "Lightning", {0.0f, 0.0f, 0.0f});
    AddSprite(flash, art::LightningIcon(80), {kHud, 7}, Color::From(kEnergy));

    GameObject& label = Local(s, root, "Label", {0.0f, kLabelY, 0.0f});
    auto& name = AddText(label, "energy", 0.26f, {kHud, 7}, Color::From(palette::kCaption));
    name.maxWidth = 0.9f;  // the room beside the board
    name.outline = Color::From(palette::kTextShadow);

    auto& ani = root.AddComponent<Animator>();
    PulseOnAdd(ani, body, glow);
    bar.ani = &ani;
    SkillsOf(board).enegyBar = &bar;

    // The run: markers up the board's left edge, bottom to top (the right
    // path mirrors them), and a spark for each side. One marker more than the
    // blocks a merge must absorb to yield energy, so that a merge falling
    // short sends the sparks as far up as it came close.
    board.objLeftProgress.clear();
    for (int k = 0; k <= board.blockDelAddEnegy; ++k) {
        board.objLeftProgress.push_back(
            &s.CreateObject("LeftProgress" + std::to_string(k), board.GridsTrans));
    }
    root.AddComponent<RunPathMarkers>().board = &board;
    board.objProgressLeftSpawner = &Child(s, nullptr, "ProgressLeftSpawner", {0.0f, 0.0f, 0.0f});
    board.objProgressRightSpawner = &Child(s, nullptr, "ProgressRightSpawner", {0.0f, 0.0f, 0.0f});
    Sparks(*board.objProgressLeftSpawner);
    Sparks(*board.objProgressRightSpawner);

    // The block-choice aid, which the developer keys B and G ask.
    GameObject& aid = s.CreateObject("GameAid", &board.gameObject());
    auto& gameAid = aid.AddComponent<GameAid>();
    gameAid.board = &board;
    board.gameAid = &gameAid;
}

}  // namespace hx::screen
