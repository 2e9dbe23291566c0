// The scene drawer, continued: drawing each kind of item (pictures, texts,
// images with their fills and shine, particles, lines and trails).

#include "platform/sdl/DrawHelpers.h"
#include "platform/sdl/Fingerprint.h"
#include "platform/sdl/ImageGeometry.h"
#include "platform/sdl/SceneDrawer.h"
#include "runtime/Render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hx::sdl {

using namespace draw;

// The kind tag alone picks the cast, and static_cast checks nothing at run time, so an item's kind
// must match the real type of its component.
void SceneDrawer::DrawItem(const Item& it) {
    switch (it.kind) {
        case Kind::Sprite:
            DrawSprite(*static_cast<const SpriteRenderer*>(it.component));
            break;
        case Kind::Text:
            DrawText(*static_cast<const TextRenderer*>(it.component));
            break;
        case Kind::Image:
            DrawImage(*static_cast<const Image*>(it.component));
            break;
        case Kind::Particles:
            DrawParticles(*static_cast<const ParticleSystem*>(it.component));
            break;
        case Kind::Line:
            DrawLine(*static_cast<const LineRenderer*>(it.component));
            break;
        case Kind::Trail:
            DrawTrail(*static_cast<const TrailRenderer*>(it.component));
            break;
    }
}

// Draws one textured quad and returns whether a copy was issued. A null texture, a nearly
// invisible tint, a side under a quarter of a pixel or a quad off screen gives false and draws
// nothing.
bool SceneDrawer::Blit(SDL_Texture* tex, const Quad& q, const Color& tint, const SDL_Rect* src) {
    if (tex == nullptr || tint.a <= 0.002f || q.w < 0.25f || q.h < 0.25f) return false;
    // The farthest corner from the pivot gives a circle that holds the quad at any angle. With a
    // 40 x 30 quad anchored at its top-left corner, rx is 40, ry is 30 and the radius 50.
    const float rx = std::max(q.anchor.x, q.w - q.anchor.x);
    const float ry = std::max(q.anchor.y, q.h - q.anchor.y);
    if (!OnScreen(q.at, std::sqrt(rx * rx + ry * ry))) return false;
    Color32 k = tint.To32();
    // Modulation stays on a texture after the call, and textures are shared between items, so both
    // colour and alpha are set before each copy.
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    // The rectangle is given unrotated. SDL turns it about q.anchor, measured from its top-left
    // corner, which puts the pivot exactly on q.at.
    SDL_FRect dst{q.at.x - q.anchor.x, q.at.y - q.anchor.y, q.w, q.h};
    if (Upright(q.angle) && q.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, tex, src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, tex, src, &dst, static_cast<double>(q.angle), &q.anchor,
                          q.flip);
    }
    ++stats_.drawn;
    return true;
}

