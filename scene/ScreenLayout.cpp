#include "scene/ScreenLayout.h"

#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/Tweens.h"
#include "scene/ScreenRects.h"
#include "scene/StatsScreen.h"
#include "scene/UiUnits.h"
#include "tutorial/HelpBoard.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hx {
namespace {

constexpr float kMargin = 0.35f;       // from the screen's edges
constexpr float kPreviewHalf = 0.75f;  // half the height of the preview row with its tray
constexpr float kLandscapeHalfH = 9.75f;
constexpr float kLandscapeMargin = 0.7f;  // above the preview row and below the board
constexpr float kPhoneShape = 1.95f;      // a long side this many times the short one
constexpr float kSideColumn = 5.4f;  // the least room beside the board for the header in landscape
constexpr float kSideRoom = 1.15f;   // beside the board, for the energy gauge and the poles
constexpr float kRemovalHalfW = 1.2f;  // half the removal buttons' width at scale 1
constexpr float kFootInset = 1.55f;    // the foot's badge and removal button from the side edges
constexpr float kFootAir = 0.4f;       // between them and the swap caption
// An upright screen's foot: the row of the badge and the removal button, the
// lowest row (gems, help, version) and the room both take under the board.
constexpr float kFootY = 1.85f;
constexpr float kLowestY = 0.55f;
constexpr float kFootRoom = 2.6f;
// The round buttons at the top at their built size (the button's 1.2 at 0.92).
constexpr float kIconSide = 1.104f;
constexpr float kHelpSide = 1.056f;  // the help button's (at 0.88)
// A screen whose safe area is at least this many CSS pixels each way is a
// phone's or larger: its controls keep their least touch size.
constexpr float kPhoneShortCss = 300.0f;
constexpr float kPhoneLongCss = 440.0f;
constexpr float kPlayHalfH = 0.75f;   // half the guided game's Play control's height
constexpr float kMaskSprite = 0.64f;  // the masks' picture, world units at scale 1

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
    float Cx() const { return (x0 + x1) * 0.5f; }
    float Cy() const { return (y0 + y1) * 0.5f; }
};

// The cells' extent in their root's own space.
Box BoardBox(const std::vector<BlockGrid*>& grids) {
    Box box;
    bool first = true;
    for (const BlockGrid* g : grids) {
        const GameObject& o = g->gameObject();
        float hx = 1.0f;
        float hy = 0.875f;
        if (const auto* sr = o.GetComponent<SpriteRenderer>(); sr != nullptr && sr->sprite) {
            Vec2 sz = sr->sprite->Size();
            hx = sz.x * 0.5f * std::fabs(o.localScale.x);
            hy = sz.y * 0.5f * std::fabs(o.localScale.y);
        }
        const Vec3 p = o.localPosition;
        if (first) {
            box = {p.x - hx, p.y - hy, p.x + hx, p.y + hy};
            first = false;
        } else {
            box.x0 = std::min(box.x0, p.x - hx);
            box.y0 = std::min(box.y0, p.y - hy);
            box.x1 = std::max(box.x1, p.x + hx);
            box.y1 = std::max(box.y1, p.y + hy);
        }
    }
    return box;
}

void Align(GameObject* o, TextAlign a, float maxWidth) {
    if (o == nullptr) return;
    if (auto* t = o->GetComponent<TextRenderer>()) {
        t->align = a;
        t->maxWidth = maxWidth;
    }
}

bool Shown(const GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

}  // namespace

Scene::Insets ScreenLayout::FixedInsets(Vec2 px) {
    // Where the platform reports nothing, a phone-shaped screen keeps clear
    // of where a notch and a home bar sit on most phones.
    Scene::Insets in;
    if (px.y >= kPhoneShape * px.x) {
        in.top = 0.11f * px.x;
        in.bottom = 0.07f * px.x;
    } else if (px.x >= kPhoneShape * px.y) {
        in.left = in.right = 0.11f * px.y;
        in.bottom = 0.05f * px.y;
    }
    return in;
}

