// The yardstick the game's start, memory and frames are measured against: a
// bare SDL2 program of the same kind. It opens a window with SDL's renderer,
// draws a full-screen textured quad, 300 alpha-blended sprites and a few
// lines of SDL_ttf text, and then waits for events while nothing changes.
//
//   bare_sdl [--size WxH] [--stats] [--animate] [--screenshot FILE]
//
// --stats prints "first frame: N ms after start" once the first picture is
// shown and a "picture SECONDS CPU_MS" line for every picture presented (the
// monotonic clock and the process's CPU time, as the game's --stats does).
// --animate moves the sprites every frame at 60 frames a second: every frame
// is a full redraw. --screenshot draws one picture offscreen with the
// software renderer (as the game's --screenshot does) into a PNG and exits.
// The renderer is SDL's choice unless SDL_RENDER_DRIVER names one.

#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kSprites = 300;
// Side in pixels of the sprite's texture and of its place on screen, so sprites are copied without
// scaling.
constexpr int kSpriteSize = 64;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

using Clock = std::chrono::steady_clock;

// CPU time used by all threads of the process. It stands still while the process sleeps or waits
// for events.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The clock's zero point is arbitrary, so only the difference between two of these values has a
// meaning.
double MonotonicSeconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

struct Options {
    int width = 1080;
    int height = 2400;
    bool stats = false;
    bool animate = false;
    // Empty means the window is opened; main chooses between Window and Screenshot by this alone.
    std::string screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--stats") {
            o.stats = true;
        } else if (a == "--animate") {
            // An option that takes a value is matched only when another argument follows. A last
            // "--size" therefore falls through to the final branch and is refused.
            o.animate = true;
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 16 ||
                o.height < 16)
                return false;
        } else if (a == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The scene: a background picture the size of the window, a round sprite
// with soft edges, and text rendered once into textures.
struct Scene {
    SDL_Texture* background = nullptr;
    SDL_Texture* sprite = nullptr;
    std::vector<SDL_Texture*> texts;
    std::vector<SDL_Rect> textRects;
    // Counted in animation frames. It stays 0 unless Window animates, so a screenshot shows the
    // sprites at their starting places.
    float phase = 0.0f;

    // Must run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
    // textures itself. Screenshot sees to that with a block, Window with scene.reset(). The null
    // tests cover a Make that stopped halfway.
    ~Scene() {
        for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
        if (sprite != nullptr) SDL_DestroyTexture(sprite);
        if (background != nullptr) SDL_DestroyTexture(background);
    }

    // Returns false when the background, the sprite or the font is missing; what was made by then
    // is left to the destructor. `w` and `h` must be above zero, as both are divided by.
    bool Make(SDL_Renderer* r, int w, int h) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            // Green runs from 40 at the top to just under 160. Multiplying before dividing keeps
            // the integer division from giving 0: for h = 2400, row 1200 gives 40 + 144000 / 2400
            // = 100.
            const auto g = static_cast<std::uint32_t>(40 + 120 * y / h);
            for (int x = 0; x < w; ++x) {
                // Blue runs from 90 to just under 170. Both ramps stay below 256, so neither
                // spills into the neighbouring channel when the pixel is put together.
                const auto b = static_cast<std::uint32_t>(90 + 80 * x / w);
                px[static_cast<std::size_t>(y) * w + x] = 0xff000000u | (20u << 16) | g << 8 | b;
            }
        }
        background = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (background == nullptr) return false;
        // The pitch is in bytes, four for each pixel.
        SDL_UpdateTexture(background, nullptr, px.data(), w * 4);

        px.assign(kSpriteSize * kSpriteSize, 0);
        for (int y = 0; y < kSpriteSize; ++y) {
            for (int x = 0; x < kSpriteSize; ++x) {
                // Maps pixel centres to the range -1 to 1: x = 0 gives about -0.984 and x = 32
                // gives about 0.016, so the disc sits evenly in its square.
                const float dx = (x + 0.5f) / kSpriteSize * 2.0f - 1.0f;
                const float dy = (y + 0.5f) / kSpriteSize * 2.0f - 1.0f;
                const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                // The factor 1.6 with the cap at 1 makes a solid core out to 0.375 of the radius,
                // then a fade to nothing at the rim. At half the radius a is 0.5, which gives 0.8
                // and an alpha of 204.
                const auto alpha = static_cast<std::uint32_t>(std::fmin(1.0f, a * 1.6f) * 255.0f);
                px[static_cast<std::size_t>(y) * kSpriteSize + x] = alpha << 24 | 0xf0c060u;
            }
        }
        sprite = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   kSpriteSize, kSpriteSize);
        if (sprite == nullptr) return false;
        SDL_UpdateTexture(sprite, nullptr, px.data(), kSpriteSize * 4);
        // Without this the copy would ignore alpha and each sprite would show as a filled square.
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);

        // Text scales with the picture: a height of 2400 gives size 100, a first line at y = 60
        // and gaps of 40.
        TTF_Font* font = TTF_OpenFont(kFont, h / 24);
        if (font == nullptr) {
            std::fprintf(stderr, "bare_sdl: no font at %s (%s)\n", kFont, TTF_GetError());
            return false;
        }
        const char* lines[] = {"12345", "Best 67890", "Remove 5", "Tap a block"};
        int y = h / 40;
        for (const char* line : lines) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, line, SDL_Color{255, 255, 255, 255});
            // A line that can't be rendered is left out, takes up no space and does not fail the
            // scene.
            if (s == nullptr) continue;
            SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
            if (t != nullptr) {
                texts.push_back(t);
                textRects.push_back({(w - s->w) / 2, y, s->w, s->h});
                y += s->h + h / 60;
            }
            SDL_FreeSurface(s);
        }
        // The lines live on as textures, so the font is no longer needed.
        TTF_CloseFont(font);
        return true;
    }

    void Draw(SDL_Renderer* r, int w, int h) const {
        // The background is opaque and fills the target, so no clear is needed before it.
        SDL_RenderCopy(r, background, nullptr, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            // Spread over the window by a fixed pattern; `phase` moves them.
            const float u = std::fmod(0.618034f * static_cast<float>(i) + phase * 0.05f, 1.0f);
            // fmod keeps the fractional part. At phase 0 the sprite i = 2 gets 1.509756, so v is
            // 0.509756, and with h = 2400 its top lies at y = 1190.
            const float v = std::fmod(0.754878f * static_cast<float>(i) + phase * 0.03f, 1.0f);
            const SDL_Rect dst{static_cast<int>(u * static_cast<float>(w - kSpriteSize)),
                               static_cast<int>(v * static_cast<float>(h - kSpriteSize)),
                               kSpriteSize, kSpriteSize};
            // Alpha lies between 96 and 255, which just fits a Uint8; i = 5 gives 96 + 185 % 160 =
            // 121. The value belongs to the shared texture, so it must be set before each copy.
            SDL_SetTextureAlphaMod(sprite, static_cast<Uint8>(96 + (i * 37) % 160));
            SDL_RenderCopy(r, sprite, nullptr, &dst);
        }
        for (std::size_t k = 0; k < texts.size(); ++k)
            SDL_RenderCopy(r, texts[k], nullptr, &textRects[k]);
    }
};

