/*
 * Turns strings into SDL textures and decides which pixel sizes of them exist at a given moment. A
 * request goes through a hash of text and colour to that text's set of sizes, and from there to an
 * exact match, a near size or a new raster. All rasterising and measuring share one font object
 * whose current size is changed on the way, so each path that uses it sets the size first.
 * BeginFrame has to run before a frame's requests, because its frame number drives both ageing and
 * the test for a size that stays. If the font cannot be opened, requests simply yield nothing.
 */
#include "platform/sdl/TextCache.h"

#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace hx::sdl {
namespace {

constexpr std::uint64_t kFamilyIdleFrames = 600;  // a text not drawn for ~10 s goes
constexpr std::uint64_t kSizeIdleFrames = 120;    // extra sizes of a text go after ~2 s
// Up to this many sizes stay however old they are, until the whole text goes idle.
constexpr std::size_t kSizesKept = 3;

void Destroy(TextCache::Entry& e) {
    if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
}

}  // namespace

std::string FindFont() {
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    };
    // The error_code overload reports a missing path as false instead of throwing.
    std::error_code ec;
    for (const char* c : candidates) {
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: the font library did not start (") + TTF_GetError() +
                   "); texts are not drawn");
        return;
    }
    std::string path = FindFont();
    if (path.empty()) {
        Log::Error(
            "text: DejaVuSans-Bold.ttf not found (install the package fonts-dejavu-core); "
            "texts are not drawn");
        return;
    }
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            fontBytes_.insert(fontBytes_.end(), buf, buf + n);
        std::fclose(in);
    }
    // SDL reads these bytes in place, so fontBytes_ must not grow or move while the font is open.
    SDL_RWops* rw = fontBytes_.empty() ? nullptr
                                       : SDL_RWFromConstMem(fontBytes_.data(),
                                                            static_cast<int>(fontBytes_.size()));
    // The 1 hands rw to the font, which closes it; 32 is only a starting size.
    font_ = rw != nullptr ? TTF_OpenFontRW(rw, 1, 32) : nullptr;
    if (font_ == nullptr) {
        Log::Error("text: cannot open '" + path + "' (" + TTF_GetError() +
                   "); texts are not drawn");
        return;
    }
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
}

// The font must be closed before TTF_Quit shuts the library down.
TextCache::~TextCache() {
    Clear();
    if (font_ != nullptr) TTF_CloseFont(font_);
    if (TTF_WasInit() > 0) TTF_Quit();
}

// Measured widths stay: they depend on the font, not on the renderer.
void TextCache::Clear() {
    for (auto& [h, f] : families_) {
        for (auto& e : f.sizes) Destroy(e);
    }
    families_.clear();
}

std::size_t TextCache::TextureCount() const {
    std::size_t n = 0;
    for (const auto& [h, f] : families_) n += f.sizes.size();
    return n;
}

void TextCache::BeginFrame(std::uint64_t frame) {
    frame_ = frame;
    budget_ = kNewPerFrame;
    if (frame % 60 == 0) Evict();
}

// Ages are unsigned differences, so frame numbers must not run backwards. Entries that Get
// returned earlier may be gone afterwards.
void TextCache::Evict() {
    for (auto it = families_.begin(); it != families_.end();) {
        Family& f = it->second;
        if (frame_ - f.lastUsed > kFamilyIdleFrames) {
            for (auto& e : f.sizes) Destroy(e);
            it = families_.erase(it);
            continue;
        }
        if (f.sizes.size() > kSizesKept) {
            // Newest first, so the oldest is at the back and the loop can stop at the first one
            // young enough. At frame 300, sizes last used at 0, 10, 200, 290 and 300 lose the
            // first two and keep three.
            std::sort(f.sizes.begin(), f.sizes.end(),
                      [](const Entry& a, const Entry& b) { return a.lastUsed > b.lastUsed; });
            while (f.sizes.size() > kSizesKept &&
                   frame_ - f.sizes.back().lastUsed > kSizeIdleFrames) {
                Destroy(f.sizes.back());
                f.sizes.pop_back();
            }
        }
        ++it;
    }
}

bool TextCache::Make(std::string_view text, std::uint32_t rgb, int px, bool smooth, Entry& out) {
    if (TTF_SetFontSize(font_, px) != 0) return false;
    // A string_view need not end in a zero byte, which the font library's C strings need.
    scratch_.assign(text.begin(), text.end());
    // Unpacks 0xRRGGBB, the casts keeping the low byte: 0xFF8000 gives 255, 128, 0.
    const SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                        static_cast<Uint8>(rgb), 255};
    bool multiLine = scratch_.find('\n') != std::string::npos;
    // A wrap width of 0 breaks lines only at the newlines.
    SDL_Surface* s = multiLine ? TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), ink, 0)
                               : TTF_RenderUTF8_Blended(font_, scratch_.c_str(), ink);
    if (s == nullptr) return false;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    out.width = s->w;
    out.height = s->h;
    SDL_FreeSurface(s);
    if (tex == nullptr) return false;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    out.texture = tex;
    out.px = px;
    out.lastUsed = frame_;
    if (multiLine) {
        out.anchorY = static_cast<float>(out.height) * 0.5f;
    } else {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        float cap = static_cast<float>(px) * 0.73f;
        // maxy is the height of H above the baseline and the ascent is the baseline's distance
        // from the top. With an ascent of 93 and a cap height of 73, the middle lies at 93 - 36.5
        // = 56.5.
        if (TTF_GlyphMetrics32(font_, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0)
            cap = static_cast<float>(maxy);
        out.anchorY = static_cast<float>(TTF_FontAscent(font_)) - cap * 0.5f;
    }
    ++rasterised_;
    return true;
}