// Draws the queued triangles in one call, with `tex` or, when it is null, in the vertex colours
// alone. The queues are emptied even if nothing could be drawn, because the callers number their
// vertices from zero.
void SceneDrawer::FlushGeometry(SDL_Texture* tex, SDL_BlendMode mode) {
    if (!verts_.empty() && !indices_.empty()) {
        if (tex != nullptr) {
            // The colour travels in the vertices here, so the texture's own modulation goes back
            // to neutral, whatever tint Blit left on it.
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        // Blending is put back because Blit never sets it: a texture left in additive mode after a
        // shine would be added, not blended, in its next copy.
        if (tex != nullptr) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        ++stats_.drawn;
    }
    verts_.clear();
    indices_.clear();
}

// The sprite pointer is followed unchecked, so only renderers that have a sprite may come here. A
// sprite with text is drawn as text, any other as a picture.
void SceneDrawer::DrawSprite(const SpriteRenderer& sr) {
    const GameObject& o = sr.gameObject();
    const Sprite& s = *sr.sprite;
    if (!s.text.empty()) {
        DrawTextSprite(o, s, sr.color);
    } else {
        DrawPicture(s, SpriteQuad(o, s), sr.color);
    }
}

// Takes one of three routes: triangles or a kept turned copy for a tilted picture in software, a
// plain scaled blit for other renderers, and for an upright one in software a 1:1 copy, put
// together from parts when no baked texture is ready.
void SceneDrawer::DrawPicture(const Sprite& s, const Quad& q, const Color& tint) {
    if (software_ && !Upright(q.angle)) {
        DrawTurned(s, q, tint);
        return;
    }
    // Blit rejects a tint at this same alpha threshold, so the software route below goes on only
    // with a visible tint.
    if (!software_ || tint.a <= 0.002f) {
        Blit(sprites_.Plain(s), q, tint);
        return;
    }
    // Upright with the software renderer: always copied 1:1 from a texture
    // of the drawn size, at whole pixels, so that clipping changes nothing.
    const int bw = static_cast<int>(std::lround(q.w));
    const int bh = static_cast<int>(std::lround(q.h));
    if (bw <= 0 || bh <= 0) return;
    // The rectangle is centred on q.at and q.anchor is not read, so this route suits quads
    // anchored at their middle. A picture 25 wide at x = 100 starts at floor(87.5) = 87.
    const int ox = static_cast<int>(std::floor(q.at.x - static_cast<float>(bw) * 0.5f));
    const int oy = static_cast<int>(std::floor(q.at.y - static_cast<float>(bh) * 0.5f));
    const SDL_Rect whole{ox, oy, bw, bh};
    SDL_Rect shown;
    // clip_ must already hold the area being painted: it decides which part is worked out below,
    // and a picture wholly outside it costs nothing more.
    if (!SDL_IntersectRect(&whole, &clip_, &shown)) return;
    const Color32 tint32 = tint.To32();
    // Copies at the size given, with neutral modulation: the tint was handed to the cache when the
    // texture was asked for, and applying it here would tint twice.
    auto copy = [this](SDL_Texture* tex, const SDL_Rect& to, const SDL_Rect* src) {
        const SDL_FRect dst{static_cast<float>(to.x), static_cast<float>(to.y),
                            static_cast<float>(to.w), static_cast<float>(to.h)};
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderCopyF(renderer_, tex, src, &dst);
        ++stats_.drawn;
    };
    bool later = false;
    if (SDL_Texture* baked = sprites_.Baked(s, tint32, bw, bh, q.flip, &later)) {
        copy(baked, whole, nullptr);
        return;
    }
    if (later) inexact_ = true;
    // Made for this draw: only the part on screen, and for a big picture not
    // its plain middle either, whose rows are filled rectangles.
    SDL_Rect core{0, 0, 0, 0};
    const SpriteCache::PlainRows* plain = nullptr;
    const bool flipY = (q.flip & SDL_FLIP_VERTICAL) != 0;
    // Only above 1048576 pixels is the search for a plain middle made: 1024 x 1024 does not
    // qualify, 1280 x 1024 does. The cast to long comes before the product.
    if (static_cast<long>(bw) * bh > 1L << 20) {
        plain = &sprites_.RowCore(s);
        const SDL_Rect& u = plain->rect;
        if (u.w > 0) {
            // The columns and rows of the picture that show the middle (see
            // SpriteCache::Transient).
            auto span = [](long from, long to, long srcLen, long len, bool mirrored, int& first,
                           int& count) {
                // Rounds a quotient up for either sign, as integer division cuts towards zero. The
                // numerator is negative when the middle starts at source column 0, and the result
                // is then 0.
                auto ceilDiv = [](long n, long d) {
                    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
                };
                // Drawn pixel x shows source pixel (2x + 1) srcLen / 2len, rounded down; a and b
                // are the first and last x that land in from..to - 1. For source 10 to 90 of 100
                // drawn 200 wide, a = ceil(19.5) = 20 and b = ceil(179.5) - 1 = 179.
                long a = std::max(0L, ceilDiv(2 * from * len - srcLen, 2 * srcLen));
                long b = std::min(len - 1, ceilDiv(2 * to * len - srcLen, 2 * srcLen) - 1);
                // Mirroring swaps the ends of the run: in a length of 200, pixels 20 to 99 become
                // 100 to 179.
                if (mirrored) {
                    const long t = len - 1 - b;
                    b = len - 1 - a;
                    a = t;
                }
                // A strongly shrunk picture may have no pixel that lands in the middle. The count
                // is then 0 and everything is drawn as surrounding parts.
                first = static_cast<int>(a);
                count = static_cast<int>(std::max(0L, b - a + 1));
            };
            span(u.x, u.x + u.w, s.width, bw, (q.flip & SDL_FLIP_HORIZONTAL) != 0, core.x, core.w);
            span(u.y, u.y + u.h, s.height, bh, flipY, core.y, core.h);
            // From here on core is in screen pixels, like shown, so the two can be intersected.
            core.x += ox;
            core.y += oy;
        }
    }
    SDL_Rect mid;
    if (core.w > 0 && core.h > 0 && SDL_IntersectRect(&core, &shown, &mid)) {
        // Picture row y shows source row (2y + 1) sh / 2h (mirrored as
        // asked): a run of rows that show the same colour is one rectangle.
        auto colourOf = [&](int screenY) {
            // Must use the same mapping from drawn to source rows as span above, or the fills
            // would not line up with the copied parts around them. The clamp keeps the index
            // inside the stored rows.
            long y = screenY - oy;
            if (flipY) y = bh - 1 - y;
            const long sy = std::min((2 * y + 1) * s.height / (2L * bh), s.height - 1L);
            const Color32 k = plain->rows[static_cast<std::size_t>(
                std::clamp<long>(sy - plain->rect.y, 0, plain->rect.h - 1))];
            // Multiplies the tint in, rounded to nearest: 200 tinted by 128 gives (25600 + 127) /
            // 255 = 100. The alpha is the tint's alone, so the middle is treated as opaque in the
            // picture itself.
            return Color32{static_cast<Uint8>((k.r * tint32.r + 127) / 255),
                           static_cast<Uint8>((k.g * tint32.g + 127) / 255),
                           static_cast<Uint8>((k.b * tint32.b + 127) / 255), tint32.a};
        };
        int from = mid.y;
        Color32 c = colourOf(from);
        // Runs one step past the last row so that the final run is filled too. With mid.y = 10,
        // six rows and a colour change at 14, it fills four rows from 10 when y is 14, and two
        // rows from 14 when y is 16.
        for (int y = mid.y + 1; y <= mid.y + mid.h; ++y) {
            const Color32 next = y < mid.y + mid.h ? colourOf(y) : Color32{};
            if (y < mid.y + mid.h && next == c) continue;
            Fill({mid.x, from, mid.w, y - from}, c);
            from = y;
            c = next;
        }
    } else {
        // An empty middle at the corner of shown makes the first part below the whole visible area
        // and leaves the other three empty.
        mid = {shown.x, shown.y, 0, 0};
    }
    // What is shown around the middle: above, below, left and right of it.
    const SDL_Rect parts[4] = {
        {shown.x, shown.y, shown.w, mid.h > 0 ? mid.y - shown.y : shown.h},
        {shown.x, mid.y + mid.h, shown.w, mid.h > 0 ? shown.y + shown.h - (mid.y + mid.h) : 0},
        {shown.x, mid.y, mid.x - shown.x, mid.h},
        {mid.x + mid.w, mid.y, shown.x + shown.w - (mid.x + mid.w), mid.h},
    };
    // The parts neither overlap each other nor the middle, which matters for a translucent tint,
    // as a pixel covered twice would be blended twice. For 100 x 100 shown with a middle of 50 x
    // 40 at (20, 30), they are 100 x 30 above and below, 20 x 40 left and 30 x 40 right.
    for (const SDL_Rect& part : parts) {
        if (part.w <= 0 || part.h <= 0) continue;
        SDL_Rect src;
        // The cache is asked in the picture's own pixels, not the screen's, and fills src with the
        // place in its texture to copy from.
        const SDL_Rect local{part.x - ox, part.y - oy, part.w, part.h};
        if (SDL_Texture* t = sprites_.Transient(s, tint32, bw, bh, q.flip, local, src))
            copy(t, part, &src);
    }
}

// Empty rectangles and fully transparent colours are dropped first. An opaque colour overwrites
// what is there, and any other is copied from the one-colour band flat_.
void SceneDrawer::Fill(const SDL_Rect& r, Color32 c) {
    if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
    ++stats_.drawn;
    if (c.a == 255) {
        // With full alpha blending would give the same pixels, so it is switched off for the fill
        // and back on afterwards for later draws.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    // The software renderer blends a filled rectangle with a slow loop of its
    // own; it copies a picture with an alpha channel twice as fast, and the
    // pixels come out as those of the picture the fill stands for. So the
    // colour goes into such a picture, a band of rows at a time, and is
    // copied from there.
    constexpr int kBand = 64;
    if (flat_ == nullptr || flatW_ < r.w) {
        if (flat_ != nullptr) SDL_DestroyTexture(flat_);
        // The width is rounded up to a multiple of 256, so that slightly wider fills do not remake
        // the texture: 300 becomes 512, and 256 stays 256.
        flatW_ = (r.w + 255) / 256 * 256;
        flat_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  flatW_, kBand);
        // A new texture has no known contents. Colours with zero alpha returned above, so this
        // value matches no request and forces the band to be filled below.
        flatColour_ = {0, 0, 0, 0};
        if (flat_ == nullptr) {
            // Nothing is drawn when the texture cannot be made; with flat_ still null, the next
            // translucent fill tries again.
            flatW_ = 0;
            return;
        }
        SDL_SetTextureBlendMode(flat_, SDL_BLENDMODE_BLEND);
    }
    if (!(flatColour_ == c)) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(flat_, nullptr, &pixels, &pitch) != 0) return;
        const std::uint32_t value =
            std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        // The full width is filled, not just r.w, because flatColour_ speaks for the whole texture
        // and a later, wider fill of the same colour relies on it.
        for (int y = 0; y < kBand; ++y) {
            // Rows are stepped in bytes by the pitch SDL reports, which may be more than four
            // bytes times the width.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * pitch);
            std::fill_n(row, flatW_, value);
        }
        SDL_UnlockTexture(flat_);
        flatColour_ = c;
    }
    SDL_SetTextureColorMod(flat_, 255, 255, 255);
    SDL_SetTextureAlphaMod(flat_, 255);
    // A fill 150 rows high takes three copies, of 64, 64 and 22 rows, each from the top of the
    // band and at its own size.
    for (int y = r.y; y < r.y + r.h; y += kBand) {
        const int h = std::min(kBand, r.y + r.h - y);
        const SDL_Rect src{0, 0, r.w, h};
        const SDL_Rect dst{r.x, y, r.w, h};
        SDL_RenderCopy(renderer_, flat_, &src, &dst);
    }
}

