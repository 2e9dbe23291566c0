/*
 * Turns sprite pixels into SDL textures in three forms: plain ones for the renderer to scale and
 * tint, baked ones with size, tint and mirroring already applied, and a shared scratch texture
 * refilled for a single draw. It also finds the opaque middle of a sprite. What is kept is found
 * by the sprite's serial, so a sprite whose pixels change needs a new serial to be seen as
 * changed. BeginFrame has to run before a frame's requests: it sets the frame number that ageing
 * and the baking rule compare against, refills the baking budget and at intervals destroys
 * textures left idle. The cache owns the textures it returns.
 */
#include "platform/sdl/SpriteCache.h"

#include "platform/sdl/Fingerprint.h"
#include "runtime/Render.h"

#include <algorithm>
#include <cmath>

namespace hx::sdl {
namespace {

// Idle limits are tested only at a sweep, so textures live somewhat longer. A plain one last used
// in frame 100 survives the sweep at 600 and goes at 720, the first sweep more than 600 frames
// later.
constexpr std::uint64_t kPlainIdleFrames = 600;
constexpr std::uint64_t kBakedIdleFrames = 120;
constexpr std::uint64_t kEvictEvery = 120;
// Baking runs over the sprite's pixels on the CPU, so a screen full of new sprites is spread over
// several frames: 60 wanted bakes take three.
constexpr int kBakesPerFrame = 24;
constexpr long kMostBakedPixels = 1L << 21;  // bigger pictures are drawn scaled
constexpr long kFewestBakedPixels = 64;      // tiny ones cost nothing to scale
constexpr int kScratchMost = 4096;

// Gives each see-through pixel of row `y` of `out` (a copy of `rgba`, w x h)
// the colour of its first visible neighbour (left, right, above, below).
void BleedRow(const std::vector<std::uint8_t>& rgba, int w, int h, int y,
              std::vector<std::uint8_t>& out) {
    // Neighbours are read from `rgba`, not from `out`, so colour spreads by one pixel only and the
    // order of rows and columns does not matter. Alpha stays 0, so the pixel itself remains
    // invisible.
    for (int x = 0; x < w; ++x) {
        std::uint8_t* px = &out[(static_cast<std::size_t>(y) * w + x) * 4];
        if (px[3] != 0) continue;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& q : nb) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
            const std::uint8_t* src = &rgba[(static_cast<std::size_t>(q[1]) * w + q[0]) * 4];
            if (src[3] == 0) continue;
            std::copy(src, src + 3, px);
            break;
        }
    }
}

}  // namespace

// The guard for code here that indexes pixels: once it holds, offsets up to width * height * 4 are
// inside the buffer. The sides are tested for sign before they are cast to unsigned.
bool SpriteCache::HasPixels(const Sprite& s) {
    return s.width > 0 && s.height > 0 &&
           s.Pixels().size() ==
               static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software) {}

// Has to run while the renderer still exists, because SDL frees a renderer's textures along with
// it and the pointers kept here would then dangle.
SpriteCache::~SpriteCache() {
    Clear();
}

// Texture pointers handed out earlier are invalid after this. The cache stays usable: later
// requests build their textures anew.
void SpriteCache::Clear() {
    for (auto& [serial, p] : plain_) {
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
    }
    plain_.clear();
    for (auto& [h, b] : baked_) {
        if (b.texture != nullptr) SDL_DestroyTexture(b.texture);
    }
    baked_.clear();
    if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = 0;
    scratchH_ = 0;
    cores_.clear();
    opaque_.clear();
}

bool SpriteCache::FitsScratch(int w, int h) {
    return w > 0 && h > 0 && w <= kScratchMost && h <= kScratchMost;
}

