#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the game's binary with `args`, feeding `input` on standard input.
RunResult Hexrise(const std::string& args, const std::string& input = "") {
    std::string inFile = std::filesystem::temp_directory_path() / ("hexrise-in-" + std::to_string(::getpid()));
    {
        std::ofstream f(inFile);
        f << input;
    }
    std::string cmd = std::string(HEXRISE_EXE) + " " + args + " < " + inFile + " 2>/dev/null";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::filesystem::remove(inFile);
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("hexrise-run-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(HeadlessRun, ASeededGameReachesItsRecordedState) {
    const std::string script = std::string(HEXRISE_SOURCE_DIR) + "/tests/data/scenario/seeded-game.txt";
    RunResult r = Hexrise("--headless --seed 2024 --data-dir " + dir + " --script " + script);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\"score\":360,\"bestScore\":360,\"bestBlockValue\":5,\"canClick\":true,\"isGameing\":true,"
              "\"selected\":23,\"cells\":[3,4,1,2,4,1,4,5,2,1,4,1,0,1,1,3,5,0,2,3,1,1,0,2,0,4,5,0,4,4,0,2,1,2,0,"
              "2,3,1,3,4],\"buffer\":[2,2,3,1],\"mode\":\"Default\",\"energy\":0,\"gems\":0,\"comboNum\":0,"
              "\"sound\":true,\"music\":true,\"skyColor\":0}\n");
}

TEST_F(HeadlessRun, AFailingScriptExitsWithTwoAndLeavesTheSaveFolderAsItWas) {
    // A first run leaves a saved game behind.
    ASSERT_EQ(Hexrise("--headless --seed 1 --data-dir " + dir + " --script -", "settle\n").status, 0);
    const std::string save = dir + "/HexriseSave.uml";
    const std::string before = ReadFile(save);
    ASSERT_FALSE(before.empty());
    // Changes first, then a line that cannot be carried out.
    RunResult r = Hexrise("--headless --data-dir " + dir + " --script -", "clear\nplace 3 4\nscore 9000\nplace 3 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(save), before);
    // A line that does not parse fails before anything runs.
    r = Hexrise("--headless --data-dir " + dir + " --script -", "clear\nfly away\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(save), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
}

TEST_F(HeadlessRun, OddCommandLineValuesFallBackToDefaults) {
    RunResult r = Hexrise("--headless --board 0x99 --seed banana --data-dir " + dir + " --script -", "dump\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"cells\":["), std::string::npos);
    // The default 5x8 board: 40 cells.
    auto cells = r.out.substr(r.out.find("\"cells\":[") + 9);
    cells = cells.substr(0, cells.find(']'));
    EXPECT_EQ(std::count(cells.begin(), cells.end(), ',') + 1, 40);
    EXPECT_EQ(Hexrise("--no-such-option").status, 2);
    EXPECT_EQ(Hexrise("--headless").status, 2);  // no script
}

TEST_F(HeadlessRun, PathPrintsTheChosenPath) {
    RunResult r = Hexrise("--headless --board 4x3 --data-dir " + dir + " --script -",
                    "clear\nplace 0 1\npath 0 11\nplace 4 2\npath 0 11\nplace 1 2\npath 0 11\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"path\":[0,4,5,10,11]}\n{\"path\":[0,1,5,10,11]}\n{\"path\":[]}\n");
}

}  // namespace