// Draws a tilted picture in software, from a kept turned copy if there is one and otherwise as
// triangles. It skips the same invisible, tiny and off-screen quads as Blit, before any texture is
// asked for.
void SceneDrawer::DrawTurned(const Sprite& s, const Quad& q, const Color& tint) {
    if (tint.a <= 0.002f || q.w < 0.25f || q.h < 0.25f) return;
    const float rx = std::max(q.anchor.x, q.w - q.anchor.x);
    const float ry = std::max(q.anchor.y, q.h - q.anchor.y);
    if (!OnScreen(q.at, std::sqrt(rx * rx + ry * ry))) return;
    SDL_Texture* tex = sprites_.Plain(s);
    if (tex == nullptr) return;
    const SDL_Color k = ToSdl(tint);
    // A picture that keeps its size and angle for two draws in a row is kept
    // turned, and copied from then on (with its pivot on a whole pixel):
    // several times cheaper than triangles, which stand in until then.
    const int w = static_cast<int>(std::lround(q.w));
    const int h = static_cast<int>(std::lround(q.h));
    // Only small ones: a long turned picture's box is mostly empty.
    const float boxW = std::fabs(q.w * std::cos(q.angle * kDegToRad)) +
                       std::fabs(q.h * std::sin(q.angle * kDegToRad));
    const float boxH = std::fabs(q.w * std::sin(q.angle * kDegToRad)) +
                       std::fabs(q.h * std::cos(q.angle * kDegToRad));
    // The box limit is 65536 pixels. A 400 x 20 picture at 45 degrees has a box about 297 on a
    // side, over 88000 pixels, so it is always drawn as triangles; these are then its final look,
    // and inexact_ is left alone.
    if (static_cast<long>(w) * h >= 64 && boxW * boxH <= static_cast<float>(kMostTurnedPixels)) {
        // The key holds full alpha whatever the tint's, since alpha is applied at the copy: a
        // picture that only fades keeps its turned texture. The angle is rounded to hundredths, so
        // 12.346 degrees is stored as 1235.
        const TurnedKey key{
            s.serial, {k.r, k.g, k.b, 255},     w,
            h,        static_cast<int>(q.flip), static_cast<int>(std::lround(q.angle * 100.0f))};
        Fingerprint f;
        f.U(key.serial);
        f.U(std::uint64_t{k.r} << 16 | std::uint64_t{k.g} << 8 | k.b);
        f.U(static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint32_t>(h));
        // The angle goes through 32 bits first, so that a negative one does not spread its sign
        // over the flip bits above.
        f.U(static_cast<std::uint64_t>(key.flip) << 40 ^ static_cast<std::uint32_t>(key.angle));
        Turned& t = turned_[f.h];
        // The map is indexed by the hash alone, so the full key is compared as well. A different
        // picture under the same hash takes the entry over, and the old texture is freed and
        // uncounted first.
        if (!(t.key == key)) {
            if (t.texture != nullptr) {
                SDL_DestroyTexture(t.texture);
                --turnedKept_;
            }
            t = Turned{};
            t.key = key;
        }
        // True when this key was last asked for in this frame or the one before: in frame 42, a
        // last request in 41 counts and one in 40 does not. Zero means never asked.
        const bool again = t.lastAsked != 0 && t.lastAsked + 1 >= frame_;
        t.lastAsked = frame_;
        // The budget is spent per attempt, even one that fails. MakeTurned adds nothing to
        // turned_, so the reference t stays valid across the call.
        if (t.texture == nullptr && again && turnBudget_ > 0 && turnedKept_ < kMostTurned) {
            --turnBudget_;
            MakeTurned(tex, q, t);
        }
        if (t.texture != nullptr) {
            const SDL_Rect dst{static_cast<int>(std::floor(q.at.x)) - t.pivotX,
                               static_cast<int>(std::floor(q.at.y)) - t.pivotY, t.width, t.height};
            SDL_SetTextureColorMod(t.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t.texture, k.a);
            SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
            ++stats_.drawn;
            return;
        }
        inexact_ = true;  // drawn again once it is kept
    }
    TurnedStrips(q, q.at, k);
    FlushGeometry(tex, SDL_BLENDMODE_BLEND);
}