// Different texts can share a key, so callers also compare the stored text and colour.
std::uint64_t TextCache::Key(std::string_view text, std::uint32_t rgb) {
    return std::hash<std::string_view>{}(text) ^
           (std::uint64_t{rgb & 0xFFFFFFu} * 0x9E3779B97F4A7C15ull);
}

const TextCache::Entry* TextCache::Peek(std::string_view text, std::uint32_t rgb, int px) const {
    if (font_ == nullptr || text.empty()) return nullptr;
    px = std::clamp(px, kMinPx, kMaxPx);
    auto it = families_.find(Key(text, rgb));
    if (it == families_.end() || it->second.text != text || it->second.rgb != (rgb & 0xFFFFFFu))
        return nullptr;
    for (const auto& e : it->second.sizes) {
        if (e.px == px) return &e;
    }
    return nullptr;
}

// The result points into the text's vector of sizes, so use it before the next Get, BeginFrame or
// Clear. `smooth` counts only when a texture is made; one found keeps its scale mode.
const TextCache::Entry* TextCache::Get(std::string_view text, std::uint32_t rgb, int px,
                                       bool smooth) {
    if (font_ == nullptr || text.empty()) return nullptr;
    px = std::clamp(px, kMinPx, kMaxPx);
    rgb &= 0xFFFFFFu;
    // A new family has an empty text, which never equals the non-empty one asked for, so it too is
    // set up below.
    Family& f = families_[Key(text, rgb)];
    if (f.text != text || f.rgb != rgb) {
        // New text, or (rarely) another one with the same hash: start over.
        for (auto& e : f.sizes) Destroy(e);
        f.sizes.clear();
        f.text.assign(text.begin(), text.end());
        f.rgb = rgb;
    }
    f.lastUsed = frame_;
    Entry* nearest = nullptr;
    Entry* above = nullptr;  // the smallest size made above px
    for (auto& e : f.sizes) {
        if (e.px == px) {
            e.lastUsed = frame_;
            return &e;
        }
        if (nearest == nullptr || std::abs(e.px - px) < std::abs(nearest->px - px)) nearest = &e;
        if (e.px > px && (above == nullptr || e.px < above->px)) above = &e;
    }
    int makePx = px;
    // A text without any texture skips this and is made at exactly px, whatever the budget, as
    // there is nothing to draw instead.
    if (nearest != nullptr) {
        bool again = false;
        bool known = false;
        for (auto& w : f.wanted) {
            if (w.first != px) continue;
            // True when last asked for in this frame or the one before: asked at 41, it holds at
            // 42 but not at 43.
            again = w.second + 1 >= frame_;
            w.second = frame_;
            known = true;
        }
        if (!known) {
            if (f.wanted.size() >= 8) f.wanted.erase(f.wanted.begin());
            f.wanted.emplace_back(px, frame_);
        }
        if (!again || budget_ <= 0) {
            // A size asked for in passing (a text growing or shrinking) is
            // drawn from a texture a little larger, scaled down: one scaled up
            // would show its pixels as blocks.
            if (above != nullptr && above->px <= px + px / kPassingSlack + 1) {
                above->lastUsed = frame_;
                return above;
            }
            if (budget_ <= 0) {
                nearest->lastUsed = frame_;
                return nearest;
            }
            // None close above: one a step larger, which the next few passing
            // sizes of a growing text can share.
            makePx = std::min(kMaxPx, px + std::max(1, px / kPassingStep));
        }
    }
    std::erase_if(f.wanted, [px](const auto& w) { return w.first == px; });
    Entry made;
    // On failure the nearest size stands in, or null if there is none.
    if (!Make(text, rgb, makePx, smooth, made)) {
        if (nearest != nullptr) nearest->lastUsed = frame_;
        return nearest;
    }
    --budget_;
    f.sizes.push_back(made);
    return &f.sizes.back();
}

// Measures once at 64 pixels per em and keeps the ratio: 160 pixels wide gives 2.5, so about 50
// pixels at size 20. Failed measurements are not kept.
float TextCache::WidthPerEm(std::string_view text) const {
    if (font_ == nullptr || text.empty()) return 0.0f;
    std::string key(text);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    constexpr int kPx = 64;
    int w = 0;
    int h = 0;
    if (TTF_SetFontSize(font_, kPx) != 0 || TTF_SizeUTF8(font_, key.c_str(), &w, &h) != 0)
        return 0.0f;
    // Emptying the whole store bounds it without tracking ages; widths are simply measured again.
    if (widths_.size() > 512) widths_.clear();
    const float em = static_cast<float>(w) / static_cast<float>(kPx);
    widths_.emplace(std::move(key), em);
    return em;
}

}  // namespace hx::sdl
