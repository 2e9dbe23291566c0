// A real window on a virtual X screen (Xvfb; skipped when it is missing):
// its renderer is chosen without making a GL renderer to throw away (on the
// first start on a display at most once), and SDL's software renderer
// updates the window's picture in place and presents only what changed.

#include "platform/sdl/EventInjection.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/Camera.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A window brings SDL's D-Bus connection up, and that library keeps an
// allocation past the end that the leak checker cannot place; what the
// game's own code allocates is still checked, here and everywhere else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace hx::sdl {
namespace {

namespace fs = std::filesystem;

// Starts Xvfb on a free display; empty when it cannot.
class VirtualScreen {
  public:
    VirtualScreen() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x1024x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[16];
        std::string digits;
        ssize_t n;
        while (pid_ > 0 && digits.find('\n') == std::string::npos &&
               (n = ::read(fds[0], buf, sizeof buf)) > 0)
            digits.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        if (!digits.empty() && digits.back() == '\n')
            display_ = ":" + digits.substr(0, digits.size() - 1);
    }
    ~VirtualScreen() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        if (screen_.Display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
        dir_ = fs::temp_directory_path() /
               ("hexrise-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Storage::SetPrivatePath(dir_.string());
        ::setenv("DISPLAY", screen_.Display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
        old_ = Log::SetSink([this](LogLevel, const std::string& msg) { lines_.push_back(msg); });
    }
    void TearDown() override {
        if (screen_.Display().empty()) return;
        Log::SetSink(old_);
        ::unsetenv("DISPLAY");
        fs::remove_all(dir_);
    }
    int Logged(const std::string& what) const {
        int n = 0;
        for (const std::string& l : lines_) n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }

    VirtualScreen screen_;
    fs::path dir_;
    Log::Sink old_;
    std::vector<std::string> lines_;
};

TEST_F(Window, NoStartMakesAGlRendererItThenThrowsAwayWhenItKnowsBetter) {
    int thrownAway = 0;
    for (int start = 0; start < 2; ++start) {
        lines_.clear();
        auto fe = CreateFrontEnd(200, 320, false, false);
        ASSERT_NE(fe, nullptr) << "a window on " << screen_.Display();
        thrownAway += Logged("GL draws on the processor here");
        // Xvfb's GL, when it has one, draws on the processor: the window ends
        // up with SDL's software renderer either way.
        EXPECT_EQ(Logged("drawing with SDL's 'software' renderer"), 1) << "start " << start;
        if (start == 1) {
            EXPECT_EQ(Logged("GL draws on the processor here"), 0) << "known by now";
        }
    }
    EXPECT_LE(thrownAway, 1);
}

long Area(const std::vector<Rect>& rects) {
    long a = 0;
    for (const Rect& r : rects) a += static_cast<long>(r.w) * r.h;
    return a;
}

bool Covers(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects) {
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    }
    return false;
}

TEST_F(Window, APresentSendsWhatChangedAndTheWindowShowsWhatAFullDrawShows) {
    auto fe = CreateFrontEnd(200, 320, false, false);
    ASSERT_NE(fe, nullptr) << "a window on " << screen_.Display();
    ASSERT_EQ(fe->ScreenSize().x, 200.0f);
    ASSERT_EQ(fe->ScreenSize().y, 320.0f);
    // One world unit is 100 pixels; world (x, y) is pixel (100 + 100x, 160 - 100y).
    Scene scene;
    scene.SetScreenSize(fe->ScreenSize());
    GameObject& camObj = scene.CreateObject("Camera");
    camObj.localPosition = {0.0f, 0.0f, -10.0f};
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 1.6f;
    cam.backgroundColor = {0.2f, 0.3f, 0.6f, 1.0f};
    scene.SetMainCamera(&cam);
    Sprite box;
    box.name = "box";
    box.width = box.height = 20;
    box.pixelsPerUnit = 100.0f;
    box.rgba.assign(20 * 20 * 4, 255);
    const SpriteRef boxes = MakeSprite(std::move(box));
    std::vector<GameObject*> objects;
    for (int k = 0; k < 6; ++k) {
        GameObject& o = scene.CreateObject("Box");
        o.localPosition = {-0.6f + 0.25f * static_cast<float>(k),
                           0.8f - 0.3f * static_cast<float>(k), 0.0f};
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = boxes;
        sr.color = {1.0f, 0.2f * static_cast<float>(k), 0.1f, k % 2 == 0 ? 1.0f : 0.5f};
        objects.push_back(&o);
    }
    InputState in;
    fe->Pump(in, scene);
    fe->Render(scene);
    const long whole = 200L * 320L;
    EXPECT_EQ(Area(LastFrameStats(*fe).presented), whole) << "the first picture goes out whole";
    // The first draws of a picture may use stand-ins, which the next ones
    // replace; then nothing changes, and nothing is sent.
    int draws = 0;
    do {
        fe->Render(scene);
    } while (!LastFrameStats(*fe).presented.empty() && ++draws < 4);
    EXPECT_TRUE(LastFrameStats(*fe).presented.empty()) << "nothing changed, nothing sent";

    // One box moves a little: only around its old and new places goes out.
    objects[2]->localPosition.x += 0.05f;
    fe->Render(scene);
    const std::vector<Rect> sent = LastFrameStats(*fe).presented;
    EXPECT_GT(Area(sent), 0);
    EXPECT_LT(Area(sent), whole / 20);
    // Box 2 stood at x 80..100 and y 130..150, and now stands at x 85..105.
    EXPECT_TRUE(Covers(sent, 82, 140)) << "where the box left";
    EXPECT_TRUE(Covers(sent, 103, 140)) << "where the box is now";
    std::vector<std::uint8_t> kept, whole1;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadWindowPicture(*fe, kept, w, h));
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 320);

    // The same picture drawn from scratch, into the same window.
    ForgetLastPicture(*fe);
    fe->Render(scene);
    EXPECT_EQ(Area(LastFrameStats(*fe).presented), whole);
    ASSERT_TRUE(ReadWindowPicture(*fe, whole1, w, h));
    std::size_t differ = 0;
    for (std::size_t i = 0; i < kept.size(); i += 4) {
        differ +=
            kept[i] != whole1[i] || kept[i + 1] != whole1[i + 1] || kept[i + 2] != whole1[i + 2];
    }
    EXPECT_EQ(differ, 0u) << "pixels that an update in place left different";

    // The display lost the window's picture: all of it goes out again, and
    // nothing needs drawing for that.
    PushWindowExposed();
    fe->Pump(in, scene);
    EXPECT_EQ(Area(LastFrameStats(*fe).presented), whole);
    EXPECT_EQ(LastFrameStats(*fe).redrawnPercent, 0);
}

}  // namespace
}  // namespace hx::sdl