// Renders the picture, turned and tinted, into a texture of its own and stores it in t. On failure
// t.texture stays null and DrawTurned falls back to triangles. The geometry queues must be empty
// on entry.
void SceneDrawer::MakeTurned(SDL_Texture* tex, const Quad& q, Turned& t) {
    // The turned corners about the pivot, and the box that holds them with a
    // pixel to spare.
    const float c = std::cos(q.angle * kDegToRad);
    const float sn = std::sin(q.angle * kDegToRad);
    Extent e;
    for (float x : {0.0f, q.w}) {
        for (float y : {0.0f, q.h}) {
            const float dx = x - q.anchor.x;
            const float dy = y - q.anchor.y;
            e.Add(dx * c - dy * sn, dx * sn + dy * c);
        }
    }
    const SDL_Rect box = e.Rect();
    // Shifts the box so that its left and top edges land on pixel 1. With box.x = -50 and a width
    // of 100, pivotX is 51 and the texture 102 wide, with one clear column on each side.
    const int pivotX = 1 - box.x;
    const int pivotY = 1 - box.y;
    const int tw = box.w + 2;
    const int th = box.h + 2;
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (made == nullptr) return;
    // The current target is remembered because this runs in the middle of a draw, which must go on
    // where it was, also when switching fails.
    SDL_Texture* out = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, made) != 0) {
        SDL_DestroyTexture(made);
        SDL_SetRenderTarget(renderer_, out);
        return;
    }
    // The box is cleared to full transparency, so that the corners the turned picture leaves
    // uncovered do not show when it is copied.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied as they are, alpha and all, not blended onto the clear box.
    TurnedStrips(q, {static_cast<float>(pivotX), static_cast<float>(pivotY)},
                 {t.key.tint.r, t.key.tint.g, t.key.tint.b, 255});
    FlushGeometry(tex, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, out);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Switching targets drops the clip: the draw goes on within its own.
    SDL_RenderSetClipRect(renderer_, &clip_);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Counted only once the texture exists, to match DrawTurned, which counts down only for
    // entries that hold one.
    ++turnedKept_;
    t.texture = made;
    t.pivotX = pivotX;
    t.pivotY = pivotY;
    t.width = tw;
    t.height = th;
}

