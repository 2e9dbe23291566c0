// A real window on a virtual X screen (Xvfb, skipped when it is missing):
// its renderer is chosen without making a GL renderer to throw away, on the
// first start on a display at most once.

#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/Log.h"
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

TEST(WindowRenderer, NoStartMakesAGlRendererItThenThrowsAwayWhenItKnowsBetter) {
    VirtualScreen screen;
    if (screen.Display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    const fs::path dir =
        fs::temp_directory_path() / ("hexrise-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Storage::SetPrivatePath(dir.string());
    ::setenv("DISPLAY", screen.Display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_RENDER_DRIVER");
    std::vector<std::string> lines;
    auto old = Log::SetSink([&lines](LogLevel, const std::string& msg) { lines.push_back(msg); });
    auto count = [&lines](const std::string& what) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    };
    int thrownAway = 0;
    for (int start = 0; start < 2; ++start) {
        lines.clear();
        auto fe = CreateFrontEnd(200, 320, false, false);
        ASSERT_NE(fe, nullptr) << "a window on " << screen.Display();
        thrownAway += count("GL draws on the processor here");
        // Xvfb's GL, when it has one, draws on the processor: the window ends
        // up with SDL's software renderer either way.
        EXPECT_EQ(count("drawing with SDL's 'software' renderer"), 1) << "start " << start;
        if (start == 1) {
            EXPECT_EQ(count("GL draws on the processor here"), 0) << "known by now";
        }
    }
    EXPECT_LE(thrownAway, 1);
    Log::SetSink(old);
    ::unsetenv("DISPLAY");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hx::sdl
