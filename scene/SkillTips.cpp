/*
 * Shows a small card that explains a skill, either when the skill first comes into play or when
 * the player presses it. Each frame Update looks at the presses, then at first uses, then takes
 * one waiting tip if no card is up, and lastly animates the card. Show and Hide are the two ends
 * of a tip's life, and the times `shownAt_` and `fadeAt_` drive everything between them, with a
 * negative `fadeAt_` meaning that no fade has begun. Which tips have had their first use is loaded
 * in Awake and saved whenever a new one is marked.
 */
#include "scene/SkillTips.h"

#include "board/Board.h"
#include "persist/SaveData.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/ScreenRects.h"
#include "scene/SkillsWiring.h"
#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/SkillSet.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hx {
namespace {

// Listed in the order of the Tip values, because `seen_` is indexed by the tip in FirstUse and by
// the place in this list in Load and Save. A renamed key is not found in an existing save, so its
// tip would show again.
constexpr const char* kKeys[SkillTips::kTips] = {"energy", "poles", "removal", "badge", "undo"};
constexpr float kTextHeight = 0.34f;
constexpr float kCardHeight = 0.7f;
constexpr float kGap = 0.2f;          // between the tip and its skill, and the view's edge
constexpr float kFadeIn = 0.15f;      // seconds
constexpr float kFadeOut = 0.25f;     // seconds
constexpr float kStillReach = 24.0f;  // pixels a held finger may wander
// Show and Hide cancel the timer by this name, so one pending wake belongs to the current tip
// alone.
constexpr const char* kWake = "TipEnds";

constexpr Color32 kTipPanel{22, 28, 62, 240};

bool Shown(const GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

// A rectangle in world units: its left, bottom, right and top.
struct Box {
    float x0, y0, x1, y1;
};

}  // namespace

// Must run after the builder has set the fields, which it does only once the component has been
// added.
void SkillTips::Awake() {
    assert(board != nullptr && skills != nullptr && card != nullptr && panel != nullptr &&
           text != nullptr && "SkillTips: the builder sets the board, the skills and the card");
    card->SetActive(false);
    Load();
}

std::string SkillTips::TextOf(Tip tip) const {
    switch (tip) {
        case Tip::Energy:
            return "Chains and big merges fill it; full, it clears blocks";
        case Tip::Poles:
            // The line is chosen when the tip is shown; poles that become ready while the card
            // stands do not change it.
            if (skills->electricPole != nullptr && skills->electricPole->isActive)
                return "Ready: drag from the poles onto a block to strike it";
            return "The poles light with time; all four strike a block";
        case Tip::Removal:
            return "Clears a few small blocks; uses come back with time";
        case Tip::Badge: {
            const int points =
                skills->clsBadgeExchg != nullptr ? skills->clsBadgeExchg->lvlScore : 0;
            return "Each " + std::to_string(points) + " points light one point of a star";
        }
        case Tip::Undo:
            return "Takes back your last turn; the records stay";
    }
    return {};
}

// A tip that is fading out already counts as gone, though its card is still visible.
std::optional<SkillTips::Tip> SkillTips::Showing() const {
    if (!showing_ || fadeAt_ >= 0.0) return std::nullopt;
    return showing_;
}

// Besides a running game this asks that the pause button is showing and that no panel, guided game
// or skill dialog is up.
bool SkillTips::InPlay() const {
    const Board& b = *board;
    return b.isGameing && !b.bIsNewPlayerHelpUIShow && !b.gamePauseImm && Shown(b.btnPause) &&
           !Shown(b.btnResume) && !Shown(b.SelBoard) && !Shown(b.gameHelpBoard) &&
           !skills->ModalShown();
}

void SkillTips::Update(float) {
    const bool releasing = scene().Input().pointerUp;
    if (!InPlay()) {
        if (showing_) Hide();
        pressed_ = nullptr;
        // Kept until the finger lifts, so that a long press which showed a tip is still known as
        // one if play stops under it.
        if (releasing) tookPress_ = false;
        // What changes meanwhile (a new game, a restored one) is no gain in play.
        lastEnergy_ = lastLevel_ = -1;
        return;
    }
    // Presses come first, so a tip the player asked for takes the card and the waiting ones stay
    // in the queue until it has gone.
    WatchPresses();
    WatchFirstTimes();
    if (!showing_ && !waiting_.empty()) {
        const Tip next = waiting_.front();
        waiting_.pop_front();
        Show(next);
    }
    Animate();
}

// The first time each skill comes into play (energy or a level gained in
// play, the poles seen ready); remembered at once.
void SkillTips::WatchFirstTimes() {
    const int energy = skills->enegyBar != nullptr ? skills->enegyBar->enegyNum : 0;
    const int level = skills->clsBadgeExchg != nullptr ? skills->clsBadgeExchg->curLvl : 0;
    // With readings of 3 and then 5 after a break, the 3 is only stored, since the last value was
    // -1, and the 5 counts as a gain.
    const bool gained = lastEnergy_ >= 0 && energy > lastEnergy_;
    const bool risen = lastLevel_ >= 0 && level > lastLevel_;
    lastEnergy_ = energy;
    lastLevel_ = level;
    if (gained) FirstUse(Tip::Energy);
    if (skills->electricPole != nullptr && skills->electricPole->isActive) FirstUse(Tip::Poles);
    if (risen) FirstUse(Tip::Badge);
}

void SkillTips::FirstUse(Tip tip) {
    bool& seen = seen_[static_cast<std::size_t>(tip)];
    if (seen) return;
    // Marked when queued, not when shown: ready poles call this each frame, and the mark keeps the
    // tip from being queued again.
    seen = true;
    Save();
    waiting_.push_back(tip);
}

void SkillTips::WatchPresses() {
    const InputState& in = scene().Input();
    const double now = scene().Time();
    if (in.pointerDown) {
        // Any press sends the tip away; one on a skill may ask for its own.
        if (showing_ && fadeAt_ < 0.0) fadeAt_ = now;
        pressed_ = TargetUnder(in.pointer);
        pressedAt_ = now;
        pressedWhere_ = in.pointer;
        tookPress_ = false;
    }
    const bool still =
        pressed_ != nullptr &&
        std::hypot(in.pointer.x - pressedWhere_.x, in.pointer.y - pressedWhere_.y) <= kStillReach;
    // Wandering too far drops the press for good; coming back does not revive it. A finger 20
    // pixels across and 15 up has gone 25, just over the reach of 24.
    if (pressed_ != nullptr && !still) pressed_ = nullptr;
    if (pressed_ != nullptr && in.pointerHeld && !tookPress_) {
        if (now - pressedAt_ >= kHold) {
            Show(pressed_->tip);
            // Stops the hold from showing the tip anew each frame, and the release below from
            // counting as a tap.
            tookPress_ = true;
        } else {
            scene().KeepAwake();  // a held finger sends no events: look again next frame
        }
    }
    if (in.pointerUp) {
        // A skill without `onTap` shows its tip only on a long press.
        if (pressed_ != nullptr && !tookPress_ && pressed_->onTap) Show(pressed_->tip);
        pressed_ = nullptr;
        tookPress_ = false;
    }
}

// The first match in `targets` wins where two overlap. The result points into that vector and is
// kept in `pressed_`, so the vector must not change while a finger is down.
const SkillTips::Target* SkillTips::TargetUnder(Vec2 pointer) const {
    const Scene& s = scene();
    const float top = s.ScreenSize().y - pointer.y;  // the rectangles count from the top
    for (const Target& t : targets) {
        // Ready poles take the press for the strike.
        if (t.tip == Tip::Poles && skills->electricPole != nullptr &&
            skills->electricPole->isActive)
            continue;
        for (const GameObject* o : t.objects) {
            if (o == nullptr) continue;
            const auto r = RectOnScreen(s, *o);
            if (r && pointer.x >= r->x && pointer.x <= r->x + r->w && top >= r->y &&
                top <= r->y + r->h)
                return &t;
        }
    }
    return nullptr;
}

void SkillTips::Show(Tip tip) {
    auto it = std::find_if(targets.begin(), targets.end(),
                           [tip](const Target& t) { return t.tip == tip; });
    if (it == targets.end()) return;
    // Showing the tip answers a waiting request for it too, so it does not come up a second time.
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), tip), waiting_.end());
    showing_ = tip;
    shownAt_ = scene().Time();
    fadeAt_ = -1.0;
    text->text = TextOf(tip);
    card->SetActive(true);
    // Place sizes the card from the text, so the text has to be set before it.
    Place(*it);
    Animate();
    // The tip then stands still; this wakes the game when it is due to go.
    scene().Timers().Cancel(gameObject().Id(), kWake);
    // Due at the same age at which Animate starts the fade; from there Animate asks for each
    // further frame itself.
    scene().Timers().Invoke(gameObject().Id(), kWake, kFadeIn + kShowFor,
                            [this] { scene().KeepAwake(); });
}

