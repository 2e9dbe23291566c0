#include "scene/KeyBinding.h"

#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Scene.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenRects.h"
#include "scene/SkillsWiring.h"
#include "skills/ElectricPole.h"
#include "skills/SelBlock.h"
#include "skills/SkillSet.h"
#include "tutorial/HelpBoard.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace hx {
namespace {

constexpr int kHex = 0;    // a ring round a cell
constexpr int kFrame = 1;  // a frame round a control
constexpr std::size_t kPendingKeys = 16;
constexpr std::size_t kPictures = 8;

bool Shown(const GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

// Signed distance in pixels from the outline of a flat-topped hexagon with
// its corners at ±`hw` on the x axis and its flat sides at ±`hh`.
float HexDistance(float x, float y, float hw, float hh) {
    x = std::fabs(x);
    y = std::fabs(y);
    // The slanted side runs from (hw, 0) to (hw / 2, hh).
    const float nx = hh, ny = hw * 0.5f;
    const float slant = (x * nx + y * ny - hw * hh) / std::sqrt(nx * nx + ny * ny);
    return std::max(y - hh, slant);
}

// Signed distance from the outline of a rectangle of half sizes `hw` x `hh`
// with corners rounded by `r`.
float RoundRectDistance(float x, float y, float hw, float hh, float r) {
    const float qx = std::max(std::fabs(x) - (hw - r), 0.0f);
    const float qy = std::max(std::fabs(y) - (hh - r), 0.0f);
    return std::hypot(qx, qy) - r;
}

// The ring's cross-section `t` pixels from its middle line: a light band with
// a dark edge on both sides, so that it shows on light blocks and on the dark
// sky alike; grey levels, tinted by the renderer.
void RingPixel(float t, float band, float out[4]) {
    const float half = band * 0.5f;
    const float edge = std::max(1.25f, band * 0.25f);
    const float a = std::clamp(half - t + 0.5f, 0.0f, 1.0f);
    const float v = t < half - edge ? 1.0f : 0.12f;
    out[0] = out[1] = out[2] = v;
    out[3] = a;
}

}  // namespace

void KeyBinding::Awake() {
    assert(board != nullptr && parts != nullptr &&
           "KeyBinding: the scene sets the board and the screen parts");
    Scene& s = scene();
    ring_ = &s.CreateObject("KeyRing", &gameObject());
    auto& ringSprite = ring_->AddComponent<SpriteRenderer>();
    ringSprite.sorting = {kit::kBoard, 30};
    ringSprite.color = Color::From(palette::kFocus);
    ring_->SetActive(false);
    frame_ = &s.CreateObject("KeyFrame", &gameObject());
    auto& frameSprite = frame_->AddComponent<SpriteRenderer>();
    frameSprite.sorting = {kit::kCard, 60};
    frameSprite.color = Color::From(palette::kFocus);
    frame_->SetActive(false);
}

HexBoard& KeyBinding::ShownBoard() const {
    if (parts->helpBoard != nullptr && Shown(board->gameHelpBoard)) return *parts->helpBoard;
    return *board;
}

int KeyBinding::StartCell() const {
    const HexBoard& b = ShownBoard();
    if (b.fromGrid != nullptr) return b.fromGrid->gridIdx;
    if (&b == parts->helpBoard && parts->helpBoard->FingerCell() >= 0)
        return parts->helpBoard->FingerCell();
    return (b.vNum / 2) * b.hNum + b.hNum / 2;
}

bool KeyBinding::BoardOpen() const {
    const Scene& s = scene();
    const Camera* cam = s.MainCamera();
    const HexBoard& b = ShownBoard();
    if (!s.ButtonsActive() || cam == nullptr || b.blockGrids.empty()) return false;
    // The pause panel, the dialogs and the cards lay a dim that takes every
    // tap over the whole screen.
    const int middle = (b.vNum / 2) * b.hNum + b.hNum / 2;
    const Vec2 px = cam->WorldToScreen(b.blockGrids[static_cast<std::size_t>(middle)]->Position());
    const Vec2 screen = s.ScreenSize();
    if (px.x < 0.0f || px.y < 0.0f || px.x > screen.x || px.y > screen.y) return false;
    const Button* over = s.ButtonAt(px);
    return over == nullptr || over->sorting.layer < kit::kMask;
}

GameObject* KeyBinding::Control(std::string_view name) const {
    for (const NamedControl& c : controls) {
        if (c.name != name) continue;
        for (GameObject* o : c.objects) {
            if (Shown(o)) return o;
        }
    }
    return nullptr;
}

bool KeyBinding::Pressable(std::string_view name) const {
    const GameObject* o = Control(name);
    return o != nullptr && hx::Pressable(scene(), *o);
}

int KeyBinding::FocusedCell() const {
    const HexBoard& b = ShownBoard();
    const int cells = static_cast<int>(b.blockGrids.size());
    if (!focus.shown || !focus.control.empty() || focus.cell < 0 || focus.cell >= cells) return -1;
    return Striking() || BoardOpen() ? focus.cell : -1;
}

bool KeyBinding::Striking() const {
    return striking_ && (scene().GameHoldsPointer() || scene().TapQueued());
}

bool KeyBinding::Offered(int cell) const {
    const ElectricPole* pole = SkillsOf(*board).electricPole;
    if (pole == nullptr) return false;
    for (const SelBlock* m : pole->selBlks) {
        if (m->gameObject().ActiveInHierarchy() && m->linkGrid != nullptr &&
            m->linkGrid->gridIdx == cell && m->Offers())
            return true;
    }
    return false;
}

void KeyBinding::BeginStrike() {
    GameObject* poles = Control("poles");
    Scene& s = scene();
    const Camera* cam = s.MainCamera();
    if (poles == nullptr || cam == nullptr) return;
    // The first target: the focused cell when it is one, else the first.
    const std::vector<BlockGrid*> targets = board->GetGridsExceptMaxVal();
    if (targets.empty()) return;
    int cell = targets.front()->gridIdx;
    for (const BlockGrid* g : targets) {
        if (g->gridIdx == focus.cell) cell = focus.cell;
    }
    focus.cell = cell;
    focus.control.clear();
    focus.shown = true;
    striking_ = true;
    s.QueuePointer(Scene::PointerPhase::Press, cam->WorldToScreen(poles->Position()));
    s.QueuePointer(
        Scene::PointerPhase::Move,
        cam->WorldToScreen(board->blockGrids[static_cast<std::size_t>(cell)]->Position()));
}

void KeyBinding::MoveStrike(Arrow a) {
    focus.cell = FocusStep(board->hNum, board->vNum, focus.cell, a);
    if (const Camera* cam = scene().MainCamera()) {
        const Vec3 at = board->blockGrids[static_cast<std::size_t>(focus.cell)]->Position();
        scene().QueuePointer(Scene::PointerPhase::Move, cam->WorldToScreen(at));
    }
}

void KeyBinding::EndStrike(bool strike) {
    const Camera* cam = scene().MainCamera();
    GameObject* poles = Control("poles");
    striking_ = false;
    if (cam == nullptr) return;
    // Away from every block: on the poles themselves.
    const Vec3 at = strike || poles == nullptr
                        ? board->blockGrids[static_cast<std::size_t>(focus.cell)]->Position()
                        : poles->Position();
    scene().QueuePointer(Scene::PointerPhase::Release, cam->WorldToScreen(at));
}

std::string KeyBinding::FocusedControl() const {
    if (!focus.shown || focus.control.empty() || !Pressable(focus.control)) return {};
    return focus.control;
}

void KeyBinding::TapAt(const Vec3& world) {
    if (const Camera* cam = scene().MainCamera()) scene().QueueTap(cam->WorldToScreen(world));
}

void KeyBinding::UndoByKey() {
    if (GameObject* o = Control("undo"); o != nullptr && Pressable("undo")) TapAt(o->Position());
}

void KeyBinding::Handle(Key k) {
    if (Striking()) {
        switch (k) {
            case Key::Left:
                return MoveStrike(Arrow::Left);
            case Key::Right:
                return MoveStrike(Arrow::Right);
            case Key::Up:
                return MoveStrike(Arrow::Up);
            case Key::Down:
                return MoveStrike(Arrow::Down);
            case Key::Return:
            case Key::Space:
                // Only a cell that offers its block strikes; elsewhere the
                // choice stays open.
                if (Offered(focus.cell)) EndStrike(true);
                return;
            case Key::Escape:
                return EndStrike(false);
            default:
                return;
        }
    }
    const HexBoard& b = ShownBoard();
    const int cols = b.hNum;
    const int rows = b.vNum;
    const auto pressable = [this](std::string_view name) { return Pressable(name); };
    switch (k) {
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down: {
            const Arrow a = k == Key::Left    ? Arrow::Left
                            : k == Key::Right ? Arrow::Right
                            : k == Key::Up    ? Arrow::Up
                                              : Arrow::Down;
            focus.OnArrow(a, cols, rows, StartCell(), BoardOpen());
            return;
        }
        case Key::Return:
        case Key::Space: {
            const bool controlOpen = !focus.control.empty() && Pressable(focus.control);
            switch (focus.OnEnter(cols, rows, StartCell(), BoardOpen(), controlOpen)) {
                case KeyFocus::Act::TapCell:
                    TapAt(b.blockGrids[static_cast<std::size_t>(focus.cell)]->Position());
                    return;
                case KeyFocus::Act::PressControl: {
                    const ElectricPole* pole = SkillsOf(*board).electricPole;
                    if (focus.control == "poles" && pole != nullptr && pole->isActive &&
                        board->canClick) {
                        BeginStrike();
                        return;
                    }
                    TapAt(Control(focus.control)->Position());
                    return;
                }
                case KeyFocus::Act::None:
                    return;
            }
            return;
        }
        case Key::Tab:
        case Key::BackTab:
            focus.OnTab(k == Key::BackTab, cols, rows, StartCell(), BoardOpen(), pressable);
            return;
        case Key::BackSpace:
        case Key::Undo:
            UndoByKey();
            return;
        case Key::Escape:
            // The gem dialog closes as a tap on its close control closes it
            // (HudBinding leaves the pause key alone under a dialog).
            if (GameObject* o = Control("gemsclose"); o != nullptr && Pressable("gemsclose"))
                TapAt(o->Position());
            return;
        default:
            return;
    }
}

void KeyBinding::Update(float) {
    Scene& s = scene();
    const InputState& in = s.Input();
    // The cells' numbers belong to one board: another one on screen starts
    // the focus afresh.
    const HexBoard* shownBoard = &ShownBoard();
    if (shownBoard != lastBoard_) {
        lastBoard_ = shownBoard;
        focus.cell = -1;
        if (focus.control.empty()) focus.shown = false;
    }
    if ((in.pointerDown || in.pointerUp) && !s.PointerFromQueuedTap()) focus.OnPointer();
    if (striking_ && !s.TapQueued()) {
        const ElectricPole* pole = SkillsOf(*board).electricPole;
        if (!s.GameHoldsPointer()) {
            striking_ = false;  // the player's own pointer took over
        } else if (pole == nullptr || !pole->isPress) {
            EndStrike(false);  // the choice closed (a pause, the charge taken away)
        }
    }
    if (!in.keysUp.empty() || !pending_.empty()) {
        std::vector<Key> keys;
        keys.swap(pending_);
        keys.insert(keys.end(), in.keysUp.begin(), in.keysUp.end());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The pointer's queued steps come one a frame; the keys after
            // them wait for them to land.
            if (s.TapQueued()) {
                const std::size_t keep = std::min(keys.size() - i, kPendingKeys);
                pending_.assign(keys.begin() + static_cast<std::ptrdiff_t>(i),
                                keys.begin() + static_cast<std::ptrdiff_t>(i + keep));
                break;
            }
            Handle(keys[i]);
        }
    }
    if (!pending_.empty()) s.KeepAwake();
    ShowRing();
}

