// The scene drawer, continued: drawing each kind of item (pictures, texts,
// images with their fills and shine, particles, lines and trails).

#include "platform/sdl/DrawHelpers.h"
#include "platform/sdl/ImageGeometry.h"
#include "platform/sdl/SceneDrawer.h"
#include "runtime/Render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hx::sdl {

using namespace draw;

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

bool SceneDrawer::Blit(SDL_Texture* tex, const Quad& q, const Color& tint, const SDL_Rect* src) {
    if (tex == nullptr || tint.a <= 0.002f || q.w < 0.25f || q.h < 0.25f) return false;
    const float rx = std::max(q.anchor.x, q.w - q.anchor.x);
    const float ry = std::max(q.anchor.y, q.h - q.anchor.y);
    if (!OnScreen(q.at, std::sqrt(rx * rx + ry * ry))) return false;
    Color32 k = tint.To32();
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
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

void SceneDrawer::FlushGeometry(SDL_Texture* tex, SDL_BlendMode mode) {
    if (!verts_.empty() && !indices_.empty()) {
        if (tex != nullptr) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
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

void SceneDrawer::DrawSprite(const SpriteRenderer& sr) {
    const GameObject& o = sr.gameObject();
    const Sprite& s = *sr.sprite;
    if (!s.text.empty()) {
        DrawTextSprite(o, s, sr.color);
    } else {
        DrawPicture(s, SpriteQuad(o, s), sr.color);
    }
}

void SceneDrawer::DrawPicture(const Sprite& s, const Quad& q, const Color& tint) {
    if (!software_ || !Upright(q.angle) || tint.a <= 0.002f) {
        Blit(sprites_.Plain(s), q, tint);
        return;
    }
    // Upright with the software renderer: always copied 1:1 from a texture
    // of the drawn size, at whole pixels, so that clipping changes nothing.
    const int bw = static_cast<int>(std::lround(q.w));
    const int bh = static_cast<int>(std::lround(q.h));
    if (bw <= 0 || bh <= 0) return;
    const int ox = static_cast<int>(std::floor(q.at.x - static_cast<float>(bw) * 0.5f));
    const int oy = static_cast<int>(std::floor(q.at.y - static_cast<float>(bh) * 0.5f));
    const SDL_Rect whole{ox, oy, bw, bh};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&whole, &clip_, &shown)) return;
    const Color32 tint32 = tint.To32();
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
    // its plain middle either, which is a filled rectangle.
    SDL_Rect core{0, 0, 0, 0};
    Color32 coreColour;
    if (static_cast<long>(bw) * bh > 1L << 20) {
        const SDL_Rect& u = sprites_.UniformCore(s, coreColour);
        if (u.w > 0) {
            // The columns and rows of the picture that show the middle (see
            // SpriteCache::Transient).
            auto span = [](long from, long to, long srcLen, long len, bool mirrored, int& first,
                           int& count) {
                auto ceilDiv = [](long n, long d) {
                    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
                };
                long a = std::max(0L, ceilDiv(2 * from * len - srcLen, 2 * srcLen));
                long b = std::min(len - 1, ceilDiv(2 * to * len - srcLen, 2 * srcLen) - 1);
                if (mirrored) {
                    const long t = len - 1 - b;
                    b = len - 1 - a;
                    a = t;
                }
                first = static_cast<int>(a);
                count = static_cast<int>(std::max(0L, b - a + 1));
            };
            span(u.x, u.x + u.w, s.width, bw, (q.flip & SDL_FLIP_HORIZONTAL) != 0, core.x, core.w);
            span(u.y, u.y + u.h, s.height, bh, (q.flip & SDL_FLIP_VERTICAL) != 0, core.y, core.h);
            core.x += ox;
            core.y += oy;
        }
    }
    SDL_Rect mid;
    if (core.w > 0 && core.h > 0 && SDL_IntersectRect(&core, &shown, &mid)) {
        const Color32 c{static_cast<Uint8>((coreColour.r * tint32.r + 127) / 255),
                        static_cast<Uint8>((coreColour.g * tint32.g + 127) / 255),
                        static_cast<Uint8>((coreColour.b * tint32.b + 127) / 255), tint32.a};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &mid);
        ++stats_.drawn;
    } else {
        mid = {shown.x, shown.y, 0, 0};
    }
    // What is shown around the middle: above, below, left and right of it.
    const SDL_Rect parts[4] = {
        {shown.x, shown.y, shown.w, mid.h > 0 ? mid.y - shown.y : shown.h},
        {shown.x, mid.y + mid.h, shown.w, mid.h > 0 ? shown.y + shown.h - (mid.y + mid.h) : 0},
        {shown.x, mid.y, mid.x - shown.x, mid.h},
        {mid.x + mid.w, mid.y, shown.x + shown.w - (mid.x + mid.w), mid.h},
    };
    for (const SDL_Rect& part : parts) {
        if (part.w <= 0 || part.h <= 0) continue;
        SDL_Rect src;
        const SDL_Rect local{part.x - ox, part.y - oy, part.w, part.h};
        if (SDL_Texture* t = sprites_.Transient(s, tint32, bw, bh, q.flip, local, src))
            copy(t, part, &src);
    }
}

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
        const float kx = emX / static_cast<float>(e.px);
        const float ky = emY / static_cast<float>(e.px);
        const float w = static_cast<float>(e.width) * kx;
        const float h = static_cast<float>(e.height) * ky;
        if (e.px != px) inexact_ = true;
        if (e.px < px) ++stats_.textsEnlarged;
        return Quad{p, w, h, {w * anchorX01, e.anchorY * ky}, angle, SDL_FLIP_NONE};
    };
    // The outline colour is a shadow a little below and to the right.
    if (shadow.a > 0.0f) {
        if (const TextCache::Entry* e = text_.Get(text, Rgb(shadow), px, !software_)) {
            const float off = std::clamp(std::round(emY * 0.035f), 1.0f, 5.0f);
            Blit(e->texture, place(*e, {at.x + off, at.y + off}), {1, 1, 1, shadow.a * color.a});
        }
    }
    if (const TextCache::Entry* e = text_.Get(text, Rgb(color), px, !software_)) {
        Blit(e->texture, place(*e, at), {1, 1, 1, color.a});
    }
}