// Beside its skill, towards the middle of the view: above or below a skill
// at the foot or the head, to the side of a tall one; wholly in the view.
void SkillTips::Place(const Target& target) {
    const Scene& s = scene();
    const Camera* cam = s.MainCamera();
    if (cam == nullptr) return;
    std::optional<Box> skill;
    const float screenH = s.ScreenSize().y;
    for (const GameObject* o : target.objects) {
        if (o == nullptr) continue;
        const auto r = RectOnScreen(s, *o);
        if (!r) continue;
        // The rectangle counts from the top and the camera from the bottom: on a screen 1000 high,
        // y = 100 and h = 50 give a bottom edge at 850 and a top edge at 900.
        const Vec3 a = cam->ScreenToWorld({r->x, screenH - r->y - r->h});
        const Vec3 b = cam->ScreenToWorld({r->x + r->w, screenH - r->y});
        if (!skill) {
            skill = Box{a.x, a.y, b.x, b.y};
        } else {
            skill = Box{std::min(skill->x0, a.x), std::min(skill->y0, a.y),
                        std::max(skill->x1, b.x), std::max(skill->y1, b.y)};
        }
    }
    const Vec3 mid = cam->gameObject().Position();
    const float halfW = cam->VisibleWidth() * 0.5f, halfH = cam->VisibleHeight() * 0.5f;
    // A gauge 0.8 wide and 8 high is tall (8 > 1.6), a button of 2.4 by 1.2 is not (1.2 < 4.8).
    const bool tall = skill && skill->y1 - skill->y0 > 2.0f * (skill->x1 - skill->x0);
    const bool left = skill && (skill->x0 + skill->x1) * 0.5f < mid.x;
    // Beside a tall skill the tip has the rest of the view's width; a longer
    // line is drawn smaller.
    float room = 2.0f * (halfW - kGap);
    if (tall) {
        // From the skill's inner edge to the far edge of the view, less a gap at both ends. With
        // the view's middle at 0, a half width of 5 and the skill's right edge at -4, that is 4.8
        // - (-3.8) = 8.6.
        room = left ? mid.x + halfW - kGap - (skill->x1 + kGap)
                    : skill->x0 - kGap - (mid.x - halfW + kGap);
    }
    // A line of 10 em is 3.4 wide and gets a card of 4.1, with 3.6 of it open to the text. That is
    // a little more than the estimate, so a line that fits is not shrunk.
    const float w = std::max(1.0f, std::min(TextWidthPerEm(text->text) * kTextHeight + 0.7f, room));
    text->height = kTextHeight;
    text->maxWidth = w - 0.5f;
    panel->size = {w, kCardHeight};
    // If no part of the skill could be measured, the card stays in the middle of the view.
    float x = mid.x, y = mid.y;
    if (skill) {
        const float cx = (skill->x0 + skill->x1) * 0.5f, cy = (skill->y0 + skill->y1) * 0.5f;
        if (tall) {
            x = left ? skill->x1 + kGap + w * 0.5f : skill->x0 - kGap - w * 0.5f;
            y = cy;
        } else {
            x = cx;
            y = cy < mid.y ? skill->y1 + kGap + kCardHeight * 0.5f
                           : skill->y0 - kGap - kCardHeight * 0.5f;
        }
    }
    // std::clamp needs its lower bound to be no higher than its upper one, so the view must be at
    // least w + 0.4 wide and, in the next step, 1.1 high.
    x = std::clamp(x, mid.x - halfW + kGap + w * 0.5f, mid.x + halfW - kGap - w * 0.5f);
    y = std::clamp(y, mid.y - halfH + kGap + kCardHeight * 0.5f,
                   mid.y + halfH - kGap - kCardHeight * 0.5f);
    card->SetPosition({x, y, card->Position().z});
}

