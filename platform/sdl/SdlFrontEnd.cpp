#include "platform/sdl/SdlFrontEnd.h"

#include "platform/sdl/MixerAudio.h"
#ifndef __EMSCRIPTEN__
#include "platform/sdl/Png.h"
#endif
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/WebHost.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hx::sdl {
namespace {

bool MapKey(SDL_Keycode code, Uint16 mod, Key& out) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (code) {
        case SDLK_e:
            out = Key::E;
            return true;
        case SDLK_b:
            out = Key::B;
            return true;
        case SDLK_g:
            out = Key::G;
            return true;
        case SDLK_z:
            out = Key::Undo;
            return command;
        case SDLK_F11:
            out = Key::F11;
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's Back
            out = Key::Escape;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Return;
            return true;
        case SDLK_TAB:
            out = shift ? Key::BackTab : Key::Tab;
            return true;
        case SDLK_BACKSPACE:
            out = Key::BackSpace;
            return true;
        default:
            return false;
    }
}

#ifndef __EMSCRIPTEN__
// Whether the current GL context of an accelerated renderer draws on the
// processor (Mesa's llvmpipe or softpipe, SwiftShader): a machine without a
// graphics driver.
bool GlIsSoftware() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (name == nullptr) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    return renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos ||
           renderer.find("SwiftShader") != std::string::npos;
}

// The display the window is on, as the renderer memory names it.
std::string DisplayName() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    const char* display = std::getenv(name == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
    return name + " " + (display != nullptr ? display : "");
}

std::string RendererMemoryFile() {
    return Storage::PrivatePath() + "/renderer.txt";
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
#else
// SDL's GL renderer makes the GL program for each kind of drawing (plain
// colour, each texture format) the first time it draws one, and waits for
// the browser's GPU process to link it. Drawn once here, while that process
// has nothing else to do, the first picture then waits for none of them
// behind its pictures' uploads. The frames clear what is drawn here.
void MakeGlPrograms(SDL_Renderer* renderer) {
    const SDL_Rect one{0, 0, 1, 1};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &one);
    const Uint32 white = 0xffffffffu;
    // Sprites are RGBA bytes, texts and the rest ARGB.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (t == nullptr) continue;
        SDL_UpdateTexture(t, nullptr, &white, 4);
        SDL_RenderCopy(renderer, t, nullptr, &one);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(t);
    }
}
#endif

// One window (or, offscreen, one picture), its renderer, input and sound.
// SDL is started when it opens and shut down when it closes, so only one
// front end may be open at a time.
class SdlFrontEnd final : public FrontEnd {
  public:
    SdlFrontEnd() = default;
    ~SdlFrontEnd() override;
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    bool Open(int width, int height, bool offscreen, bool withAudio, bool recordAudio);

    Vec2 ScreenSize() const override {
        return {static_cast<float>(drawW_), static_cast<float>(drawH_)};
    }
    AudioOut* Audio() override { return audio_.get(); }
    Event Pump(InputState& in, const Scene& scene) override;
    void Render(const Scene& scene) override;
    bool LastPictureChanged() const override { return changed_; }
    bool Screenshot(const Scene& scene, const std::string& path) override;
    double Seconds() const override;
    void Wait(double seconds) override;
#ifdef __EMSCRIPTEN__
    void Run(FrameLoop& loop) override {
        RunInBrowser(loop);
    }
#endif
    const SceneDrawer& Drawer() const {
        return *drawer_;
    }
    const std::vector<Rect>& Presented() const {
        return presentedRects_;
    }
    // The picture the renderer's default target holds now, as RGBA rows.
    bool ReadPicture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
        width = drawW_;
        height = drawH_;
        rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target_);
        const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                            width * 4);
        SDL_SetRenderTarget(renderer_, was);
        return rc == 0;
    }
    SceneDrawer& Drawer() {
        return *drawer_;
    }

  private:
    // Window coordinates (origin top left) of the pixel at (x, y) to drawable
    // pixels with the origin at the bottom left.
    Vec2 FromWindow(float x, float y) const;
    void Press(InputState& in, Vec2 at);
    void Release(InputState& in, Vec2 at);
    void FollowSize(const Scene& scene);
    void ToggleFullscreen();
    // Makes renderer_ for the window (see ChooseRenderer).
    void OpenWindowRenderer();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;  // offscreen: the picture everything is drawn into
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<MixerAudio> audio_;
    bool sdlUp_ = false;
    bool offscreen_ = false;
    int drawW_ = 0;
    int drawH_ = 0;
    int windowedW_ = 0;  // the window's size before it went full screen
    int windowedH_ = 0;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 lastPointer_;
    bool audioIdle_ = false;  // SDL's audio is up without a device: stop it once idle
