/*
 * Feeds text scripts to the parser, the file reader and the runner, and checks what comes back.
 * The parser tests need no game: a script and a cell count go in, and either a list of commands or
 * an error with a line number and a message comes out. The later tests build a real Session on a
 * temporary save folder, where order matters: the storage path is set and the save written before
 * the Session is made, and the Session is destroyed before its folder goes. The play log tests
 * compare successive dumps, since a dump reports only the sounds made after the previous one.
 */
#include "app/Scenario.h"
#include "app/Session.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Audio.h"
#include "runtime/Scene.h"
#include "runtime/Storage.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx {
namespace {

// Fixes the cell count at 40, so cells 0 to 39 are valid: `place 39 4` parses, while `tap 40` is
// refused without any board being built.
bool Parse(const std::string& script, std::vector<ScenarioCommand>& out, ScenarioError& err) {
    return ParseScenario(script, 40, out, err);
}

TEST(Scenario, RejectsBadLinesNamingTheLine) {
    struct Case {
        const char* script;
        int line;
    };
    for (Case c : {Case{"dump\nfly 3\n", 2}, Case{"# comment\n\ntap 40\n", 3}, Case{"place 3\n", 1},
                   Case{"place 3 0\n", 1}, Case{"run -1\n", 1}, Case{"mode Fancy\n", 1},
                   Case{"score 12x\n", 1}, Case{"path 1 99\n", 1}, Case{"settle now\n", 1},
                   Case{"tap 3 # pick\ntap 4 4 # two cells\n", 2}}) {
        // Both outputs are new for each case, so a message or line number left by an earlier
        // script cannot satisfy the checks below.
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        EXPECT_FALSE(Parse(c.script, out, err)) << c.script;
        EXPECT_EQ(err.line, c.line) << c.script;
        EXPECT_FALSE(err.message.empty());
    }
}

TEST(Scenario, ParsesEveryCommand) {
    std::vector<ScenarioCommand> out;
    ScenarioError err;
    ASSERT_TRUE(
        Parse("new\nclear\nplace 39 4\nbuffer 1 2 3\nscore 200000\nmode OnlyColor\n"
              "tap 0\nrun 1.5\nsettle\npath 0 39\ndump\n",
              out, err))
        << err.message;
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[2].numbers, (std::vector<long long>{39, 4}));
    // A mode is given by name but stored as a number, so OnlyColor arrives here as 2 in the same
    // list that holds cells and values.
    EXPECT_EQ(out[5].numbers, (std::vector<long long>{2}));
    // The time of `run` has a field of its own because `numbers` holds whole numbers only.
    EXPECT_DOUBLE_EQ(out[7].seconds, 1.5);
}