void SkillTips::Animate() {
    if (!showing_) return;
    const double now = scene().Time();
    const float age = static_cast<float>(now - shownAt_);
    if (fadeAt_ < 0.0 && age >= kFadeIn + kShowFor) fadeAt_ = now;
    float alpha = std::min(age / kFadeIn, 1.0f);
    if (fadeAt_ >= 0.0) {
        // The lower of the two values wins, so a tip sent away while still fading in does not jump
        // to full strength. Halfway through the fade, at 0.125 seconds, the limit is 0.5.
        alpha = std::min(alpha, 1.0f - static_cast<float>(now - fadeAt_) / kFadeOut);
        if (alpha <= 0.0f) {
            Hide();
            return;
        }
    }
    // While the tip stands still no frame is asked for here; the timer set in Show brings the next
    // one.
    const bool moving = age < kFadeIn || fadeAt_ >= 0.0;
    const float k = 0.94f + 0.06f * std::min(age / kFadeIn, 1.0f);
    const Vec3 scale{k, k, 1.0f};
    if (!(card->localScale == scale)) card->localScale = scale;
    const Color ink{1.0f, 1.0f, 1.0f, alpha};
    if (!(text->color == ink)) text->color = ink;
    Color face = Color::From(kTipPanel);
    // Multiplied, not replaced, so the panel keeps its own slight transparency when the tip is
    // fully in.
    face.a *= alpha;
    if (!(panel->color == face)) panel->color = face;
    if (moving) scene().KeepAwake();
}

