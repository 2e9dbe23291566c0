#include "app/App.h"

#include "app/Args.h"
#include "app/FolderSnapshot.h"
#include "app/GameFrame.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "app/WavFile.h"
#include "board/Board.h"
#include "runtime/Log.h"
#include "runtime/Mixer.h"
#include "runtime/Render.h"
#include "runtime/Storage.h"
#include "scene/Sounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <time.h>
#include <utility>
#include <vector>

namespace hx {
namespace {

using Clock = std::chrono::steady_clock;

// The runner's messages go to standard error, what a script prints to
// standard output.
void Tell(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::uint64_t SeedFrom(const Args& a) {
    if (a.seed) return *a.seed;
    return static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
}

Session::Options SessionOptions(const Args& a, Vec2 screen, bool windowed = false) {
    Session::Options o;
    o.scene.musicInBackground = windowed;
    o.scene.hNum = a.cols;
    o.scene.vNum = a.rows;
    o.scene.showFps = a.fps;
    o.scene.game = a.game;
    o.seed = SeedFrom(a);
    o.screen = screen;
    o.pixelRatio = a.pixelRatio;
    // A script's game time is the device's time too; a window keeps the real clock.
    o.clockFollowsGame = !windowed;
    // A script's dumps tell the clips played; a window has no one to tell.
    o.recordPlays = !windowed;
    return o;
}

void TellScriptError(const ScenarioError& err) {
    Tell("hexrise: script line " + std::to_string(err.line) + ": " + err.message + "\n");
}

// Reads and checks the script; prints the error itself.
bool LoadScript(const std::string& path, int cells, std::vector<ScenarioCommand>& commands) {
    std::string text, error;
    if (!ReadScenarioFile(path, text, error)) {
        Tell("hexrise: " + error + "\n");
        return false;
    }
    ScenarioError err;
    if (!ParseScenario(text, cells, commands, err)) {
        TellScriptError(err);
        return false;
    }
    return true;
}

// The data folder, made when missing, and what a failed script must leave
// there; prints the error itself.
class DataFolder {
  public:
    bool Prepare() {
        std::error_code ec;
        existed_ = std::filesystem::exists(dir_, ec);
        if (!Storage::EnsureFolder(dir_)) {
            Tell("hexrise: cannot make the data folder '" + dir_ + "'\n");
            return false;
        }
        before_.emplace(dir_);
        return true;
    }
    // After a failed script, once the scene is gone (which saves).
    void PutBack() const {
        if (!before_->Restore()) {
            Tell("hexrise: the data folder '" + dir_ + "' could not be left as it was\n");
        }
        std::error_code ec;
        if (!existed_) std::filesystem::remove(dir_, ec);  // only when empty
    }

  private:
    std::string dir_ = Storage::PrivatePath();
    bool existed_ = true;
    std::optional<FolderSnapshot> before_;
};

// The file --audio asks for, or null; prints the error itself.
bool OpenWav(const Args& a, std::unique_ptr<WavFile>& wav) {
    if (!a.audio) return true;
    std::string error;
    wav = WavFile::Create(*a.audio, error);
    if (wav == nullptr) Tell("hexrise: " + error + "\n");
    return wav != nullptr;
}

// Completes the file --audio asked for; prints the error itself.
bool FinishWav(std::unique_ptr<WavFile>& wav) {
    if (wav == nullptr) return true;
    std::string error;
    const bool ok = wav->Finish(error);
    if (!ok) Tell("hexrise: " + error + "\n");
    return ok;
}

int RunHeadless(const Args& a) {
    if (!a.script) {
        Tell("hexrise: --headless needs --script FILE (or '-')\n");
        Tell(Usage());
        return 2;
    }
    std::vector<ScenarioCommand> commands;
    if (!LoadScript(*a.script, a.cols * a.rows, commands)) return 2;
    std::unique_ptr<WavFile> wav;
    if (!OpenWav(a, wav)) return 2;
    DataFolder folder;
    if (!folder.Prepare()) {
        if (wav) wav->Discard();
        return 2;
    }
    // Without --audio nobody hears the run: nothing is mixed, and the clips
    // are silent stand-ins of the right length.
    Mixer mixer;
    if (wav) {
        sounds::MakeAllNow();
        mixer.SetSink(wav.get());
    }
    ScenarioError err;
    bool ok;
    {
        // --size sets the screen the script plays on; the scene's own otherwise.
        const Vec2 screen = a.sizeGiven
                                ? Vec2{static_cast<float>(a.width), static_cast<float>(a.height)}
                                : Session::Options{}.screen;
        Session::Options options = SessionOptions(a, screen);
        if (wav) options.mix = &mixer;
        Session session(options);
        ok = RunScenario(session, commands, Print, err);
        std::fflush(stdout);
        // The recording is the script's game time; the end of a turn that the
        // close plays out is not in it.
        mixer.SetSink(nullptr);
    }  // the scene is destroyed here, which saves the game
    if (!ok) {
        TellScriptError(err);
        if (wav) wav->Discard();
        folder.PutBack();
        return 2;
    }
    return FinishWav(wav) ? 0 : 1;
}

int RunScreenshot(const Args& a, const FrontEndFactory& factory) {
    if (!factory) {
        Tell("hexrise: this build has no renderer for --screenshot\n");
        return 2;
    }
    std::vector<ScenarioCommand> commands;
    if (a.script && !LoadScript(*a.script, a.cols * a.rows, commands)) return 2;
    FrontEndSpec wanted;
    wanted.width = a.sizeGiven ? a.width : 1080;
    wanted.height = a.sizeGiven ? a.height : 2340;
    wanted.offscreen = true;
    wanted.withAudio = false;
    auto fe = factory(wanted);
    if (!fe) return 1;
    DataFolder folder;
    if (!folder.Prepare()) return 2;
    auto session = std::make_unique<Session>(SessionOptions(a, fe->ScreenSize()));
    ScenarioError err;
    const bool ran = RunScenario(*session, commands, Print, err);
    std::fflush(stdout);
    if (!ran) {
        TellScriptError(err);
        session.reset();  // saves
        folder.PutBack();
        return 2;
    }
    return fe->Screenshot(session->scene(), *a.screenshot) ? 0 : 1;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

int RunWindow(const Args& a, const FrontEndFactory& factory, Clock::time_point processStart) {
    // The scene is built and the saved game loaded while the window opens
    // (on a worker thread where there are threads); the scene is handed over
    // whole and used on the frame thread only from then on. It starts with
    // the window's logical size; the front end adjusts the camera to the real
    // drawable size on its first pump.
    std::unique_ptr<WavFile> wav;
    if (!OpenWav(a, wav)) return 2;
    const Vec2 logical{static_cast<float>(a.width), static_cast<float>(a.height)};
    // The game of --game is dealt by the first scene only: one made again
    // (after the background) loads the game where it was.
    auto gameAsked = std::make_shared<bool>(true);
    auto make = [&a, gameAsked](Vec2 screen) {
        Session::Options o = SessionOptions(a, screen, true);
        if (!*gameAsked) o.scene.game.reset();
        *gameAsked = false;
        return std::make_unique<Session>(o);
    };
#ifndef HEXRISE_NO_THREADS
    // The pictures of the first screen are painted on the worker too, while
    // the window opens, rather than on the frame thread when they are first drawn.
    auto building = std::async(std::launch::async, [&make, logical] {
        auto session = make(logical);
        PaintShown(session->scene());
        return session;
    });
#endif
    FrontEndSpec wanted;
    wanted.width = a.width;
    wanted.height = a.height;
    wanted.recordAudio = wav != nullptr;
    auto fe = factory ? factory(wanted) : nullptr;
#ifndef HEXRISE_NO_THREADS
    auto session = building.get();
#else
    auto session = fe ? make(logical) : nullptr;
#endif
    if (!fe) {
        if (wav) wav->Discard();
        Tell(
            "hexrise: no window could be opened (no display?). Try --headless --script FILE,\n"
            "or run under a display (for example: xvfb-run -a hexrise).\n");
        return 1;
    }
    if (wav && (fe->Audio() == nullptr || !fe->Audio()->SetSink(wav.get()))) {
        wav->Discard();
        Tell("hexrise: no sound is mixed here, so --audio has nothing to record\n");
        return 1;
    }
    // On the heap: a browser's front end keeps running it after this returns.
    auto frame = std::make_unique<GameFrame>(*fe, std::move(session), make);
    frame->KeepStats(a.stats);
    double firstFrameMs = -1.0;
    frame->OnFirstPicture(
        [&firstFrameMs, processStart] { firstFrameMs = Ms(Clock::now() - processStart); });
    if (a.stats) {
        // One line a picture, read while the game runs by tools that measure
        // it (bench/compare): the monotonic clock in seconds and the CPU time
        // of the whole process in milliseconds.
        frame->OnPicture([] {
            std::printf("picture %.4f %.3f\n",
                        std::chrono::duration<double>(Clock::now().time_since_epoch()).count(),
                        ProcessCpuMs());
            std::fflush(stdout);
        });
    }
    fe->Run(*frame);
    const std::vector<double> updateMs = frame->UpdateMs();
    const std::vector<double> drawMs = frame->DrawMs();
    frame.reset();  // the scene goes, which saves
    if (wav) fe->Audio()->SetSink(nullptr);
    const bool recorded = FinishWav(wav);
    if (a.stats) {
        std::printf("first frame: %.1f ms after start\n", firstFrameMs);
        std::printf("update CPU per step: median %.3f ms, p99 %.3f ms (%zu frames)\n",
                    Percentile(updateMs, 0.5), Percentile(updateMs, 0.99), updateMs.size());
        std::printf("draw CPU per frame: median %.3f ms, p99 %.3f ms (%zu frames)\n",
                    Percentile(drawMs, 0.5), Percentile(drawMs, 0.99), drawMs.size());
    }
    return recorded ? 0 : 1;
}

}  // namespace

int RunApp(int argc, char** argv, const FrontEndFactory& factory) {
    const auto processStart = Clock::now();
    std::vector<std::string> argv_(argv, argv + argc);
    Args a;
    std::string error;
    if (!ParseArgs(argv_, a, error)) {
        Tell("hexrise: " + error + "\n");
        Tell(Usage());
        return 2;
    }
    if (a.help) {
        Print(Usage());
        return 0;
    }
    if (a.dataDir) Storage::SetPrivatePath(*a.dataDir);
    if (a.headless) return RunHeadless(a);
    if (a.screenshot) return RunScreenshot(a, factory);
    return RunWindow(a, factory, processStart);
}

}  // namespace hx
