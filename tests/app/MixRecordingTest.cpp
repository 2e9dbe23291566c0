// The mix as a listener's tools measure it: the real `hexrise` binary records
// its mixed output with --audio, and the file is read back and measured.
// Also: a run that nobody hears makes no sound at all.
#include "app/App.h"
#include "scene/Music.h"
#include "scene/Sounds.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/support/SoundMeasure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hx::test::ReadWav;
using hx::test::Wav;

constexpr std::size_t kFramesPerStep = 44100 / 60;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Starts the binary with `args` and `env` added to the environment; the
// caller waits for it (Finish).
pid_t Start(const std::vector<std::string>& args, const std::string& base,
            const std::vector<std::string>& env = {}) {
    std::vector<std::string> all{HEXRISE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

Outcome Finish(pid_t pid, const std::string& base) {
    Outcome r;
    int st = 0;
    if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = Slurp(base + ".out");
    r.err = Slurp(base + ".err");
    return r;
}

class MixRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hexrise-mix-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir + "/data");
        hx::test::WriteReturningPlayerSave(dir + "/data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run of `script` with its mix recorded into `wav`.
    Outcome Headless(const std::string& script, const std::string& wav,
                     const std::string& seed = "3", const std::string& data = "") {
        const std::string scriptFile = dir + "/script.txt";
        std::ofstream(scriptFile) << script;
        const std::string base = dir + "/run";
        return Finish(
            Start({"--headless", "--seed", seed, "--data-dir", data.empty() ? dir + "/data" : data,
                   "--script", scriptFile, "--audio", wav},
                  base),
            base);
    }
    std::string dir;
};

// Chains of four merges through one cell, the energy bar filled on top of
// them (its release removes blocks, with their flights and chimes), pauses
// with their dialogs, and the strike: every kind of sound, many at once.
std::string BusyScript() {
    std::string s = "new\n";
    for (int k = 0; k < 12; ++k) {
        s += "clear\n";
        for (const char* p : {"12 1", "7 1", "2 1", "11 3", "6 3", "1 3", "16 5", "21 5", "26 5",
                              "22 7", "27 7", "32 7", "39 1"}) {
            s += std::string("place ") + p + "\n";
        }
        s += "buffer 1 2 3\ntap 39\ntap 17\nrun 0.5\nenergy 5\nrun 0.3\nsettle\n";
        if (k % 3 == 0) s += "press pause\nrun 0.2\npress resume\nrun 0.3\n";
    }
    return s + "poles 0\nrun 0.5\nstrike 12\nrun 1\ndump\n";
}

TEST_F(MixRecording, ABusyRunPeaksUnderMinusThreeDbfsAndNeverClips) {
    const std::string wavPath = dir + "/busy.wav";
    const Outcome r = Headless(BusyScript(), wavPath);
    ASSERT_EQ(r.status, 0) << r.err;
    // It was busy: chains of four merges answered by their climbing chords.
    for (const char* clip : {"\"blockCombo3\"", "\"progressGo\"", "\"blockGo\"", "\"dlgAppear\""})
        EXPECT_NE(r.out.find(clip), std::string::npos) << clip;

    const Wav w = ReadWav(wavPath);
    ASSERT_TRUE(w.ok) << w.problem;
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.dataSize + 44u, w.fileSize);
    EXPECT_EQ(w.riffSize + 8u, w.fileSize);
    EXPECT_EQ(w.Frames() % kFramesPerStep, 0u) << "whole frames of game time";
    EXPECT_GT(w.Frames(), 20u * 44100u) << "the whole script was recorded";

    EXPECT_LE(hx::test::PeakDbfs(w.samples), -3.0);
    EXPECT_GT(hx::test::PeakDbfs(w.samples), -4.0) << "so loud a run reaches the ceiling";
    EXPECT_EQ(hx::test::ClippedSamples(w.samples), 0u);
    // The music alone holds next to nothing above 8 kHz; the effects now add
    // little to it.
    for (int ch : {0, 1}) {
        EXPECT_LT(hx::test::LevelAboveDbfs(hx::test::Channel(w.samples, 2, ch), 44100, 8000.0),
                  -65.0);
    }
}

TEST_F(MixRecording, AScriptedMinuteIsAMinuteOfSoundTheSameForTheSameSeed) {
    const std::string a = dir + "/a.wav", b = dir + "/b.wav";
    const std::string script = "run 60\n";
    ASSERT_EQ(Headless(script, a, "9").status, 0);
    fs::remove_all(dir + "/data");
    fs::create_directories(dir + "/data");
    hx::test::WriteReturningPlayerSave(dir + "/data");
    ASSERT_EQ(Headless(script, b, "9").status, 0);
    const Wav w = ReadWav(a);
    ASSERT_TRUE(w.ok) << w.problem;
    // The first frame deals the board, then 60 s of frames.
    EXPECT_EQ(w.Frames(), (1 + 60 * 60) * kFramesPerStep);
    EXPECT_EQ(Slurp(a), Slurp(b));
    // The music plays all along.
    const std::vector<double> left = hx::test::Channel(w.samples, 2, 0);
    for (std::size_t s = 1; s < 60; s += 7) {
        double e = 0.0;
        for (std::size_t i = s * 44100; i < (s + 1) * 44100; ++i) e += left[i] * left[i];
        EXPECT_GT(std::sqrt(e / 44100), 0.01) << "second " << s;
    }
}