#ifdef __EMSCRIPTEN__
    bool audioLater_ = false;  // open the sound once the first picture is out
    bool insetsRead_ = false;  // the page's safe area, read for the current size
#endif
    bool redraw_ = false;          // the window needs its picture again (shown, resized, reset)
    bool partialPresent_ = false;  // a present may send only the changed rectangles
    bool presentAll_ = true;       // the display lost the window's picture: send all of it
    std::vector<Rect> presentedRects_;
    bool changed_ = true;     // the last Render changed the picture
    bool presented_ = false;  // Render has run at least once
    Uint64 start_ = 0;
    double ticksPerSecond_ = 1.0;
};

SdlFrontEnd::~SdlFrontEnd() {
    audio_.reset();
    drawer_.reset();
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_Quit();
}

bool SdlFrontEnd::Open(int width, int height, bool offscreen, bool withAudio, bool recordAudio) {
    offscreen_ = offscreen;
    width = std::max(width, 16);
    height = std::max(height, 16);
    if (offscreen) {
        // Whatever the environment says: no display, and the renderer whose
        // pixels are the same everywhere.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // A plain window surface: no GL context (nor GL library) behind it.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Hexrise");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string first = SDL_GetError();
        bool retried = false;
        if (offscreen) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            retried = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        }
        if (!retried) {
            Log::Error("video: cannot start (" + first + ")");
            return false;
        }
    }
    sdlUp_ = true;
#ifdef __EMSCRIPTEN__
    Mark("sdl up");
#endif
    if (!offscreen) {
        // Without a display SDL can fall back to a driver that shows nothing;
        // a window nobody can see is no game, so say so instead.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver != nullptr ? driver : "";
        if (name == "offscreen" || name == "dummy" || name == "evdev") {
            Log::Error("video: no display to open a window on (video driver '" + name + "')");
            return false;
        }
    }
    start_ = SDL_GetPerformanceCounter();
    ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());

#ifdef __EMSCRIPTEN__
    // SDL's renderer draws in 2D and never tests depth, but asks for a depth
    // buffer by default: in the browser one the size of the canvas is made
    // before the first picture and cleared with every one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    Uint32 flags =
        offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    int ww = width;
    int wh = height;
    SDL_Rect usable;
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        wh > usable.h * 92 / 100) {
        // Keep the portrait shape on a display too short for the asked size.
        float k = static_cast<float>(usable.h) * 0.92f / static_cast<float>(wh);
        ww = std::max(16, static_cast<int>(static_cast<float>(ww) * k));
        wh = std::max(16, static_cast<int>(static_cast<float>(wh) * k));
    }
    window_ =
        SDL_CreateWindow("Hexrise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (window_ == nullptr) {
        Log::Error(std::string("video: cannot open a window (") + SDL_GetError() + ")");
        return false;
    }
    if (offscreen) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else {
        OpenWindowRenderer();
    }
    if (renderer_ == nullptr) {
        Log::Error(std::string("video: no renderer (") + SDL_GetError() + ")");
        return false;
    }
    SDL_RendererInfo info;
    bool software =
        SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, "software") == 0;
    if (!offscreen)
        Log::Info(std::string("video: drawing with SDL's '") + (software ? "software" : info.name) +
                  "' renderer");
    if (offscreen) {
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height);
        if (target_ == nullptr) {
            Log::Error(std::string("video: no offscreen picture of ") + std::to_string(width) +
                       "x" + std::to_string(height) + " (" + SDL_GetError() + ")");
            return false;
        }
        drawW_ = width;
        drawH_ = height;
    } else {
        SDL_SetWindowMinimumSize(window_, 200, 320);
        SDL_GetRendererOutputSize(renderer_, &drawW_, &drawH_);
        SDL_StopTextInput();  // the game reads keys, not typed text
    }
    drawer_ = std::make_unique<SceneDrawer>(renderer_, software);
    drawer_->SetPersistentTarget(target_);
    // SDL's software renderer draws into the window's own pixels, which stay
    // as they are between presents: the drawer changes only what changed
    // there, and a present sends only that to the display.
    partialPresent_ = software && !offscreen;
    drawer_->SetWindowKeepsPicture(partialPresent_);