// An RGBA picture as a PNG: each row filtered by its upper neighbour, then deflated.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    // PNG stores its numbers with the highest byte first.
    auto be32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
    };
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type, and 2 is PNG's "Up". Differences wrap at 256: a 10
        // below a 250 is stored as 16, and 250 + 16 wraps back to 10. The first row is taken
        // against zeros.
        raw.push_back(2);
        const std::uint8_t* row = &rgba[y * stride];
        for (std::size_t i = 0; i < stride; ++i)
            raw.push_back(static_cast<std::uint8_t>(row[i] - (y > 0 ? row[i - stride] : 0)));
    }
    // `size` goes into compress2 as the room available and comes back as the bytes used, hence the
    // resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(size);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        // Taken after the length was written, because a chunk's CRC covers its type and data but
        // not its length.
        const std::size_t from = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(out, static_cast<std::uint32_t>(
                      crc32(0, &out[from], static_cast<uInt>(out.size() - from))));
    };
    std::vector<std::uint8_t> header;
    be32(header, static_cast<std::uint32_t>(w));
    be32(header, static_cast<std::uint32_t>(h));
    // 8 bits for each channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

int Screenshot(const Options& o) {
    // Has to come before SDL_Init, which picks the video driver. The override priority makes the
    // hint win over an environment variable.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("bare", 0, 0, o.width, o.height, SDL_WINDOW_HIDDEN);
    // Each object is made only if the one before it exists, so a failure at any step runs down to
    // the shared cleanup with rc still 1.
    SDL_Renderer* r = win != nullptr ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* target = r != nullptr
                              ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_TARGET, o.width, o.height)
                              : nullptr;
    int rc = 1;
    if (target != nullptr && SDL_SetRenderTarget(r, target) == 0) {
        // Declared inside this block so that its textures are gone before the renderer is
        // destroyed below.
        Scene scene;
        if (scene.Make(r, o.width, o.height)) {
            scene.Draw(r, o.width, o.height);
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(o.width) * o.height * 4);
            // Reads from the current render target, the texture set above. RGBA32 means the byte
            // order R, G, B, A on any machine, which is the order WritePng expects.
            if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                     o.width * 4) == 0 &&
                WritePng(o.screenshot, o.width, o.height, rgba))
                rc = 0;
        }
        SDL_DestroyTexture(target);
    }
    if (r != nullptr) SDL_DestroyRenderer(r);
    if (win != nullptr) SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return rc;
}

