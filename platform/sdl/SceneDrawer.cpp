/*
 * Draws a scene's visible components in sorted order, and with the software renderer repaints only
 * the parts of the picture that changed. Draw has Collect turn components into items, each with a
 * Signature of its looks and the screen area found by Measure. FindDirty compares them with the
 * items that Remember stored after the previous frame, SplitByOccluders cuts the changed area
 * around large opaque pictures, and DrawAll paints piece by piece. This relies on a kept picture
 * that still holds the last frame; when it may not, everything is drawn anew. Camera values set
 * early in Draw are shared by the later steps.
 */
#include "platform/sdl/SceneDrawer.h"

#include "platform/sdl/DrawHelpers.h"
#include "platform/sdl/Fingerprint.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace hx::sdl {

using namespace draw;

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software), text_(renderer), sprites_(renderer, software) {
    items_.reserve(1024);
    verts_.reserve(256);
    indices_.reserve(512);
}

SceneDrawer::~SceneDrawer() {
    Forget();
}

// Returns to the state before the first frame: all textures go, and with keepValid_ off the next
// software frame is drawn whole. The textures belong to the renderer, so it must still exist here,
// and also when the destructor runs.
void SceneDrawer::Forget() {
    sprites_.Clear();
    text_.Clear();
    if (dot_ != nullptr) SDL_DestroyTexture(dot_);
    dot_ = nullptr;
    if (flat_ != nullptr) SDL_DestroyTexture(flat_);
    flat_ = nullptr;
    flatW_ = 0;
    for (auto& [h, t] : turned_) {
        if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
    }
    turned_.clear();
    turnedKept_ = 0;
    if (keep_ != nullptr) SDL_DestroyTexture(keep_);
    keep_ = nullptr;
    keepValid_ = false;
    keptIn_ = {};
    last_.clear();
}

// ---- A frame ---------------------------------------------------------------

