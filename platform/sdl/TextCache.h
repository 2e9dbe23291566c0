#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace hx::sdl {

// Lines of text drawn with the game's bold font, kept as textures per text,
// colour and pixel size; they are made in their colour so that drawing them
// needs no colour modulation (slow in the software renderer). Rasterising is
// the expensive part of drawing text, so it happens once per (text, colour,
// size). While a text's size animates, each passing size is drawn from a
// texture made a step larger and scaled down, never from a smaller one
// scaled up; at most a few textures are made per frame, and a size that
// stays is made exactly from its second frame on.
class TextCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int px = 0;     // the font size it was made at (pixels per em)
        int width = 0;  // texture size in pixels
        int height = 0;
        float anchorY = 0;  // pixels from the top to the middle of a capital letter
        std::uint64_t lastUsed = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Starts a frame: resets the budget of new textures and drops old ones.
    void BeginFrame(std::uint64_t frame);
    // The texture of `text` in `rgb` (alpha is left to the caller) at `px`
    // pixels per em; for a size not asked for in the frame before, one a
    // little larger; the nearest size made so far when this frame's budget
    // is spent. Null for empty text or no font.
    const Entry* Get(std::string_view text, std::uint32_t rgb, int px, bool smooth);
    // The texture of exactly that text, colour and size if it was made; no side effects.
    const Entry* Peek(std::string_view text, std::uint32_t rgb, int px) const;
    // The width of one line of `text` in ems of the font (0 without a font).
    float WidthPerEm(std::string_view text) const;
    // Forgets every texture (after the renderer lost them).
    void Clear();
    std::size_t TextureCount() const;
    // Textures made since the cache was created.
    std::uint64_t Rasterised() const { return rasterised_; }

    static constexpr int kNewPerFrame = 8;
    static constexpr int kMinPx = 3;
    static constexpr int kSmallestRaster = 11;  // smaller texts are drawn from this size
    static constexpr int kMaxPx = 600;
    // A passing size shares a texture up to 1/kPassingSlack larger; a new one
    // is made 1/kPassingStep larger than asked.
    static constexpr int kPassingSlack = 4;
    static constexpr int kPassingStep = 8;

  private:
    struct Family {
        std::string text;
        std::uint32_t rgb = 0;
        std::vector<Entry> sizes;
        std::vector<std::pair<int, std::uint64_t>>
            wanted;  // sizes asked for, not made: (px, frame)
        std::uint64_t lastUsed = 0;
    };
    static std::uint64_t Key(std::string_view text, std::uint32_t rgb);
    bool Make(std::string_view text, std::uint32_t rgb, int px, bool smooth, Entry& out);
    void Evict();

    SDL_Renderer* renderer_;
    TTF_Font* font_ = nullptr;
    // The font file, read once: glyphs are loaded from memory, not from disk
    // each time a new text is drawn. Outlives font_.
    std::vector<unsigned char> fontBytes_;
    std::unordered_map<std::uint64_t, Family> families_;
    std::string scratch_;
    mutable std::unordered_map<std::string, float> widths_;
    std::uint64_t frame_ = 0;
    int budget_ = kNewPerFrame;
    std::uint64_t rasterised_ = 0;
};

// Where the game's font lives on this machine; empty when it is not installed.
std::string FindFont();

}  // namespace hx::sdl