float ScreenLayout::FullHalfW() const {
    return scene().ScreenSize().x * 0.5f / ppu_;
}

void ScreenLayout::Put(GameObject* o, float x, float y) const {
    if (o != nullptr) o->SetPosition({origin_.x + x, origin_.y + y, o->Position().z});
}

void ScreenLayout::Awake() {
    assert(board != nullptr && buffer != nullptr && camera != nullptr &&
           "ScreenLayout: the scene sets the board, the preview row and the camera");
    scene().SetScreenListener([this] { Apply(); });
    Apply();
}

void ScreenLayout::OnDestroy() {
    scene().SetScreenListener(nullptr);
}

void ScreenLayout::Apply() {
    const Vec2 px = scene().ScreenSize();
    if (px.x <= 0.0f || px.y <= 0.0f || board->GridsTrans == nullptr) return;
    // Everything is laid out in the safe part of the screen; the camera shows
    // the whole screen around it (the sky reaches under a notch).
    const Scene::Insets in = scene().SafeInsets().value_or(FixedInsets(px));
    const float safeW = std::max(px.x - in.left - in.right, 1.0f);
    const float safeH = std::max(px.y - in.top - in.bottom, 1.0f);
    safe_ = {in.left, in.top, safeW, safeH};
    const float aspect = safeH / safeW;  // height over width
    const Box cells = BoardBox(board->blockGrids);
    const float bw = std::max(cells.W(), 0.1f);
    const float bh = std::max(cells.H(), 0.1f);

    // How much of the world the safe part shows.
    const float landscapeHalfW = kLandscapeHalfH / aspect;
    landscape_ = safeW >= safeH && landscapeHalfW * 2.0f >= std::min(bw, 9.0f) + 2.0f * kSideColumn;
    float halfH =
        landscape_ ? kLandscapeHalfH : std::max(kDesignWidth * aspect, kDesignHeight) * 0.5f;
    const float halfW = halfH / aspect;
    ppu_ = safeH / (2.0f * halfH);
    // A finger's controls keep 44 CSS pixels on a phone-sized screen or larger.
    const float ratio = std::max(scene().PixelRatio(), 0.01f);
    const bool phoneOrLarger = std::min(safeW, safeH) / ratio >= kPhoneShortCss &&
                               std::max(safeW, safeH) / ratio >= kPhoneLongCss;
    touch_ = phoneOrLarger ? kLeastTouchCss * ratio / ppu_ : 0.0f;
    rooms_ = RoomsFor(touch_);
    if (camera != nullptr) camera->orthographicSize = px.y / (2.0f * ppu_);
    // The safe part's middle, from the camera's.
    origin_ = {(in.left - in.right) * 0.5f / ppu_, (in.bottom - in.top) * 0.5f / ppu_};

    // The header, the preview row and the room left for the board.
    const float top = halfH;
    float previewY = 0.0f;
    Box room;
    if (landscape_) {
        // The preview row and the board between even margins at the top and
        // the bottom.
        previewY = top - kLandscapeMargin - kPreviewHalf;
        room = {-halfW + kSideColumn + rooms_.side, -halfH + kLandscapeMargin,
                halfW - kSideColumn - rooms_.side, previewY - kPreviewHalf - 0.3f};
    } else {
        const float headerY = top - 1.3f;
        previewY = headerY - 1.95f;
        room = {-halfW + rooms_.side, -halfH + rooms_.foot, halfW - rooms_.side,
                previewY - kPreviewHalf - 0.3f};
    }
    boardScale_ = std::min({1.0f, room.H() / bh, room.W() / bw});
    const float s = boardScale_;
    GameObject* root = board->GridsTrans;
    root->localScale = {s, s, 1.0f};
    const float boardCx = landscape_ ? 0.0f : room.Cx();
    // Keep the board close under the preview row when there is room to spare.
    const float boardCy = std::min(room.Cy(), room.y1 - bh * s * 0.5f);
    root->SetPosition({origin_.x + boardCx - cells.Cx() * s, origin_.y + boardCy - cells.Cy() * s,
                       root->Position().z});
    const float boardLeft = boardCx - bw * s * 0.5f;
    const float boardRight = boardCx + bw * s * 0.5f;

    Put(parts.buffer, boardCx, previewY);
    Put(parts.tray, boardCx, previewY);
    if (buffer != nullptr) buffer->LayoutSlots();

    if (landscape_) {
        PlaceHeaderLandscape(top, -halfH, halfW, boardLeft, boardRight);
    } else {
        PlaceHeaderPortrait(top, halfW);
    }

    // The game-over card in the middle of the view, as large as it lets it.
    if (parts.overHolder != nullptr) {
        const float c =
            std::min({1.4f, 0.84f * 2.0f * halfW / ui::kCardW, 0.7f * 2.0f * halfH / ui::kCardH});
        // Away, it waits beyond the screen's right edge (past the safe area).
        const float k = (FullHalfW() - origin_.x + 0.5f * ui::kCardW * c + 0.3f) / (8.35f - 3.23f);
        parts.overHolder->localScale = {k, k, 1.0f};
        parts.overHolder->SetPosition({origin_.x - 3.23f * k, origin_.y, 0.0f});
        if (parts.overBody != nullptr) parts.overBody->localScale = {c / k, c / k, 1.0f};
    }
    if (parts.overMask != nullptr) {
        parts.overMask->SetPosition({0.0f, 0.0f, 0.0f});
        parts.overMask->localScale = {(2.0f * halfW + 8.0f) / 0.64f, (2.0f * halfH + 8.0f) / 0.64f,
                                      1.0f};
    }
    PlacePanels(halfW, halfH);
    PlaceSkills(halfW, halfH, boardLeft, boardRight, boardCy);
    PlaceTutorial(halfW, halfH);
    // The help button: in an upright view in the middle of the lowest row,
    // between the gems and the version; beside a landscape board next to the
    // pause button.
    helpOnScreen_ = landscape_ ? Vec2{halfW - rooms_.inset - rooms_.gap, halfH - rooms_.inset}
                               : Vec2{0.0f, -halfH + rooms_.lowestY};
    if (parts.help != nullptr) {
        for (GameObject* c : parts.help->Children()) {
            if (c->GetComponent<Button>() != nullptr)
                Grow(c, std::max(kHelpSide, touch_) / kHelpSide);
        }
    }
    FollowCamera();
    ReachAll();
}