// Computes only the rectangle `part` of the sprite as it would look at w x h, so a huge picture
// costs no more than its visible piece. `part` must lie inside that picture, because source
// positions are clamped at the upper end only. `src` receives where the pixels lie in the scratch
// texture. The next call overwrites them, so the result has to be drawn before asking again.
SDL_Texture* SpriteCache::Transient(const Sprite& s, Color32 tint, int w, int h, int flip,
                                    const SDL_Rect& part, SDL_Rect& src) {
    if (!FitsScratch(part.w, part.h) || w <= 0 || h <= 0 || !HasPixels(s)) return nullptr;
    // The scratch texture grows but does not shrink, and each side keeps its larger size.
    // Alternating between a wide and a tall piece therefore settles on one texture that holds
    // both.
    if (scratch_ == nullptr || scratchW_ < part.w || scratchH_ < part.h) {
        if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
        // Grown in steps, so that a slowly growing picture does not remake it every time.
        scratchW_ = std::min(kScratchMost, std::max(scratchW_, (part.w + 255) / 256 * 256));
        // Rounded up to a multiple of 256: 300 rows ask for (300 + 255) / 256 * 256 = 512.
        scratchH_ = std::min(kScratchMost, std::max(scratchH_, (part.h + 255) / 256 * 256));
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, scratchW_, scratchH_);
        if (scratch_ == nullptr) {
            scratchW_ = scratchH_ = 0;
            return nullptr;
        }
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    src = {0, 0, part.w, part.h};
    void* pixels = nullptr;
    int pitch = 0;
    // Locking waits for the draws still queued that read the scratch texture.
    if (SDL_LockTexture(scratch_, &src, &pixels, &pitch) != 0) return nullptr;
    const long sw = s.width;
    const long sh = s.height;
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    // Picture pixel (x, y) shows source pixel ((2x + 1) sw / 2w, (2y + 1) sh / 2h), mirrored as
    // asked.
    columns_.resize(static_cast<std::size_t>(part.w));
    // Works out the source column of each output column once, as a byte offset into a row. With a
    // source 4 wide shown 8 wide, x = 1 gives 3 * 4 / 16 = 0 and x = 2 gives 5 * 4 / 16 = 1.
    for (int i = 0; i < part.w; ++i) {
        // Mirroring is about the whole picture, not about the part: with w = 100 and part.x = 10,
        // the first column shows x = 89.
        const long x = flipX ? w - 1 - (part.x + i) : part.x + i;
        columns_[static_cast<std::size_t>(i)] =
            static_cast<int>(std::min((2 * x + 1) * sw / (2L * w), sw - 1)) * 4;
    }
    const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    const std::vector<std::uint8_t>& rgba = s.Pixels();
    long lastRow = -1;
    const std::uint32_t* previous = nullptr;
    for (int j = 0; j < part.h; ++j) {
        const long y = flipY ? h - 1 - (part.y + j) : part.y + j;
        const long sy = std::min((2 * y + 1) * sh / (2L * h), sh - 1);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(j) * pitch);
        // Enlarged pictures repeat rows, and pixels within a row: copy rather than tint again.
        if (sy == lastRow) {
            std::copy_n(previous, part.w, out);
            continue;
        }
        const std::uint8_t* row = &rgba[static_cast<std::size_t>(sy * sw * 4)];
        int lastColumn = -1;
        std::uint32_t value = 0;
        for (int i = 0; i < part.w; ++i) {
            const int c = columns_[static_cast<std::size_t>(i)];
            if (c != lastColumn) {
                const std::uint8_t* p = row + c;
                // Adding 127 before dividing by 255 rounds to the nearest value and leaves a
                // channel unchanged under a tint of 255. For example 200 under a tint of 128 gives
                // 25727 / 255 = 100.
                value = p[3] == 0 ? 0u
                                  : (p[3] * ta + 127) / 255 << 24 | (p[0] * tr + 127) / 255 << 16 |
                                        (p[1] * tg + 127) / 255 << 8 | (p[2] * tb + 127) / 255;
                lastColumn = c;
            }
            out[i] = value;
        }
        lastRow = sy;
        previous = out;
    }
    SDL_UnlockTexture(scratch_);
    return scratch_;
}