void SceneDrawer::Draw(const Scene& scene, int width, int height) {
    ++frame_;
    stats_ = {};
    text_.BeginFrame(frame_);
    sprites_.BeginFrame(frame_);
    turnBudget_ = 8;
    // The sweep runs on every 120th frame only, so an entry can outstay its 120 frames: one last
    // asked for at frame 130 is 110 old at 240, stays, and goes at 360.
    if (frame_ % 120 == 0) {
        // Turned pictures not drawn for a while go, and so do the sizes and
        // angles that passed by without being kept.
        for (auto it = turned_.begin(); it != turned_.end();) {
            if (frame_ - it->second.lastAsked > 120) {
                if (it->second.texture != nullptr) {
                    // turnedKept_ counts the entries that own a texture, so one without a texture
                    // leaves it alone.
                    SDL_DestroyTexture(it->second.texture);
                    --turnedKept_;
                }
                it = turned_.erase(it);
            } else {
                ++it;
            }
        }
    }
    time_ = scene.Time();
    const Camera* cam = scene.MainCamera();
    // Without a camera or an area the frame is plain black. The kept picture no longer matches
    // last_, so the next frame may not build on it.
    if (cam == nullptr || width <= 0 || height <= 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        keepValid_ = false;
        return;
    }
    Vec3 cp = cam->gameObject().Position();
    camX_ = cp.x;
    camY_ = cp.y;
    halfW_ = static_cast<float>(width) * 0.5f;
    halfH_ = static_cast<float>(height) * 0.5f;
    // Screen pixels for one world unit. orthographicSize is half the height of the view, so 720
    // pixels with a size of 5 give 720 / 10 = 72.
    ppu_ = cam->orthographicSize > 0.0f
               ? static_cast<float>(height) / (2.0f * cam->orthographicSize)
               : 1.0f;
    background_ = cam->backgroundColor;

    items_.clear();
    seq_ = 0;
    scene.VisitObjects([this](const GameObject& o) { Collect(o); });
    // std::sort does not keep equal elements in order, so `seq` settles ties by the order in which
    // the scene was visited.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    stats_.items = static_cast<int>(items_.size());
    // Runs parallel to items_ by index, so it is sized after the sort and items_ must keep its
    // order until Remember has read both.
    provisional_.assign(items_.size(), false);

    // The frame counts as changed all over unless the partial path below, painting in place, can
    // name the rectangles.
    changedWhole_ = true;
    changed_.clear();
    if (!software_) {
        DrawAll(nullptr);
    } else {
        // A change of camera, scale or background touches the whole screen without altering any
        // item's signature, so it is tracked apart from the items.
        Fingerprint view;
        view.F(camX_);
        view.F(camY_);
        view.F(ppu_);
        view.C(background_);
        // Where the kept picture lives: the target itself when it keeps its
        // pixels (a persistent texture, or the window's own pixels), else a
        // texture of our own that is copied out at the end.
        SDL_Texture* out = SDL_GetRenderTarget(renderer_);
        const bool inPlace = out != nullptr ? out == persistent_ : windowKeeps_;
        SDL_Texture* picture = out;
        if (!inPlace) {
            if (keep_ != nullptr && (keepW_ != width || keepH_ != height)) {
                // A texture created later may get the address of the destroyed one and would then
                // pass for the picture kept before.
                if (keptIn_.texture == keep_) keptIn_ = {};
                SDL_DestroyTexture(keep_);
                keep_ = nullptr;
            }
            if (keep_ == nullptr) {
                keep_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
                // The copy to the target must replace its pixels, not blend with them.
                if (keep_ != nullptr) SDL_SetTextureBlendMode(keep_, SDL_BLENDMODE_NONE);
                keepW_ = width;
                keepH_ = height;
            }
            picture = keep_;
        }
        // A null picture stands for the window itself, and the flag records that case.
        const Kept here{picture, picture == nullptr};
        // Without a texture of our own, or when it cannot be made the target, the frame goes
        // straight to the real target in full, and nothing is kept to build on.
        if ((!inPlace && picture == nullptr) ||
            (picture != out && SDL_SetRenderTarget(renderer_, picture) != 0)) {
            SDL_SetRenderTarget(renderer_, out);
            DrawAll(nullptr);
            keepValid_ = false;
        } else {
            // The old pixels can be reused only if they lie in the same place, at the same size
            // and under the same view. FindDirty comes last because it does the work and fills
            // dirty_, and it also returns false when too much has changed.
            if (keepValid_ && keptIn_ == here && pictureW_ == width && pictureH_ == height &&
                keepView_ == view.h && FindDirty(width, height)) {
                SplitByOccluders();
                for (const SDL_Rect& r : pieces_) DrawAll(&r);
                stats_.redrawnPercent =
                    static_cast<int>(dirty_.Area() * 100 / (static_cast<long>(width) * height));
                // When the picture is copied out below, the whole target is rewritten however
                // little was repainted.
                changedWhole_ = !inPlace;
                if (inPlace) changed_ = dirty_.Rects();
            } else {
                // All of it, but still nothing under the opaque picture that
                // hides most of it (a panel over a dimmed board, say).
                dirty_.Clear();
                dirty_.Add({0, 0, width, height});
                SplitByOccluders();
                for (const SDL_Rect& r : pieces_) DrawAll(&r);
            }
            // The clip of the last piece would otherwise still apply to whatever is drawn here
            // next.
            SDL_RenderSetClipRect(renderer_, nullptr);
            if (picture != out) {
                SDL_SetRenderTarget(renderer_, out);
                SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
            }
            keepValid_ = true;
            keptIn_ = here;
            pictureW_ = width;
            pictureH_ = height;
            keepView_ = view.h;
        }
        // Runs after drawing because only then is it known which items came out provisional.
        Remember();
    }
    stats_.spriteTextures = sprites_.PlainCount();
    stats_.bakedTextures = sprites_.BakedCount();
    stats_.textTextures = text_.TextureCount();
    stats_.textsRasterised = text_.Rasterised();
}

// Stores what this frame showed, for FindDirty to compare with next time. The list is sorted by
// component, the order that the comparison walks in; provisional_ is read before that sort, while
// the indices still match. Swapping lets the two lists trade their memory instead of allocating
// each frame.
void SceneDrawer::Remember() {
    now_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        now_.push_back({it.component, it.sig, it.bounds, provisional_[i]});
    }
    std::sort(now_.begin(), now_.end(),
              [](const Last& a, const Last& b) { return Before(a.component, b.component); });
    std::swap(last_, now_);
}