ScreenLayout::Rooms ScreenLayout::RoomsFor(float touch) const {
    Rooms r;
    r.side = std::max(kSideRoom, touch + 0.1f);
    r.lowestY = std::max(kLowestY, 0.5f * touch + 0.1f);
    r.footY = touch > 0.0f ? std::max(kFootY, r.lowestY + touch + 0.1f) : kFootY;
    r.foot = std::max(kFootRoom, r.footY + std::max(0.6f, 0.5f * touch) + 0.15f);
    r.icon = std::max(kIconSide, touch);
    r.inset = std::max(0.9f, 0.5f * r.icon + 0.3f);
    r.gap = std::max(1.4f, r.icon + 0.25f);
    return r;
}

void ScreenLayout::ReachAll() {
    for (const NamedControl& c : controls) {
        for (GameObject* o : c.objects) {
            Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
            if (b == nullptr || !o->ActiveInHierarchy()) continue;
            auto it = std::find_if(builtHits_.begin(), builtHits_.end(),
                                   [b](const auto& e) { return e.first == b; });
            if (it == builtHits_.end()) {
                builtHits_.emplace_back(b, b->size);
                it = std::prev(builtHits_.end());
            }
            // The area follows the control's scale as drawn at rest; one that
            // pops or slides in now is sized once it stands still.
            bool moving = false;
            for (const GameObject* a = o; a != nullptr && !moving; a = a->Parent())
                moving = scene().Tweens().IsTweening(a->Id());
            if (moving) continue;
            const Vec3 k = o->LossyScale();
            const float kx = std::fabs(k.x), ky = std::fabs(k.y);
            if (kx < 1e-3f || ky < 1e-3f) continue;
            const Vec2 want{std::max(it->second.x, touch_ / kx),
                            std::max(it->second.y, touch_ / ky)};
            if (b->size.x != want.x || b->size.y != want.y) b->size = want;
        }
    }
}