TEST(Scenario, ACommentMayFollowACommand) {
    struct Case {
        const char* line;
        const char* name;
        std::vector<long long> numbers;
    };
    // A '#' ends the command even with no blank before it, as in "tap 3#pick". Tabs, form feeds,
    // vertical tabs and carriage returns separate or trail words just as spaces do, so a script
    // with "\r\n" line ends parses too.
    const Case cases[] = {
        {"tap 3  # pick", "tap", {3}},
        {"tap 3#pick", "tap", {3}},
        {"place 1 2 # two words here", "place", {1, 2}},
        {"settle # until the drop is done", "settle", {}},
        {"dump#", "dump", {}},
        {"\tbuffer 1 2\t# the next two\r", "buffer", {1, 2}},
        {"\fplace\v1\t \t2 \r\r", "place", {1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        ASSERT_TRUE(Parse(std::string("  # a whole-line comment\n") + c.line + "\n", out, err))
            << c.line << ": " << err.message;
        ASSERT_EQ(out.size(), 1u) << c.line;
        EXPECT_EQ(out[0].name, c.name);
        EXPECT_EQ(out[0].line, 2);
        EXPECT_EQ(out[0].numbers, c.numbers) << c.line;
    }
}

TEST(Scenario, BoundsTheLineAndTheScript) {
    const std::size_t maxLine = kMaxScenarioLineBytes;
    // The '#' and maxLine - 1 letters make exactly maxLine bytes before the line end. The line end
    // is not counted against the bound, so this line is accepted, and one more '#' in front makes
    // it one byte too long.
    const std::string justFits = std::string("#") + std::string(maxLine - 1, 'x') + "\n";
    const std::string oneLine = "# thirty-two bytes of a comment\n";
    ASSERT_EQ(oneLine.size(), 32u);
    std::string fullScript;
    while (fullScript.size() < kMaxScenarioBytes) fullScript += oneLine;
    ASSERT_EQ(fullScript.size(), kMaxScenarioBytes);
    struct Case {
        std::string script;
        bool ok;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"dump\n" + justFits + "dump\n", true, 0, ""},
        {"dump\n" + justFits.substr(0, maxLine), true, 0, ""},  // the last line without its end
        {"dump\n#" + justFits + "dump\n", false, 2, "longer than 4096 bytes"},
        {std::string(maxLine * 4, '\0'), false, 1, "longer than 4096 bytes"},
        {fullScript, true, 0, ""},
        {fullScript + "dump\n", false, static_cast<int>(kMaxScenarioBytes / 32) + 1,
         "larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        EXPECT_EQ(Parse(c.script, out, err), c.ok) << c.says << ": " << err.message;
        // An accepted script sets no error to look at, so the line and message are compared for
        // refused ones only.
        if (c.ok) continue;
        EXPECT_EQ(err.line, c.line) << c.says;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
    }
}

TEST(Scenario, EchoesScriptTextPrintableAndShort) {
    struct Case {
        std::string script;
        std::string says;
    };
    const std::string longWord(3000, 'w');
    // Bytes outside printable ASCII come back as \x and two hex digits, and a backslash is doubled
    // so that it can't be mistaken for the start of such an escape. The zero byte is appended as a
    // char because a string literal converted to std::string would end at it.
    const Case cases[] = {
        {std::string("fl\x01y") + '\0' + "\n", "unknown command 'fl\\x01y\\x00'"},
        {"tap \x1b[2J\n", "cell '\\x1b[2J'"},
        {"mode Gr\xc3\xbcn\n", "usage: mode"},
        {"place 3 \xff\\\n", "value '\\xff\\\\'"},
        {longWord + "\n", "unknown command 'wwwwwwwwww"},
        {"tap " + longWord + "\n", "cell 'wwwwwwwwww"},
    };
    for (const Case& c : cases) {
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        ASSERT_FALSE(Parse(c.script, out, err));
        EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
        // The 3000-letter words would break this limit if they were echoed whole, so it holds only
        // when the quoted text is cut short.
        EXPECT_LT(err.message.size(), 160u) << err.message;
        // Reading the bytes as unsigned char keeps those from 0x80 up from turning negative where
        // char is signed. The accepted range is 0x20 to 0x7e.
        for (unsigned char ch : err.message) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << err.message;
    }
}

TEST(Scenario, ReadsScriptFilesAndRefusesFolders) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexrise-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir / "s.txt") << "dump\n";
    std::string text, error;
    EXPECT_TRUE(ReadScenarioFile((dir / "s.txt").string(), text, error)) << error;
    EXPECT_EQ(text, "dump\n");
    EXPECT_FALSE(ReadScenarioFile(dir.string(), text, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(ReadScenarioFile((dir / "missing").string(), text, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    // An endless source gives one byte more than a script may hold.
    EXPECT_TRUE(ReadScenarioFile("/dev/zero", text, error)) << error;
    // The extra byte carries the fact that the source was too large: a text of this size is over
    // the bound, and the parser refuses it as in the size cases above.
    EXPECT_EQ(text.size(), kMaxScenarioBytes + 1);
    fs::remove_all(dir);
}

// The gate of a turn, closed by hand: in a running game the turn is not over
// while input stays closed, even with nothing moving; in a finished game it is.
TEST(Scenario, SettleWaitsForInputOnlyWhileTheGameRuns) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexrise-settle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Storage::SetPrivatePath(dir.string());
    fs::create_directories(dir);
    test::WriteReturningPlayerSave(dir.string());
    {
        // The inner scope ends the session before the folder it saves to is removed.
        Session::Options o;
        o.seed = 4;
        Session s(o);
        ASSERT_TRUE(s.Settle());
        ASSERT_TRUE(s.board().isGameing);
        // Nothing is moving after the first Settle, so the closed input is the only thing that can
        // make Settled() false here. The next Settle has to run the game until it opens input by
        // itself.
        s.board().canClick = false;
        EXPECT_FALSE(s.Settled());
        ASSERT_TRUE(s.Settle());
        EXPECT_TRUE(s.board().canClick) << "settle returned before the game opened input again";

        // Input is closed again, but with isGameing false that no longer holds the turn open, so
        // Settle must succeed without waiting for canClick.
        s.board().canClick = false;
        s.board().isGameing = false;
        EXPECT_TRUE(s.Settled());
        EXPECT_TRUE(s.Settle());
    }
    fs::remove_all(dir);
}

// The clips a dump lists: the names in its "played" array.
std::vector<std::string> PlayedIn(const std::string& dump) {
    const std::string key = "\"played\":[";
    const std::size_t at = dump.find(key);
    // A dump without the key gives a marker instead of an empty list, so a test that expects no
    // sounds fails when the list itself has vanished.
    if (at == std::string::npos) return {"(no played list)"};
    const std::string list = dump.substr(at + key.size(), dump.find(']', at) - at - key.size());
    std::vector<std::string> names;
    // `q` stands on an opening quote and `end` on its closing one. Moving `q` to `end` makes the
    // next search start past the name: "early","again" gives early, then again. Names must hold no
    // quote or ']' for this to work.
    for (std::size_t q = list.find('"'); q != std::string::npos; q = list.find('"', q + 1)) {
        const std::size_t end = list.find('"', q + 1);
        names.push_back(list.substr(q + 1, end - q - 1));
        q = end;
    }
    return names;
}

// A game on a fresh save folder of its own, as a returning player's.
class RecordedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Storage::SetPrivatePath(dir.string());
        test::WriteReturningPlayerSave(dir.string());
    }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    // Called by each test rather than by SetUp, because recording is chosen in the options before
    // the Session is made.
    void Open(bool record) {
        Session::Options o;
        o.seed = 9;
        o.recordPlays = record;
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
    }
    // Plays `clip` once from a speaker of its own.
    void Play(const std::string& clip) {
        auto c = std::make_shared<AudioClip>();
        c->name = clip;
        AudioSource& a = session->scene().CreateObject("speaker").AddComponent<AudioSource>();
        a.clip = c;
        a.Play();
    }
    // Moves blocks about for `turns` turns: each tap pair picks a block and
    // sends it to an empty cell.
    void PlayTurns(int turns) {
        // `from` keeps the lowest taken cell, while `to` is overwritten on the way up and ends as
        // the highest empty one. The loop stops early if the game ends, so fewer than `turns`
        // turns may be played.
        Board& b = session->board();
        for (int t = 0; t < turns && b.isGameing; ++t) {
            int from = -1, to = -1;
            for (int k = 0; k < session->CellCount(); ++k) {
                const bool taken = b.blockGrids[static_cast<std::size_t>(k)]->block != nullptr;
                if (taken && from < 0) from = k;
                if (!taken) to = k;
            }
            ASSERT_GE(from, 0);
            ASSERT_GE(to, 0);
            session->Tap(from);
            session->Tap(to);
            ASSERT_TRUE(session->Settle());
        }
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hexrise-played-" + std::to_string(::getpid()));
    std::unique_ptr<Session> session;
};

TEST_F(RecordedGame, AGameNotAskedToRecordKeepsNoPlayLog) {
    Open(false);
    PlayTurns(12);
    Play("beep");
    EXPECT_TRUE(session->scene().PlayLog().empty());
    EXPECT_EQ(session->scene().PlaysRecorded(), 0);
    // The "played" list must still be in the dump and be empty; a missing list would come back as
    // the marker and fail.
    EXPECT_EQ(PlayedIn(session->Dump()), std::vector<std::string>{});
}

TEST_F(RecordedGame, EachDumpTellsWhatPlayedSinceThePreviousOneWithinThePlayLogsBound) {
    Open(true);
    PlayTurns(3);
    EXPECT_FALSE(PlayedIn(session->Dump()).empty()) << "the turns made sounds";
    EXPECT_EQ(PlayedIn(session->Dump()), std::vector<std::string>{});
    Play("early");
    Play("again");
    EXPECT_EQ(PlayedIn(session->Dump()), (std::vector<std::string>{"early", "again"}));

    // More than the log holds between two dumps: the latest are told.
    Play("dropped");
    // With "dropped" this makes kPlayLogCap + 1 plays, one more than fits. The oldest falls out,
    // which leaves "kept" at the front.
    for (std::size_t k = 0; k < Scene::kPlayLogCap; ++k) Play(k == 0 ? "kept" : "beep");
    const std::vector<std::string> told = PlayedIn(session->Dump());
    ASSERT_EQ(told.size(), Scene::kPlayLogCap);
    EXPECT_EQ(told.front(), "kept");
    // A dump doesn't empty the log. It stays full, so after "last" is played its size is
    // unchanged, and the next dump can't tell from the size alone what is new.
    EXPECT_EQ(session->scene().PlayLog().size(), Scene::kPlayLogCap);
    Play("last");
    EXPECT_EQ(PlayedIn(session->Dump()), std::vector<std::string>{"last"});
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

// The statistics through the runner: a merging move and a new game over it
// count a game played, `press stats` opens the screen whose plot and
// histogram `layout` lists, and `press statsclose` closes it.
TEST(Scenario, TheStatisticsShowInTheDumpAndTheirScreenInTheLayout) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexrise-stats-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Storage::SetPrivatePath(dir.string());
    test::WriteReturningPlayerSave(dir.string());
    {
        Session::Options o;
        o.seed = 3;
        Session s(o);
        // Cells 0, 1 and 2 hold 3s, and the 3 on cell 7 is moved to cell 3 to complete the group.
        // They become one 5 worth 120 points, and confirming the new game is what turns this into
        // a finished game in the statistics.
        const std::string script =
            "new\nclear\nplace 0 3\nplace 1 3\nplace 2 3\nplace 7 3\nbuffer 1 2\ntap 7\ntap 3\n"
            "settle\npress pause\nrun 1\npress newgame\npress confirm\nsettle\n"
            "press pause\nrun 1\npress stats\nrun 0.2\ndump\nlayout\npress statsclose\nlayout\n";
        std::vector<ScenarioCommand> commands;
        ScenarioError err;
        ASSERT_TRUE(ParseScenario(script, s.CellCount(), commands, err)) << err.message;
        std::string out;
        ASSERT_TRUE(RunScenario(s, commands, out, err)) << err.message;
        std::vector<std::string> lines;
        std::istringstream got(out);
        for (std::string line; std::getline(got, line);) lines.push_back(line);
        // Only `dump` and the two `layout` commands write output, one line each, so the indices
        // below follow their order in the script.
        ASSERT_EQ(lines.size(), 3u) << out;
        // With a single game counted, the average, the best score and the one recent entry are all
        // 120.
        EXPECT_NE(lines[0].find("\"stats\":{\"played\":1,\"averageScore\":120,\"bestScore\":120,"
                                "\"bestBlock\":5,\"merges\":1,\"longestChain\":1,\"strikes\":0,"
                                "\"removals\":0,\"recent\":[120],\"blocks\":{\"5\":1},\"daily\":{},"
                                "\"damaged\":false,\"shown\":true}"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[1].find("\"plot\":["), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("\"histogram\":["), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2].find("\"plot\":["), std::string::npos) << lines[2];
        EXPECT_NE(lines[2].find("\"resume\":["), std::string::npos) << "back on the pause panel";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hx
