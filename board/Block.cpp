/*
 * Gives a single block its look and its motion. Awake fills the renderer, collider, trail,
 * particle and animator pointers that the other methods use, and those methods skip what was not
 * found. Value changes through Init and BlockValUp end in UpdateBlock, which picks sprite and
 * colour from the value and the board's mode. Flights, slides and scaling are handed to the
 * scene's tweens and the flip to its routines, so these calls return before the motion ends and
 * report back by callback. A merge flight uses up movePath, which must be filled beforehand.
 */
#include "board/Block.h"

#include "board/BlockGrid.h"
#include "board/HexBoard.h"
#include "runtime/Physics.h"
#include "runtime/Scene.h"

#include <algorithm>

namespace hx {
namespace {
constexpr const char* kNumberSheet = "BlkNumbers_Effect";
constexpr const char* kCueSheet = "BlkCues";

// A value outside the sheet gives null, and UpdateBlock then empties the renderer instead of
// leaving the former picture up.
const SpriteRef* Entry(const std::vector<SpriteRef>& sheet, int value) {
    if (value < 0 || static_cast<std::size_t>(value) >= sheet.size()) return nullptr;
    return &sheet[static_cast<std::size_t>(value)];
}
}  // namespace

void Block::Awake() {
    numSprites = scene().Assets().LoadAll(kNumberSheet);
    cueSprites = scene().Assets().LoadAll(kCueSheet);
    // A pointer that is already set is kept; only null ones are looked up on the object or its
    // children. The collider and the two sheets are fetched anew regardless.
    if (sprite == nullptr) sprite = gameObject().GetComponent<SpriteRenderer>();
    movePath.clear();
    blockCollider = gameObject().GetComponent<Collider2D>();
    if (trail == nullptr) trail = gameObject().GetComponent<TrailRenderer>();
    if (effect == nullptr) effect = gameObject().GetComponentInChildren<ParticleSystem>();
    if (srNumber == nullptr) {
        if (GameObject* n = gameObject().FindChild("Number"))
            srNumber = n->GetComponent<SpriteRenderer>();
    }
    if (srCue == nullptr) {
        if (GameObject* c = gameObject().FindChild("Cue"))
            srCue = c->GetComponent<SpriteRenderer>();
    }
    if (liftAni == nullptr) {
        if (GameObject* l = gameObject().FindChild("Lift")) liftAni = l->GetComponent<Animator>();
    }
}

// DoDel turns the collider on for its flight, so the cells a merging block leaves behind on its
// way get OnClick one after another.
void Block::OnTriggerExit2D(Collider2D& other) {
    if (other.gameObject().tag != "Grid") return;
    if (auto* cell = other.gameObject().GetComponent<BlockGrid>()) cell->OnClick();
}

void Block::Init(std::optional<int> v, bool order) {
    // Without a value nothing happens at all: the layer stays as it is even when `order` is true.
    if (!v) return;
    blockValue = *v;
    UpdateBlock();
    if (order) RenderLayerDown();
}

void Block::UpdateBlock() {
    if (srNumber != nullptr) {
        const SpriteRef* n = Entry(numSprites, blockValue);
        srNumber->sprite = n != nullptr ? *n : nullptr;
    }
    const HexBoard* b = board;
    // A block without a board is drawn as in Default mode: number shown, mark hidden, blockColor
    // kept as it was.
    GameMode mode = b != nullptr ? b->Mode() : GameMode::Default;
    if (srCue != nullptr) {
        const SpriteRef* c = Entry(cueSprites, blockValue);
        srCue->sprite = c != nullptr ? *c : nullptr;
        srCue->enabled = mode == GameMode::OnlyColor && srCue->sprite != nullptr;
    }
    if (mode == GameMode::OnlyNumber) {
        // blockColor itself is changed, not just the sprite, so that PlayEffect's particles match.
        // The return keeps the board's colours from replacing it.
        blockColor = OnlyNumberModeColor;
        if (sprite != nullptr) sprite->color = Color::From(blockColor);
        if (srNumber != nullptr) srNumber->enabled = true;
        return;
    }
    if (b != nullptr && !b->BlockColors().empty()) {
        const std::vector<Color32>& colors = b->BlockColors();
        int n = static_cast<int>(colors.size());
        // Colours repeat once the values run past the list, and the added n keeps a negative
        // remainder in range. With 12 colours, value 13 gives index 1, and value -1 gives -1 + 12
        // = 11.
        int idx = ((blockValue % n) + n) % n;
        blockColor = colors[static_cast<std::size_t>(idx)];
    }
    // The body is opaque whatever alpha the board's colour carries.
    blockColor.a = 255;
    if (sprite != nullptr) sprite->color = Color::From(blockColor);
    if (srNumber != nullptr) srNumber->enabled = mode == GameMode::Default;
}

void Block::BlockValUp(int val) {
    blockValue += val;
    int last = static_cast<int>(numSprites.size()) - 1;
    // With 14 sprites the last index is 13, so a 12 raised by 3 stops at 13 rather than 15 and
    // still has a picture.
    if (blockValue > last) blockValue = last;
    UpdateBlock();
    movePath.clear();
}

namespace {
// The particles and the mark share the number's order. The particles, made
// before the number, are drawn over every body and under the number (or the
// mark that shows in its place).
void SetOrders(Block& b, int body, int number) {
    if (b.sprite != nullptr) b.sprite->sorting.order = body;
    if (b.srNumber != nullptr) b.srNumber->sorting.order = number;
    if (b.srCue != nullptr) b.srCue->sorting.order = number;
    if (b.effect != nullptr) b.effect->sorting.order = number;
}
}  // namespace

// The three layers use the order pairs 1/2, 3/4 and 5/6, body before number. They don't overlap,
// so the body of a flying block (5) covers even the number of a raised one (4).
void Block::RenderLayerDown() {
    SetOrders(*this, 1, 2);
}
void Block::RenderLayerUp() {
    SetOrders(*this, 3, 4);
}
void Block::RenderFlyLayerUp() {
    SetOrders(*this, 5, 6);
}

void Block::DoDel(BlockGrid* core, BlockGrid* fgrid, DelCallback callback) {
    // A flight needs a start and an end. With fewer than two points nothing starts and the
    // callback never runs, so a caller that waits for it must fill movePath first.
    if (movePath.size() < 2) return;
    // This turns the member itself round: points A, B, C are flown as C, B, A. A second call
    // without a refill would fly them the other way.
    std::reverse(movePath.begin(), movePath.end());
    gameObject().localScale = Vec3::One();
    if (blockCollider != nullptr) blockCollider->enabled = true;
    TweenDesc d;
    d.kind = TweenKind::MovePath;
    d.path = movePath;
    d.speed = 20.0f;
    d.ease = Ease::Linear;
    d.onComplete = [this, core, fgrid, cb = std::move(callback)] { OnDoDelEnd(core, fgrid, cb); };
    scene().Tweens().Start(gameObject(), std::move(d));
}

void Block::OnDoDelEnd(BlockGrid* core, BlockGrid* fgrid, const DelCallback& callback) {
    // The collider goes off before the callback, so later moves of the block don't click cells
    // through OnTriggerExit2D.
    if (blockCollider != nullptr) blockCollider->enabled = false;
    if (callback) callback(core, fgrid);
}

void Block::ElasticToScale(float x, float y, float speed, float delay, Component* frm,
                           std::function<void()> done) {
    TweenDesc d;
    d.kind = TweenKind::ScaleTo;
    d.target = {x, y, 0.0f};
    // Only x and y are scaled; the 0 in the target's z is not applied.
    d.axes = kAxisX | kAxisY;
    d.speed = speed;
    d.delay = delay;
    d.ease = Ease::OutElastic;
    if (frm != nullptr && done) {
        // The callback is tied to the object of `frm`, not to the block that is being scaled.
        d.callbackTarget = frm->gameObject().Id();
        d.onComplete = std::move(done);
    }
    scene().Tweens().Start(gameObject(), std::move(d));
}

void Block::ElasticToPos(const Vec3& pos, float speed, float delay, bool elastic, Component* frm,
                         std::function<void()> startcb, std::function<void()> endcb) {
    TweenDesc d;
    d.kind = TweenKind::MoveTo;
    d.target = pos;
    d.speed = speed;
    d.delay = delay;
    d.ease = elastic ? Ease::OutElastic : Ease::Linear;
    if (frm != nullptr) {
        d.callbackTarget = frm->gameObject().Id();
        d.onStart = std::move(startcb);
        d.onComplete = std::move(endcb);
    }
    scene().Tweens().Start(gameObject(), std::move(d));
}

void Block::PlayEffect(int num) {
    if (effect == nullptr) return;
    // The colour is read at each burst, so after a value change UpdateBlock must run first for the
    // particles to show the new colour.
    effect->startColor = Color::From(blockColor);
    effect->Emit(num);
}

void Block::HoldLift() {
    if (liftAni != nullptr) liftAni->SetTrigger("Hold");
}

void Block::ShakeNo() {
    if (liftAni != nullptr) liftAni->SetTrigger("OnDeny");
}

void Block::Pop() {
    if (liftAni != nullptr) liftAni->SetTrigger("OnPop");
}

void Block::RotateBlock(std::function<void(GameObject&)> callback) {
    RotateToAngle(0.5f, std::move(callback));
}

void Block::RotateToAngle(float time, std::function<void(GameObject&)> callback) {
    // Turned at once, so the block already stands at -180 degrees before the routine's first step.
    gameObject().localEuler = {0.0f, -180.0f, 0.0f};
    float elapsed = 0.0f;
    scene().Routines().Start(
        gameObject().Id(), [this, time, elapsed, cb = std::move(callback)](float dt) mutable {
            elapsed += dt;
            float t = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
            if (elapsed >= time) {
                // The end angle is set exactly, not interpolated, and before the callback, which
                // therefore sees the block at rest. A time of zero arrives here on the first step,
                // and the check above spares it the division.
                gameObject().localEuler = {0.0f, 0.0f, 0.0f};
                if (cb) cb(gameObject());
                return true;
            }
            gameObject().localEuler = Vec3::Lerp({0.0f, -180.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, t);
            return false;
        });
}

Color32 Block::ColorHex2Color32(std::uint32_t c) {
    // The top byte goes to the first field and the lowest to the last, which is alpha: 0x11223344
    // gives 0x11, 0x22, 0x33, 0x44. Each cast keeps just the low eight bits of the shifted value.
    return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
            static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

void Block::EndTravel() {
    if (blockCollider != nullptr) blockCollider->enabled = false;
    gameObject().localScale = Vec3::One();
    SetTrail(false);
}

void Block::SetTrail(bool on) {
    if (trail == nullptr) return;
    trail->emitting = on;
    // Stopping the emission leaves the drawn tail in place, so it is wiped as well.
    if (!on) trail->Clear();
}

}  // namespace hx