void ScreenLayout::Update(float) {
    if (parts.helpBoard != nullptr && parts.helpBoard->blockGrids.size() != helpCellsPlaced_)
        Apply();
    FollowCamera();
    ReachAll();
}

void ScreenLayout::FollowCamera() {
    if (parts.help == nullptr || camera == nullptr) return;
    const Vec3 c = camera->gameObject().Position();
    const Vec3 p = parts.help->Position();
    const float x = c.x + origin_.x + helpOnScreen_.x;
    const float y = c.y + origin_.y + helpOnScreen_.y;
    if (p.x != x || p.y != y) parts.help->SetPosition({x, y, p.z});
}

void ScreenLayout::PlaceTutorial(float halfW, float halfH) {
    HelpBoard* help = parts.helpBoard;
    if (help == nullptr || help->GridsTrans == nullptr || parts.helpRoot == nullptr) return;
    helpCellsPlaced_ = help->blockGrids.size();
    GameObject* root = help->GridsTrans;
    if (help->blockGrids.empty()) {
        // The cells are made from where their root stands: leave it unscaled
        // on the view's middle line until they are there.
        root->localScale = Vec3::One();
        root->localPosition = {0.0f, 0.0f, root->localPosition.z};
        return;
    }
    // The camera's view of the guided game is centred on its root. Where it
    // meets the board's own view (an upright screen shows more than the 22
    // between the two), its top belongs to the board's foot.
    const float cy = parts.helpRoot->Position().y;
    const float bottom = cy - halfH;
    const float top = std::min(cy + halfH, -halfH) - (landscape_ ? kMargin : 0.25f);
    // Wider screens read a larger line.
    const float textH = landscape_ ? 0.85f : std::clamp(halfW * 0.09f, 0.5f, 0.65f);
    const float textY = top - textH * 0.6f;
    const float previewY = textY - textH * 0.6f - 0.15f - kPreviewHalf;
    Box room;
    if (landscape_) {
        room = {-halfW + kSideColumn, bottom + kMargin, halfW - kSideColumn,
                previewY - kPreviewHalf - 0.3f};
    } else {
        room = {-halfW + kMargin, bottom + rooms_.foot, halfW - kMargin,
                previewY - kPreviewHalf - 0.3f};
    }
    const Box cells = BoardBox(help->blockGrids);
    const float bw = std::max(cells.W(), 0.1f);
    const float bh = std::max(cells.H(), 0.1f);
    const float s = std::min({1.0f, room.H() / bh, room.W() / bw});
    root->localScale = {s, s, 1.0f};
    const float boardCy = std::min(room.Cy(), room.y1 - bh * s * 0.5f);
    root->SetPosition(
        {origin_.x - cells.Cx() * s, origin_.y + boardCy - cells.Cy() * s, root->Position().z});
    const float boardRight = bw * s * 0.5f;
    if (parts.helpFinger != nullptr) parts.helpFinger->localScale = {s, s, 1.0f};
    // The finger points at its cell where the cell stands now.
    if (help->FingerCell() >= 0) help->ShowHelpFinger(help->FingerCell());

    Put(parts.helpBuffer, 0.0f, previewY);
    Put(parts.helpTray, 0.0f, previewY);
    if (parts.helpBuffer != nullptr) {
        if (auto* b = parts.helpBuffer->GetComponent<BlockBuffer>()) b->LayoutSlots();
    }

    // The instruction line keeps clear of the help button beside it in landscape.
    Put(parts.helpTextTop, 0.0f, textY);
    Put(parts.helpTextEnd, 0.0f, boardCy + kPlayHalfH + 0.9f);
    if (parts.helpText != nullptr) {
        if (auto* t = parts.helpText->GetComponent<TextRenderer>()) {
            t->height = textH;
            t->maxWidth = landscape_ ? 2.0f * (halfW - 3.1f) : 2.0f * halfW - 0.8f;
        }
        const GameObject* at = Shown(parts.helpMask) ? parts.helpTextEnd : parts.helpTextTop;
        if (at != nullptr) Put(parts.helpText, 0.0f, at->Position().y);
    }

    // The removal button where the board's own stands, the hand pointing at
    // it from its left.
    const float grow = landscape_ ? 1.4f : 1.0f;
    Grow(parts.helpRemoval, grow);
    const float removalX = landscape_ ? (boardRight + halfW) * 0.5f : halfW - kFootInset;
    const float removalY = landscape_ ? bottom + 3.2f : bottom + rooms_.footY;
    Put(parts.helpRemoval, removalX, removalY);
    Put(parts.helpHand, removalX - kRemovalHalfW * grow - 0.05f, removalY);

    // The curtain: from the guided game's top to the view's top edge, when
    // the board's own view reaches down into this one.
    if (GameObject* c = parts.helpCurtain) {
        const float fullHalfH = camera != nullptr ? camera->orthographicSize : halfH;
        const float y0 = -fullHalfH - 0.25f;
        const float y1 = cy + fullHalfH + 0.5f;
        c->SetActive(y1 > y0);
        c->SetPosition({0.0f, (y0 + y1) * 0.5f, c->Position().z});
        const auto* sr = c->GetComponent<SpriteRenderer>();
        const float side = sr != nullptr && sr->sprite ? sr->sprite->Size().x : 1.0f;
        c->localScale = {(2.0f * halfW + 8.0f) / side, std::max(y1 - y0, 0.01f) / side, 1.0f};
    }
    if (parts.helpMask != nullptr) {
        parts.helpMask->SetPosition({origin_.x, cy + origin_.y, parts.helpMask->Position().z});
        const Vec3 k = {(2.0f * halfW + 8.0f) / kMaskSprite, (2.0f * halfH + 8.0f) / kMaskSprite,
                        1.0f};
        parts.helpMask->localScale = k;
        // The Play control stands on the mask at its own size (larger beside
        // a landscape board, like the removal button).
        if (parts.helpPlay != nullptr) parts.helpPlay->localScale = {grow / k.x, grow / k.y, 1.0f};
    }
    Put(parts.helpPlay, 0.0f, boardCy);
}