SpriteRef KeyBinding::RingPicture(int kind, int w, int h, float band, float halfW, float halfH) {
    const int bandKey = static_cast<int>(std::lround(band * 4.0f));
    for (const Picture& p : pictures_) {
        if (p.kind == kind && p.w == w && p.h == h && p.band == bandKey) return p.sprite;
    }
    Sprite sp;
    sp.name = kind == kHex ? "keyring" : "keyframe";
    sp.width = w;
    sp.height = h;
    // Painted at the screen's own resolution, so that the ring stays crisp
    // and its band keeps its width in pixels however large the cell is.
    sp.pixelsPerUnit = 1.0f;
    // A square control is a round one (the icon buttons): its frame is a
    // circle; a longer one keeps its corners inside.
    const float shorter = std::min(halfW, halfH);
    const float round =
        std::fabs(halfW - halfH) < 0.15f * std::max(halfW, halfH) ? shorter : shorter * 0.45f;
    sp.painter = [w, h, kind, band, halfW, halfH, round](std::vector<std::uint8_t>& rgba) {
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float px = static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.5f;
                const float py = static_cast<float>(y) + 0.5f - static_cast<float>(h) * 0.5f;
                const float d = kind == kHex ? HexDistance(px, py, halfW, halfH)
                                             : RoundRectDistance(px, py, halfW, halfH, round);
                float c[4];
                RingPixel(std::fabs(d), band, c);
                std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(x)) *
                                        4];
                for (int k = 0; k < 4; ++k)
                    o[k] =
                        static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            }
        }
    };
    if (pictures_.size() >= kPictures) pictures_.erase(pictures_.begin());
    pictures_.push_back({kind, w, h, bandKey, MakeSprite(std::move(sp))});
    return pictures_.back().sprite;
}