namespace {

// Shrinks a centred rectangle from the whole w x h picture, a step at a time,
// until `fits` holds for it; empty when that leaves nothing worth having.
template <class Fits>
SDL_Rect ShrinkToFit(int w, int h, Fits fits) {
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    // Each step takes 1 plus a 64th of the present side off both ends, so large pictures need few
    // tries and the loop must end. A width of 640 loses 11 on each side first, leaving 11 to 629.
    // The result can be smaller than the largest rectangle that fits.
    while (x1 - x0 > 2 && y1 - y0 > 2 && !fits(x0, y0, x1, y1)) {
        x0 = std::min(x0 + 1 + (x1 - x0) / 64, w / 2);
        y0 = std::min(y0 + 1 + (y1 - y0) / 64, h / 2);
        x1 = w - x0;
        y1 = h - y0;
    }
    // Both sides still above 2 means the loop stopped because `fits` held, not because the
    // rectangle ran out.
    if (x1 - x0 > 2 && y1 - y0 > 2) return {x0, y0, x1 - x0, y1 - y0};
    return {0, 0, 0, 0};
}

}  // namespace

// Gives a centred rectangle, in source pixels, where alpha is 255 throughout, or an empty one. It
// is worked out once per serial and kept until Clear. Tint plays no part, so a see-through tint is
// for the caller to consider.
const SDL_Rect& SpriteCache::OpaqueCore(const Sprite& s) {
    auto it = opaque_.find(s.serial);
    if (it == opaque_.end()) {
        SDL_Rect core{0, 0, 0, 0};
        if (HasPixels(s)) {
            const std::vector<std::uint8_t>& rgba = s.Pixels();
            core = ShrinkToFit(s.width, s.height, [&](int ax, int ay, int bx, int by) {
                for (int y = ay; y < by; ++y) {
                    const std::uint8_t* row = &rgba[(static_cast<std::size_t>(y) * s.width) * 4];
                    for (int x = ax; x < bx; ++x) {
                        if (row[x * 4 + 3] != 255) return false;
                    }
                }
                return true;
            });
        }
        it = opaque_.emplace(s.serial, core).first;
    }
    return it->second;
}

// Like OpaqueCore, but each row of the rectangle must also be one single colour, as in a vertical
// gradient. Entry i of `rows` is the colour of source row rect.y + i, so the area can be described
// without its pixels.
const SpriteCache::PlainRows& SpriteCache::RowCore(const Sprite& s) {
    auto it = cores_.find(s.serial);
    if (it == cores_.end()) {
        PlainRows core;
        if (HasPixels(s)) {
            const std::vector<std::uint8_t>& rgba = s.Pixels();
            auto at = [&s, &rgba](int x, int y) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * s.width + x) * 4];
                return Color32{p[0], p[1], p[2], p[3]};
            };
            core.rect = ShrinkToFit(s.width, s.height, [&](int ax, int ay, int bx, int by) {
                for (int y = ay; y < by; ++y) {
                    const Color32 first = at(ax, y);
                    if (first.a != 255) return false;
                    for (int x = ax + 1; x < bx; ++x) {
                        if (!(at(x, y) == first)) return false;
                    }
                }
                return true;
            });
            // An empty rectangle has height 0, which leaves `rows` empty too.
            for (int y = core.rect.y; y < core.rect.y + core.rect.h; ++y)
                core.rows.push_back(at(core.rect.x, y));
        }
        it = cores_.emplace(s.serial, std::move(core)).first;
    }
    return it->second;
}

// Entries without a texture are requests that have not been baked, so they are left out of the
// count.
std::size_t SpriteCache::BakedCount() const {
    std::size_t n = 0;
    for (const auto& [h, b] : baked_) n += b.texture != nullptr ? 1 : 0;
    return n;
}