void ScreenLayout::ShowEnergyLabelWhereItReads() {
    GameObject* label = parts.energy != nullptr ? parts.energy->FindChild("Label") : nullptr;
    const TextRenderer* t = label != nullptr ? label->GetComponent<TextRenderer>() : nullptr;
    if (t == nullptr) return;
    // The caption has the width of the gauge's column alone; where that makes
    // its letters smaller than a readable text may be (short, wide screens),
    // it is left out and the gauge's tip names it.
    const float natural = TextWidthPerEm(t->text) * t->height;
    const float fit = t->maxWidth > 0.0f && natural > t->maxWidth ? t->maxWidth / natural : 1.0f;
    const float px = t->height * fit * std::fabs(parts.energy->LossyScale().y) * ppu_;
    label->SetActive(!Accepted() || px >= kLeastTextPixels);
}

void ScreenLayout::PlaceSkills(float halfW, float halfH, float boardLeft, float boardRight,
                               float boardCy) {
    Put(parts.energy, boardLeft - rooms_.side * 0.5f, boardCy);
    ShowEnergyLabelWhereItReads();
    Put(parts.poles, boardRight + rooms_.side * 0.5f, boardCy);
    float removalX = 0.0f, removalY = 0.0f;
    // The column beside a landscape board has room to show them larger.
    Grow(parts.badge, landscape_ ? 1.4f : 1.0f);
    Grow(parts.gems, landscape_ ? 1.4f : 1.0f);
    if (landscape_) {
        const float cx = (-halfW + boardLeft) * 0.5f;
        const float rx = (boardRight + halfW) * 0.5f;
        Put(parts.badge, cx, -1.2f);
        Put(parts.gems, cx, -halfH + std::max(0.8f, 0.5f * touch_ + 0.1f));
        removalX = rx;
        removalY = -halfH + 3.2f;
        Put(parts.version, halfW - 0.3f, -halfH + 0.3f);
    } else {
        const float foot = -halfH + rooms_.footY;
        const float lowest = -halfH + rooms_.lowestY;
        Put(parts.badge, -halfW + kFootInset, foot);
        // The gem panel's taps centre 0.7 right of its root: a larger area
        // keeps off the left edge.
        Put(parts.gems, -halfW + std::max(kFootInset + 0.1f, 0.8f + 0.5f * touch_), lowest);
        Put(parts.version, halfW - kMargin, lowest);
        removalX = halfW - kFootInset;
        removalY = foot;
    }
    // The removal button slides off the right edge while the guided game
    // shows. The column beside a landscape board has room to show it larger.
    Grow(parts.removal, landscape_ ? 1.4f : 1.0f);
    if (board != nullptr) {
        Put(board->btnDelShow, removalX, removalY);
        Put(board->btnDelHide, halfW + 1.6f, removalY);
        if (board->btnDelShow != nullptr) Put(parts.removal, removalX, removalY);
    }
}

