// The real `hexrise` binary run headless: its output, exit status and what it
// leaves in the data folder.
#include "persist/SaveData.h"
#include "rules/GameId.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HEXRISE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEXRISE_TEST_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status; -1 when a signal ended the run
    int signal = 0;   // the signal that ended it, if any
    std::string out;
    std::string err;
    long maxRssKiB = 0;  // peak resident memory of the run
};

struct Limits {
    rlim_t fileBytes = 0;  // largest file the run may write (0: no limit)
};

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A file of `bytes` zero bytes that takes no room on disk.
void WriteSparse(const std::string& path, off_t bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

// Runs the game's binary with `args`, feeding `input` on standard input.
RunResult Hexrise(const std::vector<std::string>& args, const std::string& input = "",
                  const Limits& limits = {}) {
    static int runs = 0;
    const std::string base =
        fs::temp_directory_path() /
        ("hexrise-io-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    const std::string inFile = base + ".in", outFile = base + ".out", errFile = base + ".err";
    WriteFile(inFile, input);
    std::vector<std::string> all{HEXRISE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult r;
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open(inFile.c_str(), O_RDONLY);
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // A runaway run ends here instead of taking the machine with it.
        rlimit cpu{60, 60};
        ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef HEXRISE_TEST_ASAN
        rlimit as{rlim_t{4} << 30, rlim_t{4} << 30};
        ::setrlimit(RLIMIT_AS, &as);
#endif
        if (limits.fileBytes > 0) {
            rlimit fsize{limits.fileBytes, limits.fileBytes};
            ::setrlimit(RLIMIT_FSIZE, &fsize);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid > 0) {
        int st = 0;
        rusage ru{};
        if (::wait4(pid, &st, 0, &ru) == pid) {
            if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
            if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
            r.maxRssKiB = ru.ru_maxrss;
        }
    }
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    for (const auto& f : {inFile, outFile, errFile}) fs::remove(f);
    return r;
}

// What a look at a file tells about whether it was touched.
struct FileState {
    ino_t inode = 0;
    off_t size = 0;
    blkcnt_t blocks = 0;
    long long mtimeNs = 0;
    std::string bytes;  // small files only
};

constexpr off_t kSmallFile = 1 << 20;

std::map<std::string, FileState> FolderState(const std::string& dir) {
    std::map<std::string, FileState> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        FileState f{st.st_ino,
                    st.st_size,
                    st.st_blocks,
                    static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                    {}};
        if (st.st_size < kSmallFile) f.bytes = ReadFile(e.path());
        files[e.path().filename().string()] = f;
    }
    return files;
}

// The same files; small ones with the same bytes, large ones not even
// written (same inode, time and allocated blocks).
void ExpectSameFolder(const std::map<std::string, FileState>& before,
                      const std::map<std::string, FileState>& after, const std::string& what) {
    std::vector<std::string> namesBefore, namesAfter;
    for (const auto& [name, f] : before) namesBefore.push_back(name);
    for (const auto& [name, f] : after) namesAfter.push_back(name);
    ASSERT_EQ(namesAfter, namesBefore) << what;
    for (const auto& [name, b] : before) {
        const FileState& a = after.at(name);
        EXPECT_EQ(a.size, b.size) << what << ": " << name;
        if (b.size < kSmallFile) {
            EXPECT_EQ(a.bytes, b.bytes) << what << ": " << name;
        } else {
            EXPECT_EQ(a.inode, b.inode) << what << ": " << name;
            EXPECT_EQ(a.mtimeNs, b.mtimeNs) << what << ": " << name;
            EXPECT_EQ(a.blocks, b.blocks) << what << ": " << name;
        }
    }
}

// The numbers of the JSON list that follows `key` in `json`.
std::vector<int> ListAfter(const std::string& json, const std::string& key) {
    std::vector<int> v;
    std::size_t at = json.find(key);
    if (at == std::string::npos) return v;
    std::istringstream in(json.substr(at + key.size(), json.find(']', at) - at - key.size()));
    for (std::string n; std::getline(in, n, ',');) v.push_back(std::stoi(n));
    return v;
}

// A script that changes the game and then fails on its third line.
const char* const kFailingScript = "clear\nplace 3 4\nplace 3 5\n";

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hexrise-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir + "/HexriseSave.uml";
        hx::test::WriteReturningPlayerSave(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    RunResult Script(const std::string& script, const Limits& limits = {}) {
        return Hexrise({"--headless", "--seed", "1", "--data-dir", dir, "--script", "-"}, script,
                       limits);
    }
    std::string dir;
    std::string save;
};

TEST_F(HeadlessRun, ASeededGameReachesItsRecordedState) {
    const std::string script =
        std::string(HEXRISE_SOURCE_DIR) + "/tests/data/scenario/seeded-game.txt";
    RunResult r = Hexrise({"--headless", "--seed", "2024", "--data-dir", dir, "--script", script});
    ASSERT_EQ(r.status, 0);
    // The rules' state; the skills and the clips played follow it.
    const std::string state =
        "{\"score\":220,\"bestScore\":220,\"bestBlockValue\":5,\"canClick\":true,"
        "\"isGameing\":true,\"selected\":23,"
        "\"cells\":[4,2,3,2,2,3,3,1,4,1,1,2,2,0,4,3,1,4,1,3,4,0,0,2,4,3,3,4,5,4,1,4,1,0,4,3,0,2,2,"
        "2],"
        "\"buffer\":[2,4,1],\"mode\":\"Default\",\"gameId\":\"4XBNE-9SQ6T\",\"dailyDay\":\"\","
        "\"vibration\":true,\"energy\":0,\"gems\":0,\"comboNum\":0,"
        "\"sound\":true,\"music\":true,\"skyColor\":0,";
    EXPECT_EQ(r.out.substr(0, state.size()), state);
    EXPECT_NE(r.out.find(",\"played\":[\""), std::string::npos) << "the clips played are listed";
}

// The string value of `key` in a dump line.
std::string StringAfter(const std::string& json, const std::string& key) {
    const std::string at = "\"" + key + "\":\"";
    const std::size_t k = json.find(at);
    if (k == std::string::npos) return "<none>";
    const std::size_t from = k + at.size();
    return json.substr(from, json.find('"', from) - from);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Moves of the recorded seeded game, some of which merge: the same taps on
// the same game must end in the same state.
const char* const kTaps =
    "tap 39\ntap 16\nsettle\ntap 22\ntap 33\nsettle\ntap 1\ntap 29\nsettle\ntap 15\ntap 3\n"
    "settle\ntap 10\ntap 7\nsettle\ntap 23\ntap 30\nsettle\ntap 15\ntap 24\nsettle\ntap 34\n"
    "tap 6\nsettle\ntap 36\ntap 15\nsettle\n";

// A game's ID deals that game again: the same blocks, and after the same
// taps the same state (the dump whole: board, score, skills, clips), whatever
// the run's own seed and whatever game the save folder held.
TEST_F(HeadlessRun, AGameStartedByItsIdPlaysTheSameTwice) {
    RunResult first = Script("settle\ndump\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string id = StringAfter(first.out, "gameId");
    ASSERT_EQ(id.size(), 11u) << first.out;
    const std::vector<int> deal = ListAfter(first.out, "\"cells\":[");

    std::vector<std::string> runs;
    for (const char* seed : {"5", "123456"}) {
        const std::string folder = dir + "/by-id-" + seed;
        fs::create_directories(folder);
        hx::test::WriteReturningPlayerSave(folder);
        // A running game in the folder, which the ID's game replaces.
        ASSERT_EQ(Hexrise({"--headless", "--seed", "77", "--data-dir", folder, "--script", "-"},
                          "settle\ntap 0\ntap 1\nsettle\n")
                      .status,
                  0);
        RunResult r = Hexrise(
            {"--headless", "--seed", seed, "--game", id, "--data-dir", folder, "--script", "-"},
            std::string("settle\ndump\n") + kTaps + "dump\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> dumps = Lines(r.out);
        ASSERT_EQ(dumps.size(), 2u) << r.out;
        EXPECT_EQ(ListAfter(dumps[0], "\"cells\":["), deal) << "the ID deals its game's blocks";
        EXPECT_EQ(StringAfter(dumps[0], "gameId"), id);
        EXPECT_EQ(StringAfter(dumps[1], "gameId"), id);
        EXPECT_NE(ListAfter(dumps[1], "\"cells\":["), deal) << "the taps moved blocks";
        runs.push_back(dumps[1]);
    }
    EXPECT_EQ(runs[0], runs[1]);

    // An ID of another board and mode sets both.
    const std::string other = hx::FormatGameId(hx::GameId{9, 7, hx::GameMode::OnlyColor, 4242});
    RunResult r =
        Hexrise({"--headless", "--game", other, "--data-dir", dir + "/other", "--script", "-"},
                "new\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ListAfter(r.out, "\"cells\":[").size(), 63u);
    EXPECT_EQ(StringAfter(r.out, "mode"), "OnlyColor");
    EXPECT_EQ(StringAfter(r.out, "gameId"), other);
}

// Each new game has an ID of its own; a restart keeps the running game's;
// the ID's mode is the game's; a game saved before IDs shows none until the
// next new game.
TEST_F(HeadlessRun, EveryGameHasItsIdAndARestartKeepsIt) {
    RunResult r = Script("settle\ndump\nrestart\ndump\nnew\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> dumps = Lines(r.out);
    ASSERT_EQ(dumps.size(), 3u);
    const std::string id = StringAfter(dumps[0], "gameId");
    EXPECT_EQ(id.size(), 11u);
    EXPECT_EQ(StringAfter(dumps[1], "gameId"), id) << "restored with its ID";
    EXPECT_NE(StringAfter(dumps[2], "gameId"), id) << "a new game, a new ID";
    EXPECT_EQ(StringAfter(dumps[2], "gameId").size(), 11u);
    EXPECT_EQ(StringAfter(dumps[2], "dailyDay"), "");

    // The same file without the rows of the ID, as an older build wrote it.
    auto store = hx::SaveData::Load(save);
    ASSERT_TRUE(store);
    hx::SaveData older;
    for (const hx::DataContainer& row : store->Rows()) {
        if (row.key != "gameSeed" && row.key != "gameShape" && row.key != "dailyDay" &&
            row.key != "vibEnable") {
            older.Set(row.key, row.value);
        }
    }
    ASSERT_TRUE(older.Save(save));
    r = Script("settle\ndump\nnew\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    dumps = Lines(r.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0].find("\"isGameing\":true"), std::string::npos) << "its game goes on";
    EXPECT_EQ(StringAfter(dumps[0], "gameId"), "") << "no ID is made up for it";
    EXPECT_NE(dumps[0].find("\"vibration\":true"), std::string::npos) << "vibration is on";
    EXPECT_EQ(StringAfter(dumps[1], "gameId").size(), 11u);
}

// A mistyped ID plays nothing and writes nothing.
TEST_F(HeadlessRun, AMalformedGameIdStopsBeforeAnythingIsWritten) {
    RunResult good = Script("settle\ndump\n");
    const std::string id = StringAfter(good.out, "gameId");
    ASSERT_EQ(id.size(), 11u);
    const auto settled = FolderState(dir);
    std::string typo = id;
    typo[2] = typo[2] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {typo, id.substr(0, 9), std::string("OOOOO-IIIII"), std::string()}) {
        RunResult r = Hexrise({"--headless", "--game", bad, "--data-dir", dir, "--script", "-"},
                              "settle\ndump\n");
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("is not a game ID"), std::string::npos) << r.err;
        ExpectSameFolder(settled, FolderState(dir), bad);
    }
}

TEST_F(HeadlessRun, AFailingScriptExitsWithTwoAndLeavesTheSaveFolderAsItWas) {
    // A first run leaves a saved game behind.
    ASSERT_EQ(Script("settle\n").status, 0);
    const std::string before = ReadFile(save);
    ASSERT_FALSE(before.empty());
    // Changes first, then a line that cannot be carried out.
    RunResult r = Script("clear\nplace 3 4\nscore 9000\nplace 3 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(save), before);
    // A line that does not parse fails before anything runs.
    r = Script("clear\nfly away\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(save), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(HeadlessRun, PuttingTheSaveBackCutShortStillLeavesAWholeSaveFile) {
    auto run = [](const std::string& folder, const std::string& script, const Limits& limits = {}) {
        return Hexrise({"--headless", "--seed", "1", "--board", "10x10", "--data-dir", folder,
                        "--script", "-"},
                       script, limits);
    };
    // A saved game with a two-digit value on every cell, a best score and gems.
    // A full strike charge, which no longer changes from run to run.
    std::string setup = "clear\npoles 800\n";
    for (int k = 0; k < 100; ++k)
        setup += "place " + std::to_string(k) + " " + std::to_string(10 + k % 20) + "\n";
    ASSERT_EQ(run(dir, setup + "settle\n").status, 0);
    auto store = hx::SaveData::Load(save);
    ASSERT_TRUE(store);
    store->Set("bestScore", 98760);
    store->Set("gemsNum", 77);
    ASSERT_TRUE(store->Save(save));
    // Once the game has brought its records up to date, a run that changes
    // nothing writes nothing: the failing run's only writes are its own
    // save of the cleared board and the one that puts the file back.
    ASSERT_EQ(run(dir, "settle\n").status, 0);
    const std::string settled = ReadFile(save);
    ASSERT_EQ(run(dir, "dump\n").status, 0);
    ASSERT_EQ(ReadFile(save), settled);
    // The failing script clears the board, so the run saves a smaller file
    // than the one to put back. How much smaller, a copy of the folder shows.
    const std::string copy = dir + "-copy";
    fs::remove_all(copy);
    fs::create_directories(copy);
    fs::copy_file(save, copy + "/HexriseSave.uml");
    ASSERT_EQ(run(copy, "clear\nplace 3 4\n").status, 0);
    const auto runSave = fs::file_size(copy + "/HexriseSave.uml");
    fs::remove_all(copy);
    const auto toPutBack = fs::file_size(save);
    ASSERT_LT(runSave + 64, toPutBack);

    // With files limited to a size between the two, the run saves, and the
    // write that puts the save back is stopped, killing the process midway.
    RunResult r = run(dir, kFailingScript, Limits{(runSave + toPutBack) / 2});
    EXPECT_EQ(r.signal, SIGXFSZ) << r.err;

    // The save file is whole: the run's own last save, records kept.
    RunResult next = run(dir, "dump\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("\"bestScore\":98760,"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("\"gems\":77,"), std::string::npos) << next.out;
    std::vector<int> cells = ListAfter(next.out, "\"cells\":[");
    std::vector<int> cleared(100, 0);
    cleared[3] = 4;
    EXPECT_EQ(cells, cleared) << next.out;
}

TEST_F(HeadlessRun, AFailedRunLeavesEveryFileOfTheFolderAsItWas) {
    const off_t big = off_t{256} << 20;
    const std::string valid = [this] {
        EXPECT_EQ(Script("settle\n").status, 0);
        std::string bytes = ReadFile(save);
        fs::remove(save);
        return bytes;
    }();
    ASSERT_FALSE(valid.empty());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> small;  // name, bytes
        std::vector<std::string> large;                          // sparse files of `big` bytes
    };
    const Case cases[] = {
        {"a large stray file", {{"HexriseSave.uml", valid}}, {"notes.bin"}},
        {"a save file too large to read", {}, {"HexriseSave.uml"}},
        {"a large file kept aside", {{"HexriseSave.uml", valid}}, {"HexriseSave.uml.unreadable"}},
        // No process has this id, so a save removes the temporary file as
        // left over; the damaged carried-over file is moved aside at start.
        {"a left-over temporary file and a damaged carried-over file",
         {{"HexriseSave.uml.999999999.tmp", "<SaveData>"}, {"q7315SaveData.uml", "not a save"}},
         {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, bytes] : c.small) WriteFile(dir + "/" + name, bytes);
        for (const auto& name : c.large) WriteSparse(dir + "/" + name, big);
        const auto before = FolderState(dir);

        RunResult r = Script(kFailingScript);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
        ExpectSameFolder(before, FolderState(dir), c.what);
        // Nothing of the folder is read whole into memory.
        EXPECT_LT(r.maxRssKiB, static_cast<long>(big / 2 / 1024)) << c.what;
    }
}

TEST_F(HeadlessRun, ScriptsThatCannotBeReadAreRefused) {
    const std::string data = dir + "/data";
    const std::string longLine = dir + "/long-line.txt";
    WriteFile(longLine, "dump\n" + std::string(3 << 20, 'x') + "\n");
    const std::string huge = dir + "/huge.txt";
    {
        std::ofstream f(huge);
        for (int k = 0; k < (5 << 20) / 32; ++k) f << "# a comment of thirty-two bytes\n";
    }
    const std::string controls = dir + "/controls.txt";
    WriteFile(controls, std::string("dump\nfl\x01y\x7f\xff") + '\0' + " 3\n");
    struct Case {
        std::string script;
        std::string says;
    };
    const Case cases[] = {
        {dir, "is a folder"},
        {dir + "/missing.txt", "cannot read"},
        {"/dev/zero", "line 1: the line is longer than 4096 bytes"},
        {longLine, "line 2: the line is longer than 4096 bytes"},
        {huge, "larger than 4 MiB"},
        {controls, "line 2: unknown command 'fl\\x01y\\x7f\\xff\\x00'"},
    };
    for (const Case& c : cases) {
        RunResult r = Hexrise({"--headless", "--data-dir", data, "--script", c.script});
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << ": " << r.err;
        EXPECT_LT(r.err.size(), 600u) << c.script;
        EXPECT_EQ(r.out, "") << c.script;
        EXPECT_FALSE(fs::exists(data)) << c.script;
    }
}

TEST_F(HeadlessRun, WrongCommandLineValuesAreRefusedBeforeAnythingIsWritten) {
    const std::string data = dir + "/data";
    const std::string file = dir + "/a-file";
    WriteFile(file, "mine");
    const std::string png = dir + "/shot.png";
    const std::string wav = dir + "/mix.wav";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {{"--board", "0x0"}, {"--board '0x0'", "COLSxROWS", "1..64"}},
        {{"--board", "100000x100000"}, {"--board", "COLSxROWS"}},
        {{"--board", "-3x5"}, {"--board", "COLSxROWS"}},
        {{"--seed", "garbage"}, {"--seed 'garbage'", "whole number"}},
        {{"--size", "0x0"}, {"--size '0x0'", "WxH", "64..8192"}},
        {{"--size", "100000x100000"}, {"--size", "WxH"}},
        {{"--data-dir", file}, {"--data-dir", "not a folder"}},
        {{"--data-dir", file + "/sub"}, {"--data-dir", "not a folder"}},
        {{"--screenshot", png}, {"--headless", "--screenshot"}},
        {{"--no-such-option"}, {"unknown option '--no-such-option'"}},
        {{"--audio", dir + "/mix.mp3"}, {"--audio", "ending in .wav"}},
        {{"--audio", dir + "/none/mix.wav"}, {"--audio", "there is no folder"}},
        {{"--audio", wav, "--board", "0x0"}, {"--board '0x0'"}},
        {{"--audio"}, {"--audio needs a value"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", data, "--script", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = Hexrise(args, "dump\n");
        EXPECT_EQ(r.status, 2) << c.args[0];
        for (const auto& s : c.says)
            EXPECT_NE(r.err.find(s), std::string::npos) << s << " in: " << r.err;
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_FALSE(fs::exists(data)) << c.args[0];
        EXPECT_FALSE(fs::exists(png)) << c.args[0];
        EXPECT_FALSE(fs::exists(wav)) << c.args[0];
        EXPECT_FALSE(fs::exists(dir + "/mix.mp3")) << c.args[0];
        EXPECT_EQ(ReadFile(file), "mine");
    }
    EXPECT_EQ(Hexrise({"--headless"}).status, 2);  // no script
}

TEST_F(HeadlessRun, SettleWaitsForTheTurnThatEndsTheGameAndReturnsWhenItIsOver) {
    // A 4x3 board with one free cell: moving the block of cell 10 there frees
    // cell 10, the preview row drops into it, and the board is full.
    std::string script = "clear\n";
    for (int k = 0; k < 11; ++k)
        script += "place " + std::to_string(k) + " " + std::to_string(k + 1) + "\n";
    script += "settle\ntap 10\ntap 11\nsettle\ndump\nnew\ndump\n";
    RunResult r =
        Hexrise({"--headless", "--seed", "3", "--board", "4x3", "--data-dir", dir, "--script", "-"},
                script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string over, fresh;
    std::getline(lines, over);
    std::getline(lines, fresh);
    EXPECT_NE(over.find("\"canClick\":false,\"isGameing\":false,"), std::string::npos) << over;
    // The turn had ended: the moved block is on its cell and the drop landed.
    std::vector<int> cells = ListAfter(over, "\"cells\":[");
    ASSERT_EQ(cells.size(), 12u) << over;
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + 10),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_NE(cells[10], 0) << over;
    EXPECT_EQ(cells[11], 11) << over;
    EXPECT_NE(fresh.find("\"canClick\":true,\"isGameing\":true,"), std::string::npos) << fresh;
}

// The turn that fills the board plays out under the pause panel: the panel's
// switches stay the panel's, and the finished game's card waits for the resume.
TEST_F(HeadlessRun, AGameEndingUnderThePausePanelShowsItsCardOnResume) {
    const std::string script =
        "new\nclear\nplace 0 3\nplace 1 2\nplace 2 3\nplace 4 1\nplace 5 6\nplace 6 4\n"
        "place 7 3\nplace 8 4\nbuffer 1 3 4\nsettle\n"
        "tap 4\ntap 3\nrun 0.3\npress pause\nrun 3\npress music\nrun 1\ndump\n"
        "press resume\nrun 2\npress again\nrun 3\ndump\n";
    RunResult r =
        Hexrise({"--headless", "--seed", "2", "--board", "3x3", "--data-dir", dir, "--script", "-"},
                script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string paused, again;
    std::getline(lines, paused);
    std::getline(lines, again);
    EXPECT_NE(paused.find("\"isGameing\":false,"), std::string::npos) << paused;
    EXPECT_NE(paused.find("\"music\":false,"), std::string::npos) << "the switch took the tap";
    EXPECT_EQ(ListAfter(paused, "\"cells\":["), (std::vector<int>{3, 2, 3, 1, 1, 6, 4, 3, 4}))
        << "the full board, no new deal";
    EXPECT_NE(again.find("\"canClick\":true,\"isGameing\":true,"), std::string::npos)
        << "the card came back on resume and dealt the next game: " << again;
}

TEST_F(HeadlessRun, PathPrintsTheChosenPath) {
    RunResult r =
        Hexrise({"--headless", "--board", "4x3", "--data-dir", dir, "--script", "-"},
                "clear\nplace 0 1\npath 0 11\nplace 4 2\npath 0 11\nplace 1 2\npath 0 11\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"path\":[0,4,5,10,11]}\n{\"path\":[0,1,5,10,11]}\n{\"path\":[]}\n");
}

// The screen's controls are pressed through the camera like a tap; hidden
// ones do nothing; restart closes and reopens the game from its save folder.
TEST_F(HeadlessRun, ScreenControlsArePressedLikeTapsAndRestartReopensTheGame) {
    const std::string script =
        "settle\nscore 900\npress resume\npress confirm\ndump\n"  // hidden: nothing happens
        "press pause\nrun 1.2\npress sound\npress music\npress mode\npress sky\n"
        "press newgame\nrun 0.2\npress cancel\ndump\n"  // asked, and kept playing
        "press resume\nrun 1.2\nrestart\ndump\n"        // back as it was
        "press newgame\ndump\n"                         // the panel is away
        "press pause\nrun 1.2\npress newgame\nrun 0.2\npress confirm\nrun 1.5\ndump\n";
    RunResult r = Script(script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> dumps;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) dumps.push_back(l);
    ASSERT_EQ(dumps.size(), 5u) << r.out;
    auto has = [](const std::string& json, const std::string& part) {
        return json.find(part) != std::string::npos;
    };
    EXPECT_TRUE(has(dumps[0], "\"score\":900,") && has(dumps[0], "\"sound\":true,\"music\":true"))
        << dumps[0];
    const char* switched = "\"mode\":\"OnlyColor\"";
    for (int k : {1, 2, 3}) {
        EXPECT_TRUE(has(dumps[k], "\"score\":900,")) << k << ": " << dumps[k];
        EXPECT_TRUE(has(dumps[k], switched) &&
                    has(dumps[k], "\"sound\":false,\"music\":false,\"skyColor\":1"))
            << k << ": " << dumps[k];
    }
    EXPECT_EQ(ListAfter(dumps[2], "\"cells\":["), ListAfter(dumps[1], "\"cells\":["))
        << "restart kept the board";
    EXPECT_TRUE(has(dumps[4], "\"score\":0,") && has(dumps[4], "\"canClick\":true"))
        << "confirmed: a new game";
}

TEST_F(HeadlessRun, LayoutReportsWhatIsShownAndPressRefusesUnknownControls) {
    RunResult r = Hexrise({"--headless", "--size", "720x1280", "--data-dir", dir, "--script", "-"},
                          "settle\nlayout\npress pause\nrun 1.2\nlayout\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string playing, paused;
    std::getline(lines, playing);
    std::getline(lines, paused);
    // A screen of no phone's shape keeps all of itself.
    EXPECT_EQ(playing.rfind("{\"view\":[720,1280],\"safe\":[0,0,720,1280],\"board\":[", 0), 0u)
        << playing;
    const std::size_t cellsAt = playing.find("\"cells\":[[");
    ASSERT_NE(cellsAt, std::string::npos) << playing;
    const std::string cells = playing.substr(cellsAt, playing.find("]]", cellsAt) - cellsAt);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '['), 1 + 40)
        << "a rectangle for each of the 40 cells";
    for (const char* part : {"\"score\":[", "\"best\":[", "\"pause\":[", "\"preview\":["}) {
        EXPECT_NE(playing.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(playing.find("\"resume\""), std::string::npos) << "a hidden control is not listed";
    EXPECT_NE(paused.find("\"resume\":["), std::string::npos) << paused;
    EXPECT_EQ(paused.find("\"pause\":["), std::string::npos) << paused;

    r = Script("press jump\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown control 'jump'"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// `undo` does what the header's control does, and `press undo` presses it:
// the last turn goes back, the same move deals the same drops again, a second
// undo takes nothing more back, and `layout` lists the control.
TEST_F(HeadlessRun, UndoAndPressUndoTakeTheLastTurnBack) {
    RunResult r = Script(
        "settle\nclear\nplace 0 1\nplace 10 2\nbuffer 3 3 3\nrun 1\nsettle\ndump\n"
        "tap 0\ntap 4\nsettle\ndump\nundo\ndump\nundo\ndump\n"
        "tap 0\ntap 4\nsettle\ndump\npress undo\ndump\nlayout\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    ASSERT_EQ(out.size(), 7u) << r.out;
    auto cells = [&](int k) { return ListAfter(out[static_cast<std::size_t>(k)], "\"cells\":["); };
    auto row = [&](int k) { return ListAfter(out[static_cast<std::size_t>(k)], "\"buffer\":["); };
    ASSERT_NE(cells(1), cells(0)) << "the move dropped the row";
    EXPECT_EQ(cells(2), cells(0)) << "undo gave the board back";
    EXPECT_EQ(row(2), (std::vector<int>{3, 3, 3})) << "and the preview row";
    EXPECT_EQ(cells(3), cells(0)) << "a second undo takes nothing more back";
    EXPECT_EQ(cells(4), cells(1)) << "the same move deals the same drops";
    EXPECT_EQ(row(4), row(1));
    EXPECT_EQ(cells(5), cells(0)) << "press undo takes the turn back too";
    EXPECT_NE(out[6].find("\"undo\":["), std::string::npos) << out[6];
}

}  // namespace