// Frame numbers must not go backwards: the ages below are unsigned differences, and a last use
// later than `frame` would wrap to a huge age and drop the entry. Sweeping here, ahead of the
// frame's requests, keeps textures handed out during the frame alive.
void SpriteCache::BeginFrame(std::uint64_t frame) {
    frame_ = frame;
    budget_ = kBakesPerFrame;
    if (frame % kEvictEvery != 0) return;
    for (auto it = plain_.begin(); it != plain_.end();) {
        if (frame_ - it->second.lastUsed > kPlainIdleFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = plain_.erase(it);
        } else {
            ++it;
        }
    }
    // This also removes requests that never got a texture, such as the passing sizes of a growing
    // sprite, which would otherwise pile up.
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastAsked > kBakedIdleFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
}

// A failure is remembered as a null texture. Since each request renews `lastUsed`, it is not tried
// again while the sprite keeps being asked for.
SDL_Texture* SpriteCache::Plain(const Sprite& s) {
    auto it = plain_.find(s.serial);
    if (it == plain_.end()) {
        Plained p;
        if (HasPixels(s)) {
            // SDL's software renderer draws ARGB; a GL takes the RGBA bytes as they are.
            p.texture = SDL_CreateTexture(
                renderer_, software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                SDL_TEXTUREACCESS_STATIC, s.width, s.height);
        }
        if (p.texture != nullptr) {
            const std::vector<std::uint8_t>& rgba = s.Pixels();
            // The software path scales with nearest-pixel sampling, which mixes no neighbours, so
            // it needs a change of byte order but no bleeding.
            if (software_) {
                pixels_.resize(rgba.size());
                SDL_ConvertPixels(s.width, s.height, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                  s.width * 4, SDL_PIXELFORMAT_ARGB8888, pixels_.data(),
                                  s.width * 4);
            } else {
                // Filtering blends in the colour of see-through pixels: give
                // them their neighbours' so that edges do not darken.
                pixels_.assign(rgba.begin(), rgba.end());
                for (int y = 0; y < s.height; ++y) BleedRow(rgba, s.width, s.height, y, pixels_);
            }
            SDL_UpdateTexture(p.texture, nullptr, pixels_.data(), s.width * 4);
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.texture,
                                    software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        it = plain_.emplace(s.serial, p).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

// Width, height and flip share one word: flip takes the low 4 bits and height starts at bit 4.
// Baked admits sides up to 4096, so the height stays below bit 32, where the width begins.
std::uint64_t SpriteCache::Hash(const Key& k) {
    Fingerprint f;
    f.U(k.serial);
    f.U(std::uint64_t{k.tint.r} << 24 | std::uint64_t{k.tint.g} << 16 |
        std::uint64_t{k.tint.b} << 8 | k.tint.a);
    f.U(static_cast<std::uint64_t>(k.w) << 32 | static_cast<std::uint64_t>(k.h) << 4 |
        static_cast<std::uint64_t>(k.flip));
    return f.h;
}

// Sides are checked first, which keeps the product within a 32-bit long. 2048 x 1024 is exactly
// the upper limit and 8 x 8 the lower, while 8 x 7 is refused.
bool SpriteCache::Bakeable(int w, int h) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    const long area = static_cast<long>(w) * h;
    return area <= kMostBakedPixels && area >= kFewestBakedPixels;
}

// Null with `later` false means this size or sprite is not baked at all. Null with `later` true
// means there is no texture yet and asking in coming frames may bring one.
SDL_Texture* SpriteCache::Baked(const Sprite& s, Color32 tint, int w, int h, int flip,
                                bool* later) {
    *later = false;
    if (!Bakeable(w, h) || !HasPixels(s)) return nullptr;
    Key key{s.serial, tint, w, h, flip};
    Bake& b = baked_[Hash(key)];
    // The map is keyed by hash alone, so the full key is compared here. A new entry, or another
    // request with the same hash, starts over instead of showing the wrong picture.
    if (!(b.key == key)) {
        if (b.texture != nullptr) SDL_DestroyTexture(b.texture);
        b = Bake{};
        b.key = key;
    }
    // Bakes only what is asked for again in the same or the next frame, so a size that changes
    // every frame is not baked. First asked in frame 10, it is baked on a request in frame 11, but
    // one in frame 12 only starts the wait anew. This must be read before `lastAsked` is
    // overwritten; 0 stands for never asked.
    const bool again = b.lastAsked != 0 && b.lastAsked + 1 >= frame_;
    b.lastAsked = frame_;
    if (b.texture == nullptr && again && budget_ > 0) {
        --budget_;
        b.texture = Make(s, key);
    }
    *later = b.texture == nullptr;
    return b.texture;
}

// Relies on Baked having checked the size and the pixels. Tint and mirroring end up in the texture
// itself, so applying them again when drawing would double them.
SDL_Texture* SpriteCache::Make(const Sprite& s, const Key& k) {
    const int sw = s.width;
    const int sh = s.height;
    const int w = k.w;
    const int h = k.h;
    const bool flipX = (k.flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool flipY = (k.flip & SDL_FLIP_VERTICAL) != 0;
    // Starts out fully see-through, so both branches below can simply skip invisible pixels.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const std::vector<std::uint8_t>& rgba = s.Pixels();
    if (w == sw && h == sh) {
        // Same size: only the tint (and a mirror) to apply.
        const std::uint32_t tr = k.tint.r, tg = k.tint.g, tb = k.tint.b, ta = k.tint.a;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = &rgba[static_cast<std::size_t>(y) * sw * 4];
            std::uint32_t* row = &out[static_cast<std::size_t>(flipY ? h - 1 - y : y) * w];
            for (int x = 0; x < w; ++x, src += 4) {
                if (src[3] == 0) continue;
                row[flipX ? w - 1 - x : x] =
                    (src[3] * ta + 127) / 255 << 24 | (src[0] * tr + 127) / 255 << 16 |
                    (src[1] * tg + 127) / 255 << 8 | (src[2] * tb + 127) / 255;
            }
        }
    } else {
        // Area sampling in premultiplied alpha: each target pixel averages the
        // source pixels it covers, so that shrinking stays smooth. Columns
        // first, a source row at a time, then rows. The source is read row by
        // row, as it lies in memory, and only the few column-sampled rows the
        // target row at hand covers are kept (in a ring of `ring` rows).
        const float fx = static_cast<float>(sw) / static_cast<float>(w);
        const float fy = static_cast<float>(sh) / static_cast<float>(h);
        // The source columns each target column covers, with their weights.
        taps_.clear();
        tapsFrom_.assign(static_cast<std::size_t>(w) + 1, 0);
        // The entries for column x run from tapsFrom_[x] up to tapsFrom_[x + 1]. Shrinking 3
        // columns to 2 gives fx = 1.5: the first target takes column 0 at 0.667 and column 1 at
        // 0.333, the second column 1 at 0.333 and column 2 at 0.667.
        for (int x = 0; x < w; ++x) {
            const float x0 = static_cast<float>(x) * fx;
            const float x1 = static_cast<float>(x + 1) * fx;
            const int i0 = static_cast<int>(x0);
            // The small subtraction stops a rounding error, such as 3.00001 for 3, from pulling in
            // one more source column.
            const int i1 = std::min(sw, static_cast<int>(std::ceil(x1 - 1e-4f)));
            for (int i = i0; i < i1; ++i) {
                const float wgt = (std::min(x1, static_cast<float>(i + 1)) -
                                   std::max(x0, static_cast<float>(i))) /
                                  fx;
                if (wgt > 0.0f) taps_.push_back({i, wgt});
            }
            tapsFrom_[static_cast<std::size_t>(x) + 1] = taps_.size();
        }
        // A span of fy rows touches at most ceil(fy) + 1 source rows, so the rows of one target
        // row never share a slot. With fy = 2.5 that is 4 rows in a ring of 5.
        const int ring = static_cast<int>(std::ceil(fy)) + 2;
        const std::size_t rowFloats = static_cast<std::size_t>(w) * 4;
        resample_.assign(rowFloats * static_cast<std::size_t>(ring), 0.0f);
        int made = 0;  // source rows column-sampled so far
        // Fills rows strictly downwards and overwrites old slots, so `j` may step back only to
        // rows still in the ring. The loop over target rows respects this, as neighbouring spans
        // share at most their border row.
        auto sampled = [&](int j) -> const float* {
            float* dst = &resample_[static_cast<std::size_t>(j % ring) * rowFloats];
            while (made <= j) {
                float* d0 = &resample_[static_cast<std::size_t>(made % ring) * rowFloats];
                std::fill_n(d0, rowFloats, 0.0f);
                const std::uint8_t* src = &rgba[static_cast<std::size_t>(made) * sw * 4];
                for (int x = 0; x < w; ++x) {
                    float* d = d0 + static_cast<std::size_t>(flipX ? w - 1 - x : x) * 4;
                    for (std::size_t t = tapsFrom_[static_cast<std::size_t>(x)];
                         t < tapsFrom_[static_cast<std::size_t>(x) + 1]; ++t) {
                        const std::uint8_t* p = src + static_cast<std::size_t>(taps_[t].i) * 4;
                        if (p[3] == 0) continue;
                        // Weighting colour by alpha keeps the hidden colour of see-through pixels
                        // out of the average.
                        const float a = p[3] * taps_[t].wgt;
                        d[0] += p[0] * a;
                        d[1] += p[1] * a;
                        d[2] += p[2] * a;
                        d[3] += a;
                    }
                }
                ++made;
            }
            return dst;
        };
        const float tr = k.tint.r / 255.0f;
        const float tg = k.tint.g / 255.0f;
        const float tb = k.tint.b / 255.0f;
        const float ta = k.tint.a / 255.0f;
        // The cap comes before rounding, since a value of 256 would spill into the next channel of
        // the packed pixel.
        auto ch = [](float v) { return static_cast<std::uint32_t>(std::min(v, 255.0f) + 0.5f); };
        acc_.resize(rowFloats);
        for (int y = 0; y < h; ++y) {
            const float y0 = static_cast<float>(y) * fy;
            const float y1 = static_cast<float>(y + 1) * fy;
            const int j0 = static_cast<int>(y0);
            const int j1 = std::min(sh, static_cast<int>(std::ceil(y1 - 1e-4f)));
            std::fill(acc_.begin(), acc_.end(), 0.0f);
            for (int j = j0; j < j1; ++j) {
                const float wgt = (std::min(y1, static_cast<float>(j + 1)) -
                                   std::max(y0, static_cast<float>(j))) /
                                  fy;
                const float* p = sampled(j);
                for (std::size_t n = 0; n < rowFloats; ++n) acc_[n] += p[n] * wgt;
            }
            // Vertical mirroring only changes where the finished row is stored, so the source is
            // still read from top to bottom.
            std::uint32_t* row = &out[static_cast<std::size_t>(flipY ? h - 1 - y : y) * w];
            for (int x = 0; x < w; ++x) {
                const float* a = &acc_[static_cast<std::size_t>(x) * 4];
                // Such a pixel would round to invisible anyway, and leaving here also avoids
                // dividing by zero.
                if (a[3] < 0.5f) continue;
                // Dividing by alpha undoes the premultiplying, because SDL's blend mode multiplies
                // by alpha itself. A pixel half opaque red and half see-through sums to 32512.5
                // red and 127.5 alpha: red returns to 255, with alpha 128.
                const float inv = 1.0f / a[3];
                row[x] = ch(a[3] * ta) << 24 | ch(a[0] * inv * tr) << 16 |
                         ch(a[1] * inv * tg) << 8 | ch(a[2] * inv * tb);
            }
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // The entry in Baked then stays without a texture, so a later request can try again.
    if (t == nullptr) return nullptr;
    SDL_UpdateTexture(t, nullptr, out.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace hx::sdl