void ScreenLayout::Grow(GameObject* o, float k) {
    if (o == nullptr) return;
    auto it = std::find_if(builtScales_.begin(), builtScales_.end(),
                           [o](const auto& e) { return e.first == o; });
    if (it == builtScales_.end()) {
        builtScales_.emplace_back(o, o->localScale);
        it = std::prev(builtScales_.end());
    }
    o->localScale = {it->second.x * k, it->second.y * k, it->second.z};
}

void ScreenLayout::PlaceHeaderPortrait(float top, float halfW) {
    for (GameObject* o : {parts.score, parts.bestCaption, parts.bestScore, parts.bestBlock,
                          parts.bestBlockCaption}) {
        Grow(o, 1.0f);
    }
    const float y = top - 1.3f;
    Put(parts.score, 0.0f, y);
    Align(parts.score, TextAlign::Center, 3.6f);
    Put(parts.scoreAdd, 0.0f, y - 1.05f);
    // The undo button mirrors the pause button; the best score follows it.
    const float pauseX = halfW - rooms_.inset;
    const float icon = rooms_.icon;
    Grow(parts.pause, icon / kIconSide);
    Grow(parts.undo, icon / kIconSide);
    Put(parts.undo, -pauseX, y);
    const float left = -pauseX + 0.5f * icon + 0.35f;
    const float bestRoom = -1.95f - left;
    Put(parts.bestCaption, left, y + 0.3f);
    Align(parts.bestCaption, TextAlign::Left, bestRoom);
    Put(parts.bestScore, left, y - 0.25f);
    Align(parts.bestScore, TextAlign::Left, bestRoom);
    Put(parts.pause, pauseX, y);
    const float blockX = (1.95f + pauseX - 0.5f * icon) * 0.5f;
    Put(parts.bestBlock, blockX, y + 0.2f);
    Put(parts.bestBlockCaption, blockX, y - 0.5f);
    Align(parts.bestBlockCaption, TextAlign::Center,
          std::max(0.8f, (pauseX - 0.5f * icon - 1.95f)));
    // The swap caption between the badge and the removal button, with air
    // on both sides.
    const float foot = -top + rooms_.footY;
    const float swapRoom = 2.0f * halfW - 2.0f * (kFootInset + kRemovalHalfW + kFootAir);
    Put(parts.swapCaption, 0.0f, foot + 0.24f);
    Align(parts.swapCaption, TextAlign::Center, swapRoom);
    Put(parts.swapScore, 0.0f, foot - 0.22f);
    Align(parts.swapScore, TextAlign::Center, swapRoom);
}

