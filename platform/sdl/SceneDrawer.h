#pragma once

#include "platform/sdl/DirtyRects.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "runtime/Math.h"

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hx {
class Scene;
class GameObject;
class Component;
class SpriteRenderer;
class TextRenderer;
class Image;
class ParticleSystem;
class LineRenderer;
class TrailRenderer;
struct Sprite;
}  // namespace hx

namespace hx::sdl {

// Draws a scene with an SDL renderer: the camera's background, then every
// active sprite, text, image, particle system, line and trail in the order of
// their sorting layer, sorting order and creation. Textures of sprites and
// texts are made once and kept; a frame allocates next to nothing once the
// caches are warm.
//
// With the software renderer two more things keep a frame cheap: sprites are
// kept tinted and scaled to the size they are drawn at (plain copies are many
// times faster than tinted or scaled ones there), and the last picture is
// kept, so that a frame draws again only the rectangles where something
// changed.
class SceneDrawer {
  public:
    // `software`: the renderer is SDL's software one (no linear filtering,
    // which is slow there; the two things above on).
    SceneDrawer(SDL_Renderer* renderer, bool software);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws onto the renderer's current target, `width` x `height` pixels.
    void Draw(const Scene& scene, int width, int height);
    // Forgets every texture (the renderer lost them, or is going away).
    void Forget();
    // The next draw paints everything instead of updating the last picture.
    void ForgetPicture() { keepValid_ = false; }
    // `target` keeps its pixels between draws (an offscreen picture): when it
    // is the renderer's target, the drawer updates it in place rather than
    // keeping a copy of its own. Null for none.
    void SetPersistentTarget(SDL_Texture* target) {
        persistent_ = target;
        keepValid_ = false;
    }
    // Whether the renderer's default target (the window) keeps its pixels
    // from one draw to the next, as the software renderer's window does
    // until the window changes size: the drawer then updates the window's
    // picture in place, and ChangedRects says where.
    void SetWindowKeepsPicture(bool keeps) {
        windowKeeps_ = keeps;
        keepValid_ = false;
    }
    // What the last draw changed on its target: all of it when ChangedWhole,
    // else these rectangles (none when nothing changed).
    bool ChangedWhole() const { return changedWhole_; }
    const std::vector<SDL_Rect>& ChangedRects() const { return changed_; }

    struct Stats {
        int items = 0;             // drawables found
        int drawn = 0;             // draw calls made
        int redrawnPercent = 100;  // share of the picture drawn again
        int provisional = 0;       // items drawn with a stand-in texture, to be drawn again
        int hidden = 0;            // items left out where an opaque picture covers them
        std::size_t spriteTextures = 0;
        std::size_t bakedTextures = 0;
        std::size_t textTextures = 0;
        std::uint64_t textsRasterised = 0;
        int textsEnlarged = 0;  // texts drawn from a texture smaller than their size
    };
    const Stats& LastFrame() const { return stats_; }

  private:
    enum class Kind : std::uint8_t { Sprite, Text, Image, Particles, Line, Trail };
    struct Item {
        int layer;
        int order;
        std::uint32_t seq;
        Kind kind;
        const Component* component;
        std::uint64_t sig;  // changes whenever the item's pixels may change
        SDL_Rect bounds;    // on screen, clipped to it; empty when off screen
        bool exact;         // drawn the same whether or not it is clipped
        SDL_Rect opaque;    // on screen, where it leaves no pixel of what lies under it
    };
    // What an item was in the last picture (the component is only compared, never used).
    struct Last {
        const Component* component;
        std::uint64_t sig;
        SDL_Rect bounds;
        bool provisional;  // drawn with a stand-in texture: draw it again
    };
    // A textured rectangle on screen: its top-left corner lies `anchor` pixels
    // left of and above `at`, rotated about `at` by `angle` degrees clockwise.
    struct Quad {
        SDL_FPoint at;
        float w;
        float h;
        SDL_FPoint anchor;
        float angle;
        SDL_RendererFlip flip;
    };

    // Gathering and comparing.
    void Collect(const GameObject& o);
    std::uint64_t Signature(const Component& c, Kind kind) const;
    // Where the item may draw (generously), whether clipping leaves its
    // pixels as they are, and where it hides what lies under it.
    void Measure(Item& it);
    // The screen rectangle that a picture drawn by DrawPicture at `q` covers
    // with opaque pixels (a part of it); empty when none worth knowing.
    SDL_Rect OpaqueOnScreen(const Sprite& s, const Quad& q, const Color& tint);
    SDL_Rect TextBounds(std::string_view text, SDL_FPoint at, float emX, float emY, float anchorX01,
                        float angle, bool shadow) const;
    // Fills `dirty_` with what must be drawn again; false when that is most of the picture.
    bool FindDirty(int width, int height);
    // Cuts each dirty rectangle along the opaque picture that hides most of
    // it, into `pieces_`, so that under that picture nothing is drawn.
    void SplitByOccluders();
    void Remember();