#ifdef __EMSCRIPTEN__
    MakeGlPrograms(renderer_);
    Mark("context made");
    // Opening the browser's audio takes a good part of the time before the
    // first picture, and nothing can sound before the first touch anyway.
    audioLater_ = withAudio;
    (void)recordAudio;  // the page records nothing
#else
    if (withAudio) {
        audio_ = MixerAudio::Open(recordAudio);
        audioIdle_ = !audio_ && SDL_WasInit(SDL_INIT_AUDIO) != 0;
    }
#endif
    return true;
}

void SdlFrontEnd::OpenWindowRenderer() {
    constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    auto software = [this] {
        // The window's own pixels, not a GL texture standing in for them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    };
#ifdef __EMSCRIPTEN__
    renderer_ = SDL_CreateRenderer(window_, -1, kAccelerated);
#else
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    RendererFacts facts;
    facts.driverNamed = named != nullptr && named[0] != '\0';
    const std::string display = DisplayName();
#if defined(__linux__) && !defined(__ANDROID__)
    facts.graphicsDevice = HasGraphicsDevice();
#endif
    if (!facts.driverNamed && facts.graphicsDevice)
        facts.rememberedSoftware = RemembersSoftwareGl(RendererMemoryFile(), display, NowSeconds());
    switch (ChooseRenderer(facts)) {
        case RendererPlan::AsAsked:
            if (SDL_strcasecmp(named, "software") == 0) {
                software();
            } else {
                renderer_ = SDL_CreateRenderer(window_, -1, kAccelerated);
            }
            break;
        case RendererPlan::Software:
            Log::Info(facts.graphicsDevice
                          ? "video: GL drew on the processor on this display before"
                          : "video: no graphics device on this machine");
            software();
            break;
        case RendererPlan::TryAccelerated:
            renderer_ = SDL_CreateRenderer(window_, -1, kAccelerated);
            if (renderer_ != nullptr && GlIsSoftware()) {
                // A GL that rasterises on the processor redraws the whole
                // window for every picture; SDL's own renderer redraws only
                // what changed, straight into the window. Later starts on this
                // display go there at once.
                Log::Info("video: GL draws on the processor here");
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                RememberSoftwareGl(RendererMemoryFile(), display, NowSeconds());
            }
            break;
    }
#endif
    if (renderer_ == nullptr) software();
}

Vec2 SdlFrontEnd::FromWindow(float x, float y) const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(drawH_) / static_cast<float>(wh) : 1.0f;
    return {(x + 0.5f) * sx, static_cast<float>(drawH_) - (y + 0.5f) * sy};
}

void SdlFrontEnd::Press(InputState& in, Vec2 at) {
    in.pointer = at;
    in.pointerDown = true;
    in.pointerHeld = true;
    lastPointer_ = at;
}

void SdlFrontEnd::Release(InputState& in, Vec2 at) {
    // A press earlier in the same pump stays visible: the frame sees both.
    in.pointer = at;
    in.pointerUp = true;
    in.pointerHeld = false;
    lastPointer_ = at;
}