TEST_F(MixRecording, AMovesBreathIsQuietAboveEightKilohertz) {
    // The music off, then a block sent along a long path.
    const std::string wavPath = dir + "/move.wav";
    const Outcome r = Headless(
        "settle\npress pause\nrun 1.5\npress music\nrun 0.5\npress resume\nrun 1.5\nclear\n"
        "place 0 3\nsettle\ntap 0\ntap 39\nrun 1\ndump\n",
        wavPath);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("\"blockMove\""), std::string::npos) << r.out;
    ASSERT_NE(r.out.find("\"music\":false"), std::string::npos) << r.out;
    const Wav w = ReadWav(wavPath);
    ASSERT_TRUE(w.ok) << w.problem;
    // The last second and a bit: the taps, the move and its breath. The
    // landed breath gave -43 dBFS above 8 kHz over such a stretch.
    std::vector<double> left = hx::test::Channel(w.samples, 2, 0);
    left.erase(left.begin(), left.end() - 50000);
    double level = 0.0;
    for (double v : left) level = std::max(level, std::fabs(v));
    EXPECT_GT(level, 0.02) << "the move was heard";
    EXPECT_LT(hx::test::LevelAboveDbfs(left, 44100, 8000.0), -70.0);
}

TEST_F(MixRecording, AFailedScriptLeavesNoSoundFile) {
    const std::string wavPath = dir + "/failed.wav";
    const Outcome r = Headless("run 1\nclear\nplace 3 4\nplace 3 5\n", wavPath);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script line 4"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(wavPath));
}

TEST_F(MixRecording, AFileThatCannotBeWrittenStopsTheRunFirst) {
    // A folder where the file should go: checked before the run starts.
    fs::create_directories(dir + "/taken.wav");
    const Outcome r = Headless("run 1\n", dir + "/taken.wav");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(dir + "/taken.wav"));
    // A file the run may not write: refused when it is made, before the save
    // folder is touched.
    if (::geteuid() != 0) {
        fs::create_directories(dir + "/locked");
        fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        const Outcome locked = Headless("run 1\n", dir + "/locked/x.wav", "3", dir + "/fresh");
        EXPECT_EQ(locked.status, 2);
        EXPECT_NE(locked.err.find("cannot write the sound file"), std::string::npos) << locked.err;
        EXPECT_FALSE(fs::exists(dir + "/fresh"));
        fs::permissions(dir + "/locked", fs::perms::owner_all);
    }
}

// A virtual X display of our own, for as long as it lives; `display` is
// empty when none could be started.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1200x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[32] = {};
        std::string number;
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (!number.empty()) display = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string display;

  private:
    pid_t pid_ = -1;
};

TEST_F(MixRecording, AWindowRecordsWhatItMixesEvenWithoutASoundDevice) {
    VirtualDisplay x;
    if (x.display.empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    const std::string wavPath = dir + "/window.wav";
    const std::string base = dir + "/window";
    // The window's system libraries (loaded and dropped again by SDL as it
    // runs) leave allocations that the leak checker cannot place; the game's
    // own code is checked for leaks by every other run.
    const pid_t pid = Start(
        {"--data-dir", dir + "/data", "--seed", "4", "--audio", wavPath}, base,
        {"DISPLAY=" + x.display, "SDL_AUDIODRIVER=no-such-driver", "LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(pid, 0);
    // The header counts the sound once a second: wait for two seconds of it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        const Wav w = ReadWav(wavPath);
        if (w.ok && w.Frames() >= 2 * 44100) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);  // the system closes the app, as when a player logs out
    const Outcome r = Finish(pid, base);
    ASSERT_EQ(r.status, 0) << r.err;
    const Wav w = ReadWav(wavPath);
    ASSERT_TRUE(w.ok) << w.problem;
    EXPECT_EQ(w.dataSize + 44u, w.fileSize) << "the header counts all of it";
    EXPECT_GE(w.Frames(), 2u * 44100u);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(hx::test::ClippedSamples(w.samples), 0u);
    EXPECT_GT(hx::test::PeakDbfs(w.samples), -30.0) << "the music was mixed";
}

// In this process nothing ever listens: the headless run below is the app's
// own, with no --audio.
TEST_F(MixRecording, NobodyHearsAHeadlessRunSoNoSoundIsMade) {
    const std::string scriptFile = dir + "/script.txt";
    std::ofstream(scriptFile) << "tap 12\ntap 30\nsettle\nrun 2\n";
    std::vector<std::string> args = {"hexrise",     "--headless", "--data-dir",
                                     dir + "/data", "--script",   scriptFile};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    ASSERT_EQ(hx::RunApp(static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_FALSE(hx::sounds::Listening());
    for (const hx::ClipRef& c : hx::sounds::All()) {
        EXPECT_TRUE(c->samples.empty()) << c->name;
        EXPECT_GT(c->Length(), 0.0f) << c->name << " keeps its length";
    }
    EXPECT_TRUE(hx::sounds::Music()->samples.empty());
    EXPECT_EQ(hx::sounds::Music()->Frames(), hx::sounds::MusicFrames());
}

}  // namespace