    // Drawing.
    // The background and every item, clipped to `clip` when given.
    void DrawAll(const SDL_Rect* clip);
    void Background(const Color& c);
    void DrawItem(const Item& it);
    void DrawSprite(const SpriteRenderer& sr);
    void DrawPicture(const Sprite& s, const Quad& q, const Color& tint);
    // A picture that is not upright, with the software renderer.
    void DrawTurned(const Sprite& s, const Quad& q, const Color& tint);
    // A picture kept turned: tinted (alpha aside), turned about its pivot,
    // which lies at (pivotX, pivotY) of the texture.
    struct TurnedKey {
        std::uint64_t serial = 0;
        Color32 tint;
        int w = 0, h = 0, flip = 0;
        int angle = 0;  // hundredths of a degree
        bool operator==(const TurnedKey&) const = default;
    };
    struct Turned {
        TurnedKey key;
        SDL_Texture* texture = nullptr;
        int pivotX = 0, pivotY = 0, width = 0, height = 0;
        std::uint64_t lastAsked = 0;
    };
    static constexpr long kMostTurnedPixels = 1L << 16;  // of a kept picture's box
    static constexpr int kMostTurned = 64;               // kept at once
    void MakeTurned(SDL_Texture* tex, const Quad& q, Turned& t);
    // Queues the quad `q` as strips of triangles, its pivot at `at`, for FlushGeometry.
    void TurnedStrips(const Quad& q, SDL_FPoint at, SDL_Color k);
    // Fills `r` with `c`, blended by its alpha.
    void Fill(const SDL_Rect& r, Color32 c);
    void DrawTextSprite(const GameObject& o, const Sprite& s, const Color& tint);
    void DrawText(const TextRenderer& t);
    void DrawTextAt(std::string_view text, SDL_FPoint at, float emX, float emY, float anchorX01,
                    float angle, const Color& color, const Color& shadow);
    void DrawImage(const Image& im);
    void DrawParticles(const ParticleSystem& ps);
    void DrawLine(const LineRenderer& ln);
    void DrawTrail(const TrailRenderer& tr);
    bool Blit(SDL_Texture* tex, const Quad& q, const Color& tint, const SDL_Rect* src = nullptr);
    // Draws `verts_` / `indices_` (filled by the callers) and empties them.
    void FlushGeometry(SDL_Texture* tex, SDL_BlendMode mode);
    SDL_Texture* DotTexture();

    // Placing.
    Quad SpriteQuad(const GameObject& o, const Sprite& s) const;
    void TextSpriteEm(const GameObject& o, const Sprite& s, float& emX, float& emY) const;
    void TextEm(const TextRenderer& t, float& emX, float& emY, float& anchorX01) const;
    // True when the text is drawn upright from textures of exactly its size.
    bool TextExact(std::string_view text, float emX, float emY, float angle, const Color& color,
                   const Color& shadow) const;
    SDL_FPoint ToScreen(const Vec3& w) const {
        return {halfW_ + (w.x - camX_) * ppu_, halfH_ - (w.y - camY_) * ppu_};
    }
    bool OnScreen(SDL_FPoint c, float radius) const {
        return c.x + radius >= 0.0f && c.x - radius <= halfW_ * 2.0f && c.y + radius >= 0.0f &&
               c.y - radius <= halfH_ * 2.0f;
    }

    SDL_Renderer* renderer_;
    bool software_;
    TextCache text_;
    SpriteCache sprites_;
    SDL_Texture* dot_ = nullptr;
    std::unordered_map<std::uint64_t, Turned> turned_;
    int turnBudget_ = 0;
    int turnedKept_ = 0;
    SDL_Texture* flat_ = nullptr;  // a band of one colour, for Fill
    int flatW_ = 0;
    Color32 flatColour_{0, 0, 0, 0};  // what flat_ holds; none yet
    bool inexact_ = false;            // the item being drawn used a stand-in texture
    SDL_Rect clip_{0, 0, 0, 0};       // what is being drawn now

    std::vector<Item> items_;
    std::vector<bool> provisional_;  // per item of this frame
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;

    // Where a picture is kept: a texture, or the window's own pixels.
    struct Kept {
        SDL_Texture* texture = nullptr;
        bool window = false;
        bool operator==(const Kept&) const = default;
    };

    // The last picture, and what it showed.
    SDL_Texture* persistent_ = nullptr;
    bool windowKeeps_ = false;
    SDL_Texture* keep_ =
        nullptr;   // the drawer's own copy, when the target does not keep its pixels
    Kept keptIn_;  // where the last picture is
    bool changedWhole_ = true;
    std::vector<SDL_Rect> changed_;
    int keepW_ = 0;  // keep_'s size
    int keepH_ = 0;
    int pictureW_ = 0;  // the kept picture's size
    int pictureH_ = 0;
    bool keepValid_ = false;
    std::uint64_t keepView_ = 0;
    std::vector<Last> last_;  // sorted by component
    std::vector<Last> now_;
    DirtyRects dirty_;
    std::vector<SDL_Rect> pieces_;

    std::uint32_t seq_ = 0;
    std::uint64_t frame_ = 0;
    double time_ = 0.0;
    Color background_;
    float camX_ = 0.0f, camY_ = 0.0f, ppu_ = 1.0f, halfW_ = 0.0f, halfH_ = 0.0f;
    Stats stats_;
};

}  // namespace hx::sdl
