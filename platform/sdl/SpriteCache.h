#pragma once

#include "runtime/Math.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hx {
struct Sprite;
}

namespace hx::sdl {

// Textures of the game's sprites, made once per sprite (by its serial).
//
// With the software renderer a tinted or scaled copy costs many times a plain
// one, so sprites are also kept "baked": tinted, mirrored and resampled to the
// size they are drawn at. A baked texture is made once it is asked for in two
// draws in a row (or twice in one draw), so the passing sizes of an animation
// are not baked; within a per-frame budget.
class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, bool software);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Starts a draw: a new budget; textures not used for a while go.
    void BeginFrame(std::uint64_t frame);
    // The sprite's own pixels (straight alpha, blended); null for a sprite
    // without pixels.
    SDL_Texture* Plain(const Sprite& s);
    // `s` tinted, mirrored by `flip` (SDL_RendererFlip bits) and resampled to
    // w x h; drawn plainly it needs no colour or alpha modulation. Null when
    // there is none (yet): `later` then says whether one will come, so that
    // what the caller draws instead is only a stand-in.
    SDL_Texture* Baked(const Sprite& s, Color32 tint, int w, int h, int flip, bool* later);
    // For this one draw: the part `part` (pixels of the w x h picture) of `s`
    // tinted, mirrored and scaled to w x h (nearest pixel, the same pixels
    // whatever the part) in a scratch texture, whose area to copy is `src`.
    // Much cheaper than a tinted, scaled copy by the software renderer; null
    // when the part is too big for the scratch texture. Good until the next call.
    SDL_Texture* Transient(const Sprite& s, Color32 tint, int w, int h, int flip,
                           const SDL_Rect& part, SDL_Rect& src);
    // Whether Transient takes a part of this size.
    static bool FitsScratch(int w, int h);
    // Whether `s` has pixels to draw (painting it if it has a painter).
    static bool HasPixels(const Sprite& s);
    // The largest middle rectangle of `s` (in its pixels) each of whose rows
    // is of one opaque colour, and those colours from its top row down;
    // empty when there is none worth having. Kept per sprite.
    struct PlainRows {
        SDL_Rect rect{0, 0, 0, 0};
        std::vector<Color32> rows;
    };
    const PlainRows& RowCore(const Sprite& s);
    // The largest middle rectangle of `s` whose pixels are all opaque,
    // whatever their colours; empty when there is none worth having.
    // Centred: the same mirrored. Kept per sprite.
    const SDL_Rect& OpaqueCore(const Sprite& s);
    // Destroys every texture.
    void Clear();
    std::size_t PlainCount() const { return plain_.size(); }
    std::size_t BakedCount() const;

  private:
    struct Plained {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    struct Key {
        std::uint64_t serial = 0;
        Color32 tint;
        int w = 0;
        int h = 0;
        int flip = 0;
        bool operator==(const Key&) const = default;
    };
    struct Bake {
        Key key;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastAsked = 0;
    };
    static std::uint64_t Hash(const Key& k);
    static bool Bakeable(int w, int h);
    SDL_Texture* Make(const Sprite& s, const Key& k);

    SDL_Renderer* renderer_;
    bool software_;
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0;
    int scratchH_ = 0;
    std::vector<int> columns_;
    std::unordered_map<std::uint64_t, PlainRows> cores_;
    std::unordered_map<std::uint64_t, SDL_Rect> opaque_;
    std::unordered_map<std::uint64_t, Plained> plain_;
    std::unordered_map<std::uint64_t, Bake> baked_;
    std::vector<std::uint8_t> pixels_;
    std::vector<float> resample_;  // a few rows sampled by column
    std::vector<float> acc_;       // a target row being summed
    struct Tap {
        int i;
        float wgt;
    };
    std::vector<Tap> taps_;
    std::vector<std::size_t> tapsFrom_;
    std::uint64_t frame_ = 0;
    int budget_ = 0;
};

}  // namespace hx::sdl