// The waiting tips are left in the queue, so those not yet shown follow later, also after play was
// interrupted.
void SkillTips::Hide() {
    showing_.reset();
    fadeAt_ = -1.0;
    card->SetActive(false);
    scene().Timers().Cancel(gameObject().Id(), kWake);
}

void SkillTips::Load() {
    seen_.fill(false);
    const std::string path = Storage::PrivatePath() + "/" + kFileName;
    LoadStatus status = LoadStatus::Ok;
    const auto store = SaveData::Load(path, &status);
    if (!store) return;  // none yet, or unreadable (logged): every tip is still to come
    for (int k = 0; k < kTips; ++k) {
        bool seen = false;
        // A key that is missing from the store leaves its tip unseen.
        if (store->TryGetValue(kKeys[k], seen)) seen_[static_cast<std::size_t>(k)] = seen;
    }
}

void SkillTips::Save() const {
    if (board->bIsNewPlayerHelpUIShow) return;
    SaveData s;
    // The store is built afresh, so all the flags are written each time; setting only the new one
    // would lose the others.
    for (int k = 0; k < kTips; ++k) s.Set(kKeys[k], seen_[static_cast<std::size_t>(k)]);
    if (!Storage::EnsureFolder(Storage::PrivatePath())) return;
    if (!s.Save(Storage::PrivatePath() + "/" + kFileName))
        Log::Warning("the tips that have shown could not be kept; they may show again");
}

namespace screen {

SkillTips& BuildSkillTips(Scene& s, Board& board, ScreenParts& parts) {
    GameObject& root = s.CreateObject("SkillTips");
    auto& tips = root.AddComponent<SkillTips>();
    tips.board = &board;
    tips.skills = &SkillsOf(board);
    using Tip = SkillTips::Tip;
    // The objects are taken from `parts` now, so the skills and the undo button must have been
    // built before. The last value of an entry is `onTap`: off for the removal and undo buttons,
    // whose tap is an action of its own.
    tips.targets = {
        {Tip::Energy, {parts.energy}, true},    {Tip::Poles, {parts.poles}, true},
        {Tip::Removal, {parts.removal}, false}, {Tip::Badge, {parts.badge}, true},
        {Tip::Undo, {parts.undo}, false},
    };
    GameObject& card = s.CreateObject("SkillTip");
    // Made once and shared by later calls; Place changes the image's size, not this sprite.
    static const SpriteRef pill = art::Panel(900, 84, 40);
    tips.panel = &kit::AddImage(card, pill, {4.0f, kCardHeight}, {kit::kFloat, 40}, kTipPanel);
    GameObject& line = kit::Local(s, card, "Text", {0.0f, 0.0f, 0.0f});
    tips.text = &kit::AddText(line, "", kTextHeight, {kit::kFloat, 41});
    tips.card = &card;
    parts.tips = &tips;
    return tips;
}

}  // namespace screen
}  // namespace hx