FrontEnd::Event SdlFrontEnd::Pump(InputState& in, const Scene& scene) {
    Event result = Event::None;
    auto raise = [&result](Event e) {
        if (result != Event::Quit) result = e;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                raise(Event::Quit);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                raise(Event::Background);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                redraw_ = true;
                presentAll_ = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                drawer_->Forget();
                redraw_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        raise(Event::Quit);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The window's pixels are made anew at the new size.
                        drawer_->ForgetPicture();
                        redraw_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                        // The display lost what it showed; the window's pixels are still right.
                        redraw_ = true;
                        presentAll_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The release may never come once another window has the mouse.
                        if (mouseHeld_) Release(in, lastPointer_);
                        mouseHeld_ = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerHeld_)
                    break;
                mouseHeld_ = true;
                Press(in,
                      FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseHeld_)
                    break;
                mouseHeld_ = false;
                Release(in,
                        FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) break;
                lastPointer_ =
                    FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                in.pointer = lastPointer_;
                break;
            case SDL_FINGERDOWN:
                if (fingerHeld_ || mouseHeld_) break;
                fingerHeld_ = true;
                finger_ = e.tfinger.fingerId;
                Press(in, {e.tfinger.x * static_cast<float>(drawW_),
                           (1.0f - e.tfinger.y) * static_cast<float>(drawH_)});
                break;
            case SDL_FINGERMOTION:
                if (!fingerHeld_ || e.tfinger.fingerId != finger_) break;
                lastPointer_ = {e.tfinger.x * static_cast<float>(drawW_),
                                (1.0f - e.tfinger.y) * static_cast<float>(drawH_)};
                in.pointer = lastPointer_;
                break;
            case SDL_FINGERUP:
                if (!fingerHeld_ || e.tfinger.fingerId != finger_) break;
                fingerHeld_ = false;
                Release(in, {e.tfinger.x * static_cast<float>(drawW_),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawH_)});
                break;
            case SDL_KEYUP: {
                Key k;
                if (!MapKey(e.key.keysym.sym, e.key.keysym.mod, k)) break;
                in.keysUp.push_back(k);
                if (k == Key::F11 && !offscreen_) ToggleFullscreen();
                break;
            }
            default:
                break;
        }
    }
    FollowSize(scene);
    // Only once the loop has drawn a first picture: until then it is about to.
    if (redraw_ && presented_ && result == Event::None) Render(scene);
    return result;
}

void SdlFrontEnd::ToggleFullscreen() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
        // Without a window manager nobody else puts the old size back.
        if (windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    } else {
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    redraw_ = true;
}

void SdlFrontEnd::FollowSize(const Scene& scene) {
    int w = 0;
    int h = 0;
    if (!offscreen_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0 &&
        (w != drawW_ || h != drawH_)) {
        drawW_ = w;
        drawH_ = h;
        redraw_ = true;
#ifdef __EMSCRIPTEN__
        insetsRead_ = false;
#endif
    }
#ifdef __EMSCRIPTEN__
    // The page's safe area changes with the screen's shape (a turned phone).
    if (!insetsRead_ && scene.MainCamera() != nullptr) {
        insetsRead_ = true;
        float in[4] = {0, 0, 0, 0};
        PageSafeInsets(drawW_, in);
        Scene& s = scene.MainCamera()->scene();
        s.SetPixelRatio(PagePixelRatio(drawW_));
        s.SetSafeInsets(Scene::Insets{in[0], in[1], in[2], in[3]});
    }
#endif
    Vec2 old = scene.ScreenSize();
    if (old.x == static_cast<float>(drawW_) && old.y == static_cast<float>(drawH_)) return;
    Camera* cam = scene.MainCamera();
    if (cam == nullptr) return;
    // The scene sizes its camera once, for the screen it started on; keep the
    // world width it chose on the new shape.
    if (old.x > 0.0f && old.y > 0.0f) {
        float visibleWidth = cam->orthographicSize * 2.0f * old.x / old.y;
        cam->orthographicSize =
            visibleWidth * static_cast<float>(drawH_) / static_cast<float>(drawW_) * 0.5f;
    }
    cam->scene().SetScreenSize(ScreenSize());
    redraw_ = true;
}

void SdlFrontEnd::Render(const Scene& scene) {
#ifdef __EMSCRIPTEN__
    if (!presented_) Mark("first draw");
#endif
    if (offscreen_) SDL_SetRenderTarget(renderer_, target_);
    drawer_->Draw(scene, drawW_, drawH_);
    changed_ = drawer_->ChangedWhole() || !drawer_->ChangedRects().empty();
    presentedRects_.clear();
    if (offscreen_) {
        SDL_RenderFlush(renderer_);
    } else if (partialPresent_ && !presentAll_ && !drawer_->ChangedWhole()) {
        SDL_RenderFlush(renderer_);
        const std::vector<SDL_Rect>& rects = drawer_->ChangedRects();
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        for (const SDL_Rect& r : rects) presentedRects_.push_back({r.x, r.y, r.w, r.h});
    } else {
        SDL_RenderPresent(renderer_);
        presentedRects_.push_back({0, 0, drawW_, drawH_});
        presentAll_ = false;
    }
#ifdef __EMSCRIPTEN__
    if (!presented_) TellFirstPicture();
    if (presented_ && audioLater_) {
        audioLater_ = false;
        audio_ = MixerAudio::Open();
    }
#endif
    presented_ = true;
    redraw_ = false;
}