// Fills dirty_ with the areas to repaint and tells whether a partial repaint pays. Relies on last_
// being in component order, as Remember leaves it.
bool SceneDrawer::FindDirty(int width, int height) {
    dirty_.Clear();
    now_.clear();
    for (const Item& it : items_) now_.push_back({it.component, it.sig, it.bounds, false});
    auto before = [](const Last& a, const Last& b) { return Before(a.component, b.component); };
    std::sort(now_.begin(), now_.end(), before);
    // Both lists in component order: what appeared, went or changed is dirty
    // where it is now and where it was.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now_.size() || j < last_.size()) {
        // Only in the new list: the component has just appeared, so its present area is dirty. The
        // next branch is the reverse, where the old area must be cleared.
        if (j == last_.size() || (i < now_.size() && before(now_[i], last_[j]))) {
            dirty_.Add(now_[i++].bounds);
        } else if (i == now_.size() || before(last_[j], now_[i])) {
            dirty_.Add(last_[j++].bounds);
        } else {
            // An item drawn provisionally last time is painted again even if its signature is the
            // same, so that the final picture can take its place.
            if (now_[i].sig != last_[j].sig || last_[j].provisional) {
                dirty_.Add(now_[i].bounds);
                dirty_.Add(last_[j].bounds);
            }
            ++i;
            ++j;
        }
    }
    dirty_.Merge();
    // A scaled copy may come out a pixel different when clipped, so what is
    // drawn that way is drawn whole or not at all.
    for (int round = 0; round < 4; ++round) {
        // Adding one item's bounds may make the area cut through another, so the check is
        // repeated, for four rounds at most.
        bool grown = false;
        for (const Item& it : items_) {
            if (!it.exact && it.bounds.w > 0 && dirty_.CutsThrough(it.bounds)) {
                dirty_.Add(it.bounds);
                grown = true;
            }
        }
        if (!grown) break;
        dirty_.Merge();
    }
    // Worth it below 60 percent of the screen. At 1000 by 500 pixels the limit is 300000: exactly
    // that many already gives 3000000 < 3000000, which is false, and Draw repaints everything.
    return dirty_.Area() * 10 < static_cast<long>(width) * height * 6;
}

// Turns the dirty rectangles into pieces_ for DrawAll. DrawAll can skip what lies under an opaque
// picture only if that picture covers its whole clip, so a rectangle that is partly covered is cut
// until one piece is.
void SceneDrawer::SplitByOccluders() {
    pieces_.clear();
    constexpr long kLeast = 64L * 64L;  // a smaller piece saves too little
    for (const SDL_Rect& d : dirty_.Rects()) {
        // The opaque picture that hides most of this rectangle without hiding
        // all of it: the part it hides is drawn from that picture up.
        SDL_Rect cut{0, 0, 0, 0};
        for (const Item& it : items_) {
            SDL_Rect c;
            if (it.opaque.w <= 0 || !SDL_IntersectRect(&it.opaque, &d, &c)) continue;
            if (static_cast<long>(c.w) * c.h > static_cast<long>(cut.w) * cut.h) cut = c;
        }
        const long area = static_cast<long>(cut.w) * cut.h;
        // When the picture covers the whole rectangle no cut is needed, since DrawAll finds it by
        // itself.
        if (area < kLeast || (cut.w == d.w && cut.h == d.h)) {
            pieces_.push_back(d);
            continue;
        }
        // The hidden part, then full-width strips above and below it, then what is left beside it.
        // With d = {0, 0, 200, 100} and cut = {50, 20, 100, 60} these are {0, 0, 200, 20}, {0, 80,
        // 200, 20}, {0, 20, 50, 60} and {150, 20, 50, 60}: no overlap and no gap.
        const SDL_Rect parts[5] = {
            cut,
            {d.x, d.y, d.w, cut.y - d.y},
            {d.x, cut.y + cut.h, d.w, d.y + d.h - (cut.y + cut.h)},
            {d.x, cut.y, cut.x - d.x, cut.h},
            {cut.x + cut.w, cut.y, d.x + d.w - (cut.x + cut.w), cut.h},
        };
        // What clipping may change must still be drawn within one piece.
        bool whole = true;
        for (const Item& it : items_) {
            if (it.exact || it.bounds.w <= 0 || !SDL_HasIntersection(&it.bounds, &d)) continue;
            int touched = 0;
            for (const SDL_Rect& p : parts) {
                if (p.w > 0 && p.h > 0 && SDL_HasIntersection(&it.bounds, &p)) ++touched;
            }
            // Drawn in two pieces, such an item could show a seam where they meet, so the
            // rectangle stays uncut.
            if (touched > 1) {
                whole = false;
                break;
            }
        }
        if (!whole) {
            pieces_.push_back(d);
            continue;
        }
        // Where the cut touches an edge of the rectangle, the part on that side is empty.
        for (const SDL_Rect& p : parts) {
            if (p.w > 0 && p.h > 0) pieces_.push_back(p);
        }
    }
}