void SceneDrawer::TurnedStrips(const Quad& q, SDL_FPoint at, SDL_Color k) {
    // The software renderer turns a copied picture by making a turned copy
    // of its whole bounding box, every draw, and blends all of that box. As
    // triangles only the picture's own pixels are visited, and each pixel
    // comes out the same whether or not the draw is clipped. Each triangle
    // walks its own bounding box, so a long picture goes as a row of
    // squarish pieces, whose boxes waste little.
    const bool wide = q.w >= q.h;
    const float longSide = wide ? q.w : q.h;
    const float shortSide = std::max(wide ? q.h : q.w, 1.0f);
    // A 200 x 30 picture gives ceil(6.67) = 7 pieces. The short side counts as at least 1, which
    // avoids a division by zero, and 32 pieces is the limit.
    const int pieces = std::clamp(static_cast<int>(std::ceil(longSide / shortSide)), 1, 32);
    const float c = std::cos(q.angle * kDegToRad);
    const float sn = std::sin(q.angle * kDegToRad);
    // Turns a point of the quad about its anchor and moves it to `at`. As screen y grows
    // downwards, positive angles turn clockwise: at 90 degrees a point 10 to the right of the
    // anchor lands 10 below it.
    auto corner = [&](float x, float y) {
        const float dx = x - q.anchor.x;
        const float dy = y - q.anchor.y;
        return SDL_FPoint{at.x + dx * c - dy * sn, at.y + dx * sn + dy * c};
    };
    const bool flipX = (q.flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool flipY = (q.flip & SDL_FLIP_VERTICAL) != 0;
    for (int i = 0; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        for (int side = 0; side < 2; ++side) {
            // Along the long side by t, across it by side.
            const float x = wide ? t * q.w : static_cast<float>(side) * q.w;
            const float y = wide ? static_cast<float>(side) * q.h : t * q.h;
            float u = x / q.w;
            float v = y / q.h;
            // Mirroring only swaps texture coordinates, so the outline and the pivot stay where
            // they are.
            if (flipX) u = 1.0f - u;
            if (flipY) v = 1.0f - v;
            verts_.push_back({corner(x, y), k, {u, v}});
        }
        if (i > 0) {
            // Each step after the first joins two new vertices to the previous two: for i = 1 the
            // triangles are 0, 1, 3 and 0, 3, 2. The numbers count from an empty verts_.
            const int b = 2 * i;
            indices_.insert(indices_.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    }
}

// Text in place of a picture is centred on the object, and the transparent shadow colour means
// that no shadow is drawn. The angle is negated because world rotation runs against the clockwise
// screen angle.
void SceneDrawer::DrawTextSprite(const GameObject& o, const Sprite& s, const Color& tint) {
    float emX, emY;
    TextSpriteEm(o, s, emX, emY);
    DrawTextAt(s.text, ToScreen(o.Position()), emX, emY, 0.5f, -o.WorldRotationZ(), tint,
               {0, 0, 0, 0});
}

void SceneDrawer::DrawText(const TextRenderer& t) {
    float emX, emY, anchor;
    TextEm(t, emX, emY, anchor);
    DrawTextAt(t.text, ToScreen(t.gameObject().Position()), emX, emY, anchor,
               -t.gameObject().WorldRotationZ(), t.color, t.outline);
}

void SceneDrawer::DrawTextAt(std::string_view text, SDL_FPoint at, float emX, float emY,
                             float anchorX01, float angle, const Color& color,
                             const Color& shadow) {
    if (emY < static_cast<float>(TextCache::kMinPx) || emX <= 0.0f || color.a <= 0.002f) return;
    // A very small text is drawn from a larger one shrunk: the font's own
    // small sizes space their letters unevenly.
    const int px = std::max(static_cast<int>(std::lround(emY)), TextCache::kSmallestRaster);
    auto place = [&](const TextCache::Entry& e, SDL_FPoint p) {
        // The cache may hand back an entry of another size than asked for, so the scale comes from
        // the entry's own px. With emY = 30 and an entry of 24, ky is 1.25 and a height of 32 is
        // drawn as 40.
        const float kx = emX / static_cast<float>(e.px);
        const float ky = emY / static_cast<float>(e.px);
        const float w = static_cast<float>(e.width) * kx;
        const float h = static_cast<float>(e.height) * ky;
        // Any other size than the wanted one marks the item as inexact; only a smaller one, which
        // has to be stretched, counts as enlarged.
        if (e.px != px) inexact_ = true;
        if (e.px < px) ++stats_.textsEnlarged;
        return Quad{p, w, h, {w * anchorX01, e.anchorY * ky}, angle, SDL_FLIP_NONE};
    };
    // The outline colour is a shadow a little below and to the right.
    if (shadow.a > 0.0f) {
        if (const TextCache::Entry* e = text_.Get(text, Rgb(shadow), px, !software_)) {
            // The offset grows with the text but stays within 1 to 5 pixels: a size of 10 gives 1,
            // 60 gives 2 and 200 gives 5.
            const float off = std::clamp(std::round(emY * 0.035f), 1.0f, 5.0f);
            // The colour was given to the cache, so the tint is white and carries alpha only.
            // Multiplying by the text's alpha makes the shadow fade along with it.
            Blit(e->texture, place(*e, {at.x + off, at.y + off}), {1, 1, 1, shadow.a * color.a});
        }
    }
    // Drawn after the shadow, so that the letters lie on top of it.
    if (const TextCache::Entry* e = text_.Get(text, Rgb(color), px, !software_)) {
        Blit(e->texture, place(*e, at), {1, 1, 1, color.a});
    }
}

void SceneDrawer::DrawImage(const Image& im) {
    const GameObject& o = im.gameObject();
    // The image's own sprite comes first, then the main texture of its material. With neither, spr
    // stays null and the shape is filled with the plain colour.
    const Sprite* spr = im.sprite ? im.sprite.get() : nullptr;
    if (spr == nullptr && im.material != nullptr && im.material->mainTexture)
        spr = im.material->mainTexture.get();
    const float fill = std::clamp(im.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || im.color.a <= 0.002f) return;
    if (spr != nullptr && !spr->text.empty()) {
        DrawTextSprite(o, *spr, im.color);
        return;
    }
    Vec3 sc = o.LossyScale();
    // A negative scale gives a negative width or height, which stands for mirroring, so the size
    // checks below use magnitudes.
    const float w = im.size.x * sc.x * ppu_;
    const float h = im.size.y * sc.y * ppu_;
    if (std::fabs(w) < 0.25f || std::fabs(h) < 0.25f) return;
    const SDL_FPoint centre = ToScreen(o.Position());
    // The frame below is the centre plus two half-axes, towards the image's right and top edges.
    // At a world rotation of 90 degrees the first points up the screen and the second to the left,
    // a counterclockwise turn.
    const float rot = o.WorldRotationZ() * kDegToRad;
    const float c = std::cos(rot);
    const float s = std::sin(rot);
    // Screen y grows downwards, hence the signs.
    const ImageFrame f{centre, {c * w * 0.5f, -s * w * 0.5f}, {-s * h * 0.5f, -c * h * 0.5f}};
    const float aspect = std::fabs(h) / std::fabs(w);
    // The plain texture only where it is drawn from: a whole picture is
    // copied from one of its drawn size with the software renderer.
    auto plain = [this, spr] { return spr != nullptr ? sprites_.Plain(*spr) : nullptr; };

    if (fill >= 1.0f && spr != nullptr && SpriteCache::HasPixels(*spr)) {
        // Blit and DrawTurned drop quads of negative size, so the signs become flips and the quad
        // gets the magnitudes.
        int flip = (w < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (h < 0.0f ? SDL_FLIP_VERTICAL : 0);
        float aw = std::fabs(w);
        float ah = std::fabs(h);
        DrawPicture(*spr,
                    {centre,
                     aw,
                     ah,
                     {aw * 0.5f, ah * 0.5f},
                     -o.WorldRotationZ(),
                     static_cast<SDL_RendererFlip>(flip)},
                    im.color);
    } else {
        // A radial image that is completely full goes through HorizontalFill as well, since no
        // sector has to be cut out of it.
        if (im.fill == Image::Fill::Radial && fill < 1.0f) {
            RadialFill(f, fill, aspect, ToSdl(im.color), verts_, indices_);
        } else {
            HorizontalFill(f, fill, ToSdl(im.color), verts_, indices_);
        }
        FlushGeometry(plain(), SDL_BLENDMODE_BLEND);
    }

    // The shine is a second pass over the finished image, added to it, so it can only brighten. A
    // negative pass means no band at this moment.
    Shine shine;
    if (im.material == nullptr || !Shine::From(*im.material, shine)) return;
    const float pass = ShinePass(*im.material, time_);
    if (pass < 0.0f) return;
    ShineBand(f, shine, aspect, pass, im.color.a, verts_, indices_);
    FlushGeometry(plain(), SDL_BLENDMODE_ADD);
}

void SceneDrawer::DrawParticles(const ParticleSystem& ps) {
    SDL_Texture* dot = DotTexture();
    for (const auto& p : ps.Particles()) {
        // Skipping a life of zero or less also keeps the division below valid. Alpha falls in a
        // straight line with age: at 1.5 of a life of 2, a quarter is left.
        if (p.life <= 0.0f) continue;
        Color c = p.color;
        c.a *= std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f);
        const float d = p.size * ppu_;
        Blit(dot, {ToScreen(p.pos), d, d, {d * 0.5f, d * 0.5f}, 0.0f, SDL_FLIP_NONE}, c);
    }
}

// Draws the segment between the first two points as a quad of two triangles; both points must
// exist.
void SceneDrawer::DrawLine(const LineRenderer& ln) {
    const GameObject& o = ln.gameObject();
    const SDL_FPoint a = ToScreen(ln.useWorldSpace ? ln.points[0] : o.TransformPoint(ln.points[0]));
    const SDL_FPoint b = ToScreen(ln.useWorldSpace ? ln.points[1] : o.TransformPoint(ln.points[1]));
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A segment of almost no length has no usable direction, and the normal below divides by its
    // length.
    if (len < 1e-3f || ln.color.a <= 0.002f) return;
    const float hw = std::max(0.5f, ln.width * ppu_ * 0.5f);
    // The normal scaled to half the width, which is at least half a pixel. For a segment of (30,
    // 40), length 50 and half width 5, it is (-4, 3).
    const float nx = -dy / len * hw;
    const float ny = dx / len * hw;
    const SDL_Color c = ToSdl(ln.color);
    verts_.push_back({{a.x + nx, a.y + ny}, c, {0, 0}});
    verts_.push_back({{b.x + nx, b.y + ny}, c, {0, 0}});
    verts_.push_back({{b.x - nx, b.y - ny}, c, {0, 0}});
    verts_.push_back({{a.x - nx, a.y - ny}, c, {0, 0}});
    indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    FlushGeometry(nullptr, SDL_BLENDMODE_BLEND);
}

// Builds one ribbon through the recorded points, with two vertices at each. The list must not be
// empty, as its last point is read before the count is checked.
void SceneDrawer::DrawTrail(const TrailRenderer& tr) {
    const auto& pts = tr.Points();
    const Vec3 head = tr.gameObject().Position();
    // While the trail is emitting, the object's present position is added as an extra point, so
    // that the ribbon reaches it between recorded points. It is left out when it coincides with
    // the last one.
    const bool withHead = tr.emitting && Vec3::Distance(pts.back().pos, head) > 1e-4f;
    const int n = static_cast<int>(pts.size()) + (withHead ? 1 : 0);
    if (n < 2) return;
    const float hw = std::max(0.5f, tr.width * ppu_ * 0.5f);
    const float life = std::max(tr.time, 1e-3f);
    auto pointAt = [&](int i) {
        return i < static_cast<int>(pts.size()) ? pts[static_cast<std::size_t>(i)].pos : head;
    };
    for (int i = 0; i < n; ++i) {
        // The direction at a point runs from its predecessor to its successor, which smooths the
        // joints. At either end the point itself stands in for the missing neighbour.
        const SDL_FPoint prev = ToScreen(pointAt(std::max(i - 1, 0)));
        const SDL_FPoint next = ToScreen(pointAt(std::min(i + 1, n - 1)));
        const SDL_FPoint here = ToScreen(pointAt(i));
        const float dx = next.x - prev.x;
        const float dy = next.y - prev.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        float age = i < static_cast<int>(pts.size())
                        ? static_cast<float>(time_ - pts[static_cast<std::size_t>(i)].t) / life
                        : 0.0f;
        age = std::clamp(age, 0.0f, 1.0f);
        // Narrowing towards the old end, as a streak behind a moving thing does.
        const float k = (1.0f - (1.0f - std::clamp(tr.endWidth, 0.0f, 1.0f)) * age) * hw;
        // When the neighbours coincide there is no direction, so the ribbon shrinks to a point
        // here rather than dividing by nearly zero.
        const float nx = len > 1e-4f ? -dy / len * k : 0.0f;
        const float ny = len > 1e-4f ? dx / len * k : 0.0f;
        const SDL_Color c = ToSdl(Lerp(tr.startColor, tr.endColor, age));
        verts_.push_back({{here.x + nx, here.y + ny}, c, {0, 0}});
        verts_.push_back({{here.x - nx, here.y - ny}, c, {0, 0}});
        if (i > 0) {
            const int v = 2 * i;
            indices_.insert(indices_.end(), {v - 2, v - 1, v + 1, v - 2, v + 1, v});
        }
    }
    FlushGeometry(nullptr, SDL_BLENDMODE_BLEND);
}

// Made on first use and kept in dot_. If creation fails it returns null, which Blit ignores, and
// the next call tries again.
SDL_Texture* SceneDrawer::DotTexture() {
    if (dot_ != nullptr) return dot_;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kDotSize * kDotSize));
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            // Pixel centres are mapped to the range -1 to 1, so the dot is symmetrical and its rim
            // lies at distance 1.
            const float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
            // A bright core that falls off smoothly to nothing at the rim.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Eases both ends of the fall-off: 0.5 stays 0.5, while 0.25 drops to about 0.16.
            a = a * a * (3.0f - 2.0f * a);
            const auto alpha = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
            // White throughout, with the shape in the alpha alone, so the tint set by Blit becomes
            // the particle's colour and filtering brings no dark fringe to the rim.
            px[static_cast<std::size_t>(y * kDotSize + x)] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    dot_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                             kDotSize, kDotSize);
    if (dot_ == nullptr) return nullptr;
    SDL_UpdateTexture(dot_, nullptr, px.data(), kDotSize * 4);
    SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(dot_, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return dot_;
}

}  // namespace hx::sdl