void KeyBinding::ShowRing() {
    const Scene& s = scene();
    const Camera* cam = s.MainCamera();
    const int cell = FocusedCell();
    const std::string control = FocusedControl();
    GameObject* target = nullptr;
    Vec2 half;  // of what the ring goes round, in world units
    int kind = kHex;
    if (cell >= 0) {
        const BlockGrid& g = *ShownBoard().blockGrids[static_cast<std::size_t>(cell)];
        target = &g.gameObject();
        if (const auto* sr = target->GetComponent<SpriteRenderer>()) half = sr->Extents();
    } else if (!control.empty()) {
        target = Control(control);
        kind = kFrame;
        if (const auto* b = target->GetComponent<Button>()) {
            const Vec3 k = target->LossyScale();
            half = {std::fabs(b->size.x * k.x) * 0.5f, std::fabs(b->size.y * k.y) * 0.5f};
        }
    }
    GameObject* show = target == nullptr ? nullptr : (kind == kHex ? ring_ : frame_);
    for (GameObject* o : {ring_, frame_}) {
        if (o != show && o->ActiveSelf()) o->SetActive(false);
    }
    if (show == nullptr || cam == nullptr || half.x <= 0.0f || half.y <= 0.0f) {
        if (show != nullptr && show->ActiveSelf()) show->SetActive(false);
        return;
    }
    const Vec3 at = target->Position();
    const Vec2 p0 = cam->WorldToScreen(at);
    const Vec2 p1 = cam->WorldToScreen({at.x + 1.0f, at.y, at.z});
    const float ppu = std::fabs(p1.x - p0.x);  // screen pixels per world unit
    if (ppu <= 0.0f) return;
    // The band grows with what it rings but never falls below a few pixels.
    float hw = half.x * ppu;
    float hh = half.y * ppu;
    const float band = std::max(5.0f, std::min(hw, hh) * 0.12f);
    if (kind == kHex) {
        // The cell's picture leaves a thin clear margin round its hexagon;
        // the ring lies on the outline, a little outwards, over the gap.
        hw = hw * 0.98f + band * 0.3f;
        hh = hh * 0.977f + band * 0.3f;
    } else {
        hw += band * 0.5f + 3.0f;
        hh += band * 0.5f + 3.0f;
    }
    const int w = static_cast<int>(std::ceil(2.0f * hw + band + 4.0f));
    const int h = static_cast<int>(std::ceil(2.0f * hh + band + 4.0f));
    SpriteRef pic = RingPicture(kind, w, h, band, hw, hh);
    auto* sr = show->GetComponent<SpriteRenderer>();
    if (sr->sprite != pic) sr->sprite = pic;
    if (kind == kHex) {
        // Over the strike's dim while its choice is open, with the markers.
        const Sorting want = Striking() ? Sorting{kit::kHud, 20} : Sorting{kit::kBoard, 30};
        if (sr->sorting.layer != want.layer || sr->sorting.order != want.order) sr->sorting = want;
    }
    // One picture pixel to a screen pixel.
    const float k = 1.0f / ppu;
    if (show->localScale.x != k || show->localScale.y != k) show->localScale = {k, k, 1.0f};
    const Vec3 was = show->Position();
    if (was.x != at.x || was.y != at.y) show->SetPosition({at.x, at.y, was.z});
    if (!show->ActiveSelf()) show->SetActive(true);
}

namespace screen {

KeyBinding& BuildKeys(Scene& s, Board& board, ScreenParts& parts,
                      const std::vector<NamedControl>& controls) {
    GameObject& o = s.CreateObject("Keys");
    auto& keys = o.AddComponent<KeyBinding>();
    keys.board = &board;
    keys.parts = &parts;
    keys.controls = controls;
    return keys;
}

}  // namespace screen
}  // namespace hx