// Adds an item for each enabled component of the object that has something to show. The object
// takes 16 sequence numbers even when inactive, so the numbers depend only on its place in the
// visit.
void SceneDrawer::Collect(const GameObject& o) {
    const std::uint32_t base = seq_;
    seq_ += 16;
    if (!o.ActiveInHierarchy()) return;
    std::uint32_t k = 0;
    for (const auto& c : o.Components()) {
        const Component* comp = c.get();
        // Held within the object's own 16 numbers, so that a component cannot sort among those of
        // the next object.
        const std::uint32_t seq = base + std::min<std::uint32_t>(k++, 15);
        if (!comp->enabled) continue;
        Kind kind = Kind::Sprite;
        switch (comp->draws()) {
            case Component::Draws::Nothing:
                continue;
            case Component::Draws::Sprite:
                // Signature and Measure follow this pointer without checking it, so a renderer
                // without a sprite must not become an item.
                if (!static_cast<const SpriteRenderer*>(comp)->sprite) continue;
                kind = Kind::Sprite;
                break;
            case Component::Draws::Text:
                if (static_cast<const TextRenderer*>(comp)->text.empty()) continue;
                kind = Kind::Text;
                break;
            // An Image is taken even without a sprite; Signature and Measure allow for that.
            case Component::Draws::Image:
                kind = Kind::Image;
                break;
            case Component::Draws::Particles:
                if (static_cast<const ParticleSystem*>(comp)->Particles().empty()) continue;
                kind = Kind::Particles;
                break;
            case Component::Draws::Line:
                kind = Kind::Line;
                break;
            case Component::Draws::Trail:
                if (static_cast<const TrailRenderer*>(comp)->Points().empty()) continue;
                kind = Kind::Trail;
                break;
        }
        const Sorting sort = SortingOf(*comp, static_cast<int>(kind));
        // Bounds and opaque area start empty; Measure fills in what it can find.
        Item it{sort.layer,   sort.order, seq,         kind, comp, Signature(*comp, kind),
                {0, 0, 0, 0}, true,       {0, 0, 0, 0}};
        Measure(it);
        items_.push_back(it);
    }
}

// Condenses what a component looks like into one number. FindDirty notices a change in a component
// it already knows through this number alone, so a newly drawn property has to be mixed in here as
// well, or the old pixels stay on screen.
std::uint64_t SceneDrawer::Signature(const Component& c, Kind kind) const {
    const GameObject& o = c.gameObject();
    Fingerprint f;
    f.U(reinterpret_cast<std::uintptr_t>(&c));
    f.U(static_cast<std::uint64_t>(kind));
    const Sorting sort = SortingOf(c, static_cast<int>(kind));
    // Layer in the upper half, order in the lower. Going through 32 bits first keeps a negative
    // order from spreading its sign over the layer: -1 fills just the lower 32 bits.
    f.U(static_cast<std::uint64_t>(static_cast<std::uint32_t>(sort.layer)) << 32 |
        static_cast<std::uint32_t>(sort.order));
    f.V(o.Position());
    Vec3 sc = o.LossyScale();
    f.F(sc.x);
    f.F(sc.y);
    f.F(o.WorldRotationZ());
    f.F(o.localEuler.x);
    f.F(o.localEuler.y);
    switch (kind) {
        case Kind::Sprite: {
            auto& sr = static_cast<const SpriteRenderer&>(c);
            f.U(sr.sprite->serial);
            f.C(sr.color);
            break;
        }
        case Kind::Text: {
            auto& t = static_cast<const TextRenderer&>(c);
            f.S(t.text);
            f.C(t.color);
            f.C(t.outline);
            f.F(t.height);
            f.U(static_cast<std::uint64_t>(t.align));
            break;
        }
        case Kind::Image: {
            auto& im = static_cast<const Image&>(c);
            // 0 stands for no sprite, so gaining or losing one changes the number too.
            f.U(im.sprite ? im.sprite->serial : 0);
            f.U(im.material != nullptr && im.material->mainTexture
                    ? im.material->mainTexture->serial
                    : 0);
            f.C(im.color);
            f.F(im.size.x);
            f.F(im.size.y);
            f.F(im.fillAmount);
            f.U(static_cast<std::uint64_t>(im.fill));
            // A shine band moves with time (and is gone between its passes).
            if (im.material != nullptr) f.F(ShinePass(*im.material, time_));
            break;
        }
        case Kind::Particles: {
            auto& ps = static_cast<const ParticleSystem&>(c);
            f.U(ps.Particles().size());
            for (const auto& p : ps.Particles()) {
                f.V(p.pos);
                f.F(p.size);
                f.F(p.age);
                f.F(p.life);
                f.C(p.color);
            }
            break;
        }
        case Kind::Line: {
            auto& ln = static_cast<const LineRenderer&>(c);
            f.V(ln.points[0]);
            f.V(ln.points[1]);
            f.U(ln.useWorldSpace ? 1 : 0);
            f.F(ln.width);
            f.C(ln.color);
            break;
        }
        case Kind::Trail: {
            // Colours follow the points' age, so the trail changes as time passes.
            auto& tr = static_cast<const TrailRenderer&>(c);
            // While the scene's time stands still, an unchanged trail keeps its signature and is
            // not repainted.
            f.D(time_);
            f.U(tr.emitting ? 1 : 0);
            f.F(tr.width);
            f.F(tr.endWidth);
            f.F(tr.time);
            f.C(tr.startColor);
            f.C(tr.endColor);
            f.U(tr.Points().size());
            for (const auto& p : tr.Points()) {
                f.V(p.pos);
                f.D(p.t);
            }
            break;
        }
    }
    return f.h;
}