bool SdlFrontEnd::Screenshot(const Scene& scene, const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The page takes none (the browser can), so its download carries no PNG
    // writer and no zlib.
    (void)scene;
    Log::Error("screenshot: not taken in the browser ('" + path + "')");
    return false;
#else
    SDL_Texture* tex = target_;
    if (tex == nullptr) {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                drawW_, drawH_);
    }
    if (tex == nullptr || SDL_SetRenderTarget(renderer_, tex) != 0) {
        Log::Error(std::string("screenshot: cannot draw offscreen (") + SDL_GetError() + ")");
        if (tex != nullptr && tex != target_) SDL_DestroyTexture(tex);
        return false;
    }
    // What the player sees once every picture has its proper texture: the
    // first draw of something uses a stand-in (the proper one is made from
    // the second draw on, so many a draw), so draw again while there are
    // stand-ins. Which ones a draw replaces depends on the order of the
    // areas it redraws, which follows where things sit in memory: only the
    // settled picture is the same from build to build.
    constexpr int kMostDrawsAfterTheFirst = 8;
    drawer_->Draw(scene, drawW_, drawH_);
    for (int k = 0; k < kMostDrawsAfterTheFirst && drawer_->LastFrame().provisional > 0; ++k)
        drawer_->Draw(scene, drawW_, drawH_);
    PngImage img;
    img.width = drawW_;
    img.height = drawH_;
    img.rgba.resize(static_cast<std::size_t>(drawW_) * static_cast<std::size_t>(drawH_) * 4);
    // Read before anything is presented: after a present the buffer is undefined.
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                                  drawW_ * 4);
    std::string error = rc != 0 ? SDL_GetError() : "";
    SDL_SetRenderTarget(renderer_, nullptr);
    if (tex != target_) SDL_DestroyTexture(tex);
    if (rc != 0) {
        Log::Error("screenshot: cannot read the picture back (" + error + ")");
        return false;
    }
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    if (!offscreen_) redraw_ = true;  // the window's own picture was not drawn this time
    return WritePng(path, img);
#endif
}

double SdlFrontEnd::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / ticksPerSecond_;
}

void SdlFrontEnd::Wait(double seconds) {
    if (!(seconds > 0.0)) return;
    if (audioIdle_ && seconds >= 0.1) {
        // Without a device nothing plays, but SDL's device-watching thread
        // would still wake ten times a second. Stopping it takes about 100 ms,
        // so it happens in the first long sleep (the game at rest), not at start.
        audioIdle_ = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int ms = static_cast<int>(std::ceil(std::min(seconds, 1.0) * 1000.0));
    SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace

FrameStats LastFrameStats(const FrontEnd& fe) {
    FrameStats out;
    auto* sdl = dynamic_cast<const SdlFrontEnd*>(&fe);
    if (sdl == nullptr) return out;
    const SceneDrawer::Stats& s = sdl->Drawer().LastFrame();
    out.items = s.items;
    out.drawCalls = s.drawn;
    out.redrawnPercent = s.redrawnPercent;
    out.hidden = s.hidden;
    out.spriteTextures = s.spriteTextures;
    out.bakedTextures = s.bakedTextures;
    out.textTextures = s.textTextures;
    out.textsRasterised = s.textsRasterised;
    out.textsEnlarged = s.textsEnlarged;
    out.presented = sdl->Presented();
    return out;
}

bool ReadWindowPicture(FrontEnd& fe, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    auto* sdl = dynamic_cast<SdlFrontEnd*>(&fe);
    return sdl != nullptr && sdl->ReadPicture(rgba, width, height);
}

void ForgetLastPicture(FrontEnd& fe) {
    if (auto* sdl = dynamic_cast<SdlFrontEnd*>(&fe)) sdl->Drawer().ForgetPicture();
}

std::unique_ptr<FrontEnd> CreateFrontEnd(int width, int height, bool offscreen, bool withAudio,
                                         bool recordAudio) {
    auto fe = std::make_unique<SdlFrontEnd>();
    if (!fe->Open(width, height, offscreen, withAudio, recordAudio)) return nullptr;
    if (!offscreen) UseThisDevice();
    return fe;
}

}  // namespace hx::sdl