// `start` is taken at the top of main, so the first-frame time includes setting up SDL, the window
// and the scene.
int Window(const Options& o, Clock::time_point start) {
    // SDL's software renderer draws into the window's own pixels, not
    // through a GL texture.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver != nullptr && std::strcmp(driver, "software") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       o.width, o.height, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win != nullptr ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    if (r == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) std::fprintf(stderr, "renderer: %s\n", info.name);
    int w = 0;
    int h = 0;
    // With high-DPI allowed, the output can have more pixels than the window size asked for, so
    // the scene is built for the real output.
    SDL_GetRendererOutputSize(r, &w, &h);
    auto scene = std::make_unique<Scene>();
    if (!scene->Make(r, w, h)) return 1;
    bool first = true;
    bool redraw = true;
    bool running = true;
    auto frameAt = Clock::now();
    while (running) {
        if (redraw || o.animate) {
            scene->Draw(r, w, h);
            SDL_RenderPresent(r);
            redraw = false;
            if (o.stats) {
                if (first) {
                    const double ms =
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    std::printf("first frame: %.1f ms after start\n", ms);
                }
                std::printf("picture %.4f %.3f\n", MonotonicSeconds(), CpuMs());
                std::fflush(stdout);
            }
            first = false;
        }
        SDL_Event e;
        if (o.animate) {
            // The deadline moves by a fixed step instead of being set from the current time, so
            // the part of a millisecond that SDL_Delay drops does not add up over frames.
            frameAt += std::chrono::microseconds(16667);
            const auto now = Clock::now();
            if (frameAt > now) {
                SDL_Delay(static_cast<Uint32>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(frameAt - now).count()));
            } else {
                // After a late frame the schedule starts again from now; otherwise the loop would
                // rush out frames to catch up.
                frameAt = now;
            }
            scene->phase += 1.0f;
            while (SDL_PollEvent(&e) != 0) running = running && e.type != SDL_QUIT;
            continue;
        }
        // Sleeps until an event comes, so an unchanged window costs next to no CPU time. The loop
        // below then empties the queue, and several expose events lead to a single redraw.
        if (SDL_WaitEvent(&e) == 0) break;
        do {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                redraw = true;
        } while (SDL_PollEvent(&e) != 0);
    }
    scene.reset();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else so that the first-frame time covers as much of the start as main
    // can see.
    const auto start = Clock::now();
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bare_sdl [--size WxH] [--stats] [--animate] "
                     "[--screenshot FILE]\n");
        return 2;
    }
    return o.screenshot.empty() ? Window(o, start) : Screenshot(o);
}