void ScreenLayout::PlaceHeaderLandscape(float top, float bottom, float halfW, float boardLeft,
                                        float boardRight) {
    // Beside the board there is room to show the header larger.
    constexpr float k = 1.4f;
    for (GameObject* o : {parts.score, parts.bestCaption, parts.bestScore, parts.bestBlock,
                          parts.bestBlockCaption}) {
        Grow(o, k);
    }
    const float cx = (-halfW + boardLeft) * 0.5f;
    const float colW = (boardLeft + halfW - 0.8f) / k;
    Put(parts.score, cx, top - 2.3f);
    Align(parts.score, TextAlign::Center, colW);
    Put(parts.scoreAdd, cx, top - 3.6f);
    Put(parts.bestCaption, cx, top - 4.5f);
    Align(parts.bestCaption, TextAlign::Center, colW);
    Put(parts.bestScore, cx, top - 5.3f);
    Align(parts.bestScore, TextAlign::Center, colW);
    Put(parts.bestBlock, cx, top - 7.2f);
    Put(parts.bestBlockCaption, cx, top - 8.25f);
    Align(parts.bestBlockCaption, TextAlign::Center, colW);
    // The pause, help and undo buttons in a row at the top right.
    Grow(parts.pause, rooms_.icon / kIconSide);
    Grow(parts.undo, rooms_.icon / kIconSide);
    Put(parts.pause, halfW - rooms_.inset, top - rooms_.inset);
    Put(parts.undo, halfW - rooms_.inset - 2.0f * rooms_.gap, top - rooms_.inset);
    const float rx = (boardRight + halfW) * 0.5f;
    const float rW = halfW - boardRight - rooms_.side - 0.8f;
    Put(parts.swapCaption, rx, bottom + 1.6f);
    Align(parts.swapCaption, TextAlign::Center, rW);
    Put(parts.swapScore, rx, bottom + 1.1f);
    Align(parts.swapScore, TextAlign::Center, rW);
}

void ScreenLayout::PlacePanels(float halfW, float halfH) {
    // The panel stands in the middle of the still view, as large as the view
    // lets it; away, it waits just beyond the left edge.
    float k =
        std::min({1.5f, 0.8f * 2.0f * halfW / ui::kPanelW, 0.72f * 2.0f * halfH / ui::kPanelH});
    // Its closest controls (the mode and the sky bars) stand 1.6 apart at
    // scale 1: where fingers need more, the panel takes more of the view.
    const float apart = 1.05f * touch_ / 1.6f;
    if (apart > k) {
        k = std::min(
            {apart, 0.96f * 2.0f * halfW / ui::kPanelW, 0.96f * 2.0f * halfH / ui::kPanelH});
    }
    Put(parts.panelShow, 0.0f, 0.0f);
    Put(parts.panelHide, -FullHalfW() - origin_.x - 0.5f * ui::kPanelW * k - 0.4f, 0.0f);
    if (parts.panel != nullptr) {
        parts.panel->localScale = {k, k, 1.0f};
        const bool paused = board != nullptr && Shown(board->btnResume) && !Shown(board->btnPause);
        const GameObject* at = paused ? parts.panelShow : parts.panelHide;
        if (at != nullptr) Put(parts.panel, at->Position().x, 0.0f);
    }
    // The statistics over everything, as large as the view lets it.
    if (parts.stats != nullptr) {
        const float ks = std::min(
            {1.5f, 0.9f * 2.0f * halfW / StatsScreen::kW, 0.9f * 2.0f * halfH / StatsScreen::kH});
        parts.stats->localScale = {ks, ks, 1.0f};
        Put(parts.stats, 0.0f, 0.0f);
    }
    if (parts.statsDim != nullptr) {
        parts.statsDim->SetPosition({0.0f, 0.0f, parts.statsDim->Position().z});
        parts.statsDim->localScale = {(2.0f * halfW + 8.0f) / 0.64f, (2.0f * halfH + 8.0f) / 0.64f,
                                      1.0f};
    }
    if (parts.mask != nullptr) {
        parts.mask->SetPosition({0.0f, 0.0f, parts.mask->Position().z});
        parts.mask->localScale = {(2.0f * halfW + 8.0f) / 0.64f, (2.0f * halfH + 8.0f) / 0.64f,
                                  1.0f};
    }
}

}  // namespace hx