void SceneDrawer::DrawImage(const Image& im) {
    const GameObject& o = im.gameObject();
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
    const float w = im.size.x * sc.x * ppu_;
    const float h = im.size.y * sc.y * ppu_;
    if (std::fabs(w) < 0.25f || std::fabs(h) < 0.25f) return;
    const SDL_FPoint centre = ToScreen(o.Position());
    const float rot = o.WorldRotationZ() * kDegToRad;
    const float c = std::cos(rot);
    const float s = std::sin(rot);
    // Screen y grows downwards, hence the signs.
    const ImageFrame f{centre, {c * w * 0.5f, -s * w * 0.5f}, {-s * h * 0.5f, -c * h * 0.5f}};
    const float aspect = std::fabs(h) / std::fabs(w);
    SDL_Texture* tex = spr != nullptr ? sprites_.Plain(*spr) : nullptr;

    if (fill >= 1.0f && tex != nullptr) {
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
        if (im.fill == Image::Fill::Radial && fill < 1.0f) {
            RadialFill(f, fill, aspect, ToSdl(im.color), verts_, indices_);
        } else {
            HorizontalFill(f, fill, ToSdl(im.color), verts_, indices_);
        }
        FlushGeometry(tex, SDL_BLENDMODE_BLEND);
    }

    Shine shine;
    if (im.material == nullptr || !Shine::From(*im.material, shine)) return;
    ShineBand(f, shine, aspect, time_, im.color.a, verts_, indices_);
    FlushGeometry(tex, SDL_BLENDMODE_ADD);
}

void SceneDrawer::DrawParticles(const ParticleSystem& ps) {
    SDL_Texture* dot = DotTexture();
    for (const auto& p : ps.Particles()) {
        if (p.life <= 0.0f) continue;
        Color c = p.color;
        c.a *= std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f);
        const float d = p.size * ppu_;
        Blit(dot, {ToScreen(p.pos), d, d, {d * 0.5f, d * 0.5f}, 0.0f, SDL_FLIP_NONE}, c);
    }
}

void SceneDrawer::DrawLine(const LineRenderer& ln) {
    const GameObject& o = ln.gameObject();
    const SDL_FPoint a = ToScreen(ln.useWorldSpace ? ln.points[0] : o.TransformPoint(ln.points[0]));
    const SDL_FPoint b = ToScreen(ln.useWorldSpace ? ln.points[1] : o.TransformPoint(ln.points[1]));
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-3f || ln.color.a <= 0.002f) return;
    const float hw = std::max(0.5f, ln.width * ppu_ * 0.5f);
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

void SceneDrawer::DrawTrail(const TrailRenderer& tr) {
    const auto& pts = tr.Points();
    const Vec3 head = tr.gameObject().Position();
    const bool withHead = tr.emitting && Vec3::Distance(pts.back().pos, head) > 1e-4f;
    const int n = static_cast<int>(pts.size()) + (withHead ? 1 : 0);
    if (n < 2) return;
    const float hw = std::max(0.5f, tr.width * ppu_ * 0.5f);
    const float life = std::max(tr.time, 1e-3f);
    auto pointAt = [&](int i) {
        return i < static_cast<int>(pts.size()) ? pts[static_cast<std::size_t>(i)].pos : head;
    };
    for (int i = 0; i < n; ++i) {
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

SDL_Texture* SceneDrawer::DotTexture() {
    if (dot_ != nullptr) return dot_;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kDotSize * kDotSize));
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
            // A bright core that falls off smoothly to nothing at the rim.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);
            const auto alpha = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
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