// Works out where an item lands on screen (`bounds`), whether clipping leaves its pixels the same
// (`exact`) and which part of it surely hides what is below (`opaque`). Text gets its rectangle
// from TextBounds; other kinds gather points in `e`. The camera values must already be set for
// this frame.
void SceneDrawer::Measure(Item& it) {
    const GameObject& o = it.component->gameObject();
    Extent e;
    SDL_Rect text{0, 0, 0, 0};
    // Turns the four corners about the anchor and takes them all in. A 40 by 20 picture anchored
    // at its middle and turned by 90 degrees gives a box 20 wide and 40 high.
    auto addQuad = [&e](const Quad& q) {
        const float c = std::cos(q.angle * kDegToRad);
        const float s = std::sin(q.angle * kDegToRad);
        for (float x : {-q.anchor.x, q.w - q.anchor.x}) {
            for (float y : {-q.anchor.y, q.h - q.anchor.y})
                e.Add(q.at.x + x * c - y * s, q.at.y + x * s + y * c);
        }
    };
    // With the software renderer upright pictures are copied 1:1 from
    // textures of their drawn size (kept, or made for the draw) and turned
    // ones drawn as triangles: clipping changes neither.
    auto baked = [this](const Sprite&, const Color&, const Quad&) { return software_; };
    // A picture that may hide what lies under it.
    struct Cover {
        const Sprite* sprite = nullptr;
        Quad q{};
        Color tint;
    } cover;
    it.exact = true;
    switch (it.kind) {
        case Kind::Sprite: {
            auto& sr = static_cast<const SpriteRenderer&>(*it.component);
            const Sprite& s = *sr.sprite;
            if (!s.text.empty()) {
                float emX, emY;
                TextSpriteEm(o, s, emX, emY);
                text = TextBounds(s.text, ToScreen(o.Position()), emX, emY, 0.5f,
                                  -o.WorldRotationZ(), false);
                it.exact = TextExact(s.text, emX, emY, -o.WorldRotationZ(), sr.color, {0, 0, 0, 0});
            } else {
                Quad q = SpriteQuad(o, s);
                addQuad(q);
                it.exact = baked(s, sr.color, q);
                cover = {&s, q, sr.color};
            }
            break;
        }
        case Kind::Text: {
            auto& t = static_cast<const TextRenderer&>(*it.component);
            float emX, emY, anchor;
            TextEm(t, emX, emY, anchor);
            text = TextBounds(t.text, ToScreen(o.Position()), emX, emY, anchor, -o.WorldRotationZ(),
                              t.outline.a > 0.0f);
            it.exact = TextExact(t.text, emX, emY, -o.WorldRotationZ(), t.color, t.outline);
            break;
        }
        case Kind::Image: {
            auto& im = static_cast<const Image&>(*it.component);
            Vec3 sc = o.LossyScale();
            float w = im.size.x * sc.x * ppu_;
            float h = im.size.y * sc.y * ppu_;
            int flip = (w < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (h < 0.0f ? SDL_FLIP_VERTICAL : 0);
            w = std::fabs(w);
            h = std::fabs(h);
            Quad q{ToScreen(o.Position()),
                   w,
                   h,
                   {w * 0.5f, h * 0.5f},
                   -o.WorldRotationZ(),
                   static_cast<SDL_RendererFlip>(flip)};
            const Sprite* spr = im.sprite ? im.sprite.get() : nullptr;
            if (spr != nullptr && !spr->text.empty()) {
                float emX, emY;
                TextSpriteEm(o, *spr, emX, emY);
                text = TextBounds(spr->text, q.at, emX, emY, 0.5f, q.angle, false);
                // Counted as changed by clipping, so FindDirty takes such text whole or not at
                // all.
                it.exact = false;
            } else {
                addQuad(q);
                // Fills are triangles, the same clipped or not; whole pictures are copies.
                it.exact = spr == nullptr || im.fillAmount < 1.0f || baked(*spr, im.color, q);
                // A partly filled picture leaves some of its area uncovered, so it cannot count as
                // hiding anything.
                if (spr != nullptr && im.fillAmount >= 1.0f) cover = {spr, q, im.color};
            }
            break;
        }
        case Kind::Particles: {
            for (const auto& p : static_cast<const ParticleSystem&>(*it.component).Particles()) {
                SDL_FPoint c = ToScreen(p.pos);
                e.Add(c.x, c.y, p.size * ppu_ * 0.5f);
            }
            it.exact = false;
            break;
        }
        case Kind::Line: {
            auto& ln = static_cast<const LineRenderer&>(*it.component);
            // Half the width, but at least half a pixel: 0.01 units at 72 pixels each would reach
            // only 0.36.
            const float r = std::max(0.5f, ln.width * ppu_ * 0.5f);
            for (const Vec3& p : ln.points) {
                SDL_FPoint c = ToScreen(ln.useWorldSpace ? p : o.TransformPoint(p));
                e.Add(c.x, c.y, r);
            }
            break;
        }
        case Kind::Trail: {
            auto& tr = static_cast<const TrailRenderer&>(*it.component);
            const float r = std::max(0.5f, tr.width * ppu_ * 0.5f);
            for (const auto& p : tr.Points()) {
                SDL_FPoint c = ToScreen(p.pos);
                e.Add(c.x, c.y, r);
            }
            // The object may have moved on since the last point was laid, so its present position
            // belongs to the area too.
            SDL_FPoint head = ToScreen(o.Position());
            e.Add(head.x, head.y, r);
            break;
        }
    }
    SDL_Rect r = text;
    // No text rectangle, so the gathered points decide; without any, the item has empty bounds and
    // DrawAll passes over it.
    if (r.w <= 0) {
        if (e.Empty()) {
            it.bounds = {0, 0, 0, 0};
            return;
        }
        r = e.Rect();
    }
    // A little room for rounding and the renderer's own edges.
    r = {r.x - 2, r.y - 2, r.w + 4, r.h + 4};
    // Cut to the screen: an item entirely outside gets width 0, which keeps it out of drawing and
    // makes its area count for nothing.
    const SDL_Rect screen{0, 0, static_cast<int>(halfW_ * 2.0f), static_cast<int>(halfH_ * 2.0f)};
    if (!SDL_IntersectRect(&r, &screen, &it.bounds)) it.bounds = {0, 0, 0, 0};
    // Only for what shows: finding out paints the picture.
    if (cover.sprite != nullptr && it.bounds.w > 0)
        it.opaque = OpaqueOnScreen(*cover.sprite, cover.q, cover.tint);
}

// Finds the screen rectangle in which a picture is certain to cover what lies below, or an empty
// one. It must err on the small side: DrawAll leaves out everything under this rectangle, so one
// pixel too many would show stale content. Turned or translucent pictures give none, nor does the
// accelerated path, which does not use it.
SDL_Rect SceneDrawer::OpaqueOnScreen(const Sprite& s, const Quad& q, const Color& tint) {
    constexpr int kLeast = 48;  // smaller ones hide too little to be worth it
    if (!software_ || !Upright(q.angle) || tint.To32().a != 255 || s.width <= 0 || s.height <= 0)
        return {0, 0, 0, 0};
    // Where DrawPicture puts the picture.
    const int bw = static_cast<int>(std::lround(q.w));
    const int bh = static_cast<int>(std::lround(q.h));
    if (bw < kLeast || bh < kLeast || !SpriteCache::FitsScratch(bw, bh)) return {0, 0, 0, 0};
    const SDL_Rect& core = sprites_.OpaqueCore(s);
    if (core.w <= 0) return {0, 0, 0, 0};
    // The corner comes from the rounded size, not from q.w and q.h, so that it falls on the pixel
    // where the picture is really drawn.
    const int ox = static_cast<int>(std::floor(q.at.x - static_cast<float>(bw) * 0.5f));
    const int oy = static_cast<int>(std::floor(q.at.y - static_cast<float>(bh) * 0.5f));
    // The core's pixels on screen, a pixel in from its edges, where whatever
    // resampling makes of them stays opaque (the core is centred, so a mirror
    // leaves it where it is).
    auto inward = [](int from, int len, int src, int drawn, int& a, int& b) {
        // The start rounds up and the end rounds down. A core from 10 to 90 in a picture 100 wide,
        // drawn 200 wide, goes from (2000 + 99) / 100 + 1 = 21 to 18000 / 100 - 1 = 179.
        a = static_cast<int>((static_cast<long>(from) * drawn + src - 1) / src) + 1;
        b = static_cast<int>(static_cast<long>(from + len) * drawn / src) - 1;
    };
    int x0, x1, y0, y1;
    inward(core.x, core.w, s.width, bw, x0, x1);
    inward(core.y, core.h, s.height, bh, y0, y1);
    if (x1 - x0 < kLeast || y1 - y0 < kLeast) return {0, 0, 0, 0};
    return {ox + x0, oy + y0, x1 - x0, y1 - y0};
}

SDL_Rect SceneDrawer::TextBounds(std::string_view text, SDL_FPoint at, float emX, float emY,
                                 float anchorX01, float angle, bool shadow) const {
    int chars = 0;
    int lines = 1;
    for (char ch : text) {
        // Counts UTF-8 characters, not bytes: a continuation byte has 10 as its top bits and adds
        // nothing, so a two-byte letter counts once.
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++chars;
        if (ch == '\n') ++lines;
    }
    // Generous: no glyph of the font is wider than 1.1 em, no line taller than 1.25 em.
    const float w = emX * 1.1f * static_cast<float>(chars) + 2.0f;
    const float h = emY * 1.25f * static_cast<float>(lines);
    Extent e;
    if (Upright(angle)) {
        // A single line reaches 0.8 em above and, through the minimum of 1.6 em below, as far
        // under the position. With emY 20 that is 16 pixels each way.
        const float top = lines == 1 ? at.y - 0.8f * emY : at.y - h * 0.5f - 0.1f * emY;
        e.Add(at.x - anchorX01 * w, top);
        e.Add(at.x + (1.0f - anchorX01) * w, top + std::max(h, 1.6f * emY));
    } else {
        // A circle as wide as the text's diagonal holds it at any angle, wherever along the line
        // it is anchored.
        e.Add(at.x, at.y, std::sqrt(w * w + h * h) + emY);
    }
    if (shadow) {
        e.x1 += 6.0f;
        e.y1 += 6.0f;
    }
    return e.Rect();
}

// ---- Placing ---------------------------------------------------------------

SceneDrawer::Quad SceneDrawer::SpriteQuad(const GameObject& o, const Sprite& s) const {
    Vec2 size = s.Size();
    Vec3 sc = o.LossyScale();
    // Turning about x or y only squeezes the picture, and past 90 degrees shows its back.
    float w = size.x * sc.x * std::cos(o.localEuler.y * kDegToRad) * ppu_;
    float h = size.y * sc.y * std::cos(o.localEuler.x * kDegToRad) * ppu_;
    // A negative size, from a mirrored scale or a turn past 90 degrees, becomes a flip flag, and
    // the size itself is made positive below.
    int flip = (w < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (h < 0.0f ? SDL_FLIP_VERTICAL : 0);
    w = std::fabs(w);
    h = std::fabs(h);
    return {ToScreen(o.Position()),
            w,
            h,
            {w * 0.5f, h * 0.5f},
            -o.WorldRotationZ(),
            static_cast<SDL_RendererFlip>(flip)};
}

void SceneDrawer::TextSpriteEm(const GameObject& o, const Sprite& s, float& emX, float& emY) const {
    Vec3 sc = o.LossyScale();
    // The size of one em in pixels along each axis. The absolute value drops the sign, so a
    // mirrored object does not give a negative size.
    emX = s.textHeight * std::fabs(sc.x * std::cos(o.localEuler.y * kDegToRad)) * ppu_;
    emY = s.textHeight * std::fabs(sc.y * std::cos(o.localEuler.x * kDegToRad)) * ppu_;
}

void SceneDrawer::TextEm(const TextRenderer& t, float& emX, float& emY, float& anchorX01) const {
    Vec3 sc = t.gameObject().LossyScale();
    emX = t.height * std::fabs(sc.x) * ppu_;
    emY = t.height * std::fabs(sc.y) * ppu_;
    anchorX01 = t.align == TextAlign::Left ? 0.0f : (t.align == TextAlign::Right ? 1.0f : 0.5f);
    // Text wider than maxWidth shrinks on both axes, which keeps its proportions. With an em of 36
    // pixels and 10 em of text it is 360 wide; a limit of 288 gives k = 0.8 and an em of 28.8.
    if (t.maxWidth > 0.0f) {
        const float limit = t.maxWidth * std::fabs(sc.x) * ppu_;
        const float wide = text_.WidthPerEm(t.text) * emX;
        if (wide > limit && wide > 0.0f) {
            const float k = limit / wide;
            emX *= k;
            emY *= k;
        }
    }
}

bool SceneDrawer::TextExact(std::string_view text, float emX, float emY, float angle,
                            const Color& color, const Color& shadow) const {
    // Whether clipping leaves the text's pixels alone: it must be upright, equally scaled on both
    // axes to within half a pixel, and already in the cache at this pixel height, the shadow as
    // well if it shows. Text not yet there counts as inexact, so FindDirty will not cut through
    // it.
    const int px = std::max(static_cast<int>(std::lround(emY)), TextCache::kSmallestRaster);
    return Upright(angle) && std::fabs(emX - emY) < 0.5f &&
           text_.Peek(text, Rgb(color), px) != nullptr &&
           (shadow.a <= 0.0f || text_.Peek(text, Rgb(shadow), px) != nullptr);
}

// ---- Drawing ---------------------------------------------------------------

void SceneDrawer::DrawAll(const SDL_Rect* clip) {
    // Paints the items that touch `clip`, or the whole screen when it is null. The clip rectangle
    // stays set on the renderer; Draw resets it after the last piece.
    SDL_RenderSetClipRect(renderer_, clip);
    clip_ = clip != nullptr
                ? *clip
                : SDL_Rect{0, 0, static_cast<int>(halfW_ * 2.0f), static_cast<int>(halfH_ * 2.0f)};
    // What lies under an opaque picture that covers all of the clip is not
    // drawn: neither the background nor the items before it.
    std::size_t first = items_.size();
    while (first > 0 && !Contains(items_[first - 1].opaque, clip_)) --first;
    // The search runs from the top down and stops one past the covering item. If item 6 of 10
    // covers the clip, `first` is 7 and becomes 6: items 0 to 5 are skipped and drawing starts
    // with 6 itself. 0 means that nothing covers it and the background is needed.
    if (first > 0) {
        --first;
        for (std::size_t i = 0; i < first; ++i)
            stats_.hidden +=
                items_[i].bounds.w > 0 && SDL_HasIntersection(&items_[i].bounds, &clip_);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        Background(background_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (std::size_t i = first; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.bounds.w <= 0 || it.bounds.h <= 0) continue;
        if (clip != nullptr && !SDL_HasIntersection(&it.bounds, clip)) continue;
        // Cleared before each item so that it speaks for this one alone. An item met in several
        // pieces is counted once, and the mark reaches the next frame through Remember.
        inexact_ = false;
        DrawItem(it);
        if (inexact_ && !provisional_[i]) {
            provisional_[i] = true;
            ++stats_.provisional;
        }
    }
}

void SceneDrawer::Background(const Color& c) {
    // A gentle fall from slightly lighter at the top to slightly darker at the
    // bottom, drawn as flat bands one colour step apart: as smooth as 8 bits
    // allow, at the cost of a plain clear.
    Color top{std::min(1.0f, c.r * 1.12f + 0.02f), std::min(1.0f, c.g * 1.12f + 0.02f),
              std::min(1.0f, c.b * 1.12f + 0.02f), 1.0f};
    Color bottom{c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, 1.0f};
    Color32 t = top.To32();
    Color32 b = bottom.To32();
    // One band for each colour step of the channel that changes most: a difference of 48 gives 49
    // bands, and 96 is the limit.
    int steps = std::max({std::abs(t.r - b.r), std::abs(t.g - b.g), std::abs(t.b - b.b)}) + 1;
    steps = std::clamp(steps, 1, 96);
    const float h = halfH_ * 2.0f;
    for (int i = 0; i < steps; ++i) {
        // A band ends at the same rounded row where the next begins, so there is no gap or overlap
        // between them.
        float y0 = std::floor(h * static_cast<float>(i) / static_cast<float>(steps));
        float y1 = std::floor(h * static_cast<float>(i + 1) / static_cast<float>(steps));
        // The colour is taken at the middle of the band, hence the added half.
        Color32 k =
            Lerp(top, bottom, (static_cast<float>(i) + 0.5f) / static_cast<float>(steps)).To32();
        SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, 255);
        SDL_FRect band{0.0f, y0, halfW_ * 2.0f, y1 - y0};
        SDL_RenderFillRectF(renderer_, &band);
    }
}

}  // namespace hx::sdl
