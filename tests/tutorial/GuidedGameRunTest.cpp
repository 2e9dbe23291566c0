// The guided first game played through the scenario runner, as a player
// would: by following the finger, then the hand, then Play.
#include "app/Scenario.h"
#include "app/Session.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Storage.h"
#include "tests/support/ReturningPlayer.h"
#include "tutorial/HelpBoard.h"
#include "view/BlockGo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx::test {
namespace {

namespace fs = std::filesystem;

// What a dump says about the main game and the tutorial.
struct State {
    // A negative finger means that no cell is pointed at any more; FollowTheFinger stops on it.
    int score = 0, gems = 0, step = 0, finger = -1;
    bool gaming = false, canClick = false, shown = false, firstStart = false, hand = false,
         mask = false;
    std::vector<int> cells, buffer, helpCells;
    std::string played;
};

// Index just past `"key":`, where the value begins; the 3 stands for the two quotes and the colon.
// For `"step":4` the match is at 0 and the result 0 + 4 + 3 = 7, the digit. A key that is not
// found fails the test without stopping it and gives json.size(), so the readers below must cope
// with an index at the end.
std::size_t After(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::size_t at = json.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    return at == std::string::npos ? json.size() : at + key.size() + 3;
}

// atoi stops at the first character after the digits, so the rest of the dump does no harm. At the
// end of the text it reads the closing null and gives 0.
int Int(const std::string& json, const std::string& key, std::size_t from = 0) {
    return std::atoi(json.c_str() + std::min(After(json, key, from), json.size()));
}

// Compares four characters at the value. A start at json.size() is still legal for compare and
// yields an empty piece, hence false.
bool Bool(const std::string& json, const std::string& key, std::size_t from = 0) {
    return json.compare(std::min(After(json, key, from), json.size()), 4, "true") == 0;
}

// Reads a flat list of integers: strtol leaves `end` behind the number, and the comma after it is
// stepped over, so `[4,0,12]` gives 4, 0 and 12. A value that does not open with a bracket gives
// an empty list.
std::vector<int> List(const std::string& json, const std::string& key, std::size_t from = 0) {
    std::vector<int> v;
    std::size_t at = After(json, key, from);
    if (at >= json.size() || json[at] != '[') return v;
    for (++at; at < json.size() && json[at] != ']';) {
        char* end = nullptr;
        v.push_back(static_cast<int>(std::strtol(json.c_str() + at, &end, 10)));
        at = static_cast<std::size_t>(end - json.c_str());
        if (at < json.size() && json[at] == ',') ++at;
    }
    return v;
}

// Keys are found by their first match, so the main game's values have to stand before the
// tutorial's in the dump. "cells" is read twice: from the start for the main board, and from the
// tutorial's key on for the help board.
State Read(const std::string& dump) {
    State s;
    s.score = Int(dump, "score");
    s.gems = Int(dump, "gems");
    s.gaming = Bool(dump, "isGameing");
    s.canClick = Bool(dump, "canClick");
    s.cells = List(dump, "cells");
    s.buffer = List(dump, "buffer");
    // Kept as raw text up to the first closing bracket, since the tests only count clip names in
    // it.
    const std::size_t playedAt = After(dump, "played");
    s.played = dump.substr(playedAt, dump.find(']', playedAt) - playedAt);
    const std::size_t t = After(dump, "tutorial");
    s.shown = Bool(dump, "shown", t);
    s.firstStart = Bool(dump, "firstStart", t);
    s.step = Int(dump, "step", t);
    s.finger = Int(dump, "finger", t);
    s.hand = Bool(dump, "hand", t);
    s.mask = Bool(dump, "mask", t);
    s.helpCells = List(dump, "cells", t);
    return s;
}

// A cell value of 0 is a free cell, so this counts the occupied ones.
int Blocks(const std::vector<int>& cells) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](int v) { return v != 0; }));
}

// Counts plain substrings, so a longer name that contains `word` counts too. The search resumes
// one character on, which also finds overlapping matches.
int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Gives each test a private folder and a session that Open creates on demand, so a test can lay
// out files before the game starts.
class GuidedGameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("hexrise-guided-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Has to come before Open, so that the session finds its storage in the test's folder.
        Storage::SetPrivatePath(dir.string());
    }
    void TearDown() override {
        // The session goes first, so that it does not outlive the folder it works in.
        session.reset();
        fs::remove_all(dir);
    }
    void Open() {
        Session::Options o;
        o.seed = 3;
        o.recordPlays = true;  // the dumps tell what played
        session = std::make_unique<Session>(o);
    }
    bool Saved() const { return fs::exists(dir / kSaveName); }
    // Runs script lines through the scenario runner; what they print.
    std::string Run(const std::string& script) {
        // Failures here are EXPECTs because an ASSERT cannot be used in a function that returns a
        // value; the test goes on with whatever was printed.
        std::vector<ScenarioCommand> commands;
        ScenarioError err;
        EXPECT_TRUE(ParseScenario(script, session->CellCount(), commands, err)) << err.message;
        std::string out;
        EXPECT_TRUE(RunScenario(*session, commands, out, err))
            << "line " << err.line << ": " << err.message;
        return out;
    }
    // `before` must end with a line break, or its last command and "dump" would run together on
    // one line.
    State Dump(const std::string& before = "") { return Read(Run(before + "dump\n")); }
    // Taps wherever the finger points until it is gone; the state after each tap.
    std::vector<State> FollowTheFinger(State st) {
        std::vector<State> seen;
        // The limit of 12 taps ends the loop should the finger never go away. The starting state
        // is not in the result, so a state without a finger gives an empty list, on which back()
        // must not be called.
        while (st.finger >= 0 && seen.size() < 12) {
            st = Dump("tap " + std::to_string(st.finger) + "\nsettle\n");
            seen.push_back(st);
        }
        return seen;
    }

    fs::path dir;
    std::unique_ptr<Session> session;
};

TEST_F(GuidedGameRun, ANewPlayerFollowsTheFingerAndTheHandIntoTheFirstGame) {
    Open();
    State st = Dump("run 2\n");
    ASSERT_TRUE(st.shown && st.firstStart) << "a first start opens the tutorial";
    EXPECT_EQ(st.step, 0);
    ASSERT_GE(st.finger, 0);
    EXPECT_EQ(Blocks(st.cells), 0) << "no game is dealt yet";

    int moves = 0, chains = 0;
    // All the taps are made before the first pass of the loop, because the range is evaluated
    // once; the body then compares neighbouring states. Assigning `st` inside is harmless, as
    // FollowTheFinger took a copy.
    for (State prev = st; const State& now : FollowTheFinger(st)) {
        SCOPED_TRACE("step " + std::to_string(prev.step) + " on cell " +
                     std::to_string(prev.finger));
        EXPECT_EQ(now.step, prev.step + 1);
        // Only the moved block may stand on a cell that was free: nothing dropped.
        for (std::size_t k = 0; k < now.helpCells.size(); ++k) {
            if (prev.helpCells[k] == 0 && now.helpCells[k] != 0) {
                EXPECT_EQ(static_cast<int>(k), prev.finger) << "a block dropped onto cell " << k;
            }
        }
        EXPECT_EQ(Count(now.played, "blockOnGrid"), 0) << now.played;
        // A tap that only selects a block leaves the cells as they were, so a change marks the
        // second tap of a move.
        if (now.helpCells != prev.helpCells) {
            ++moves;
            // A merge leaves one block standing: four merged blocks become one, which is 4 - 1 = 3
            // fewer.
            EXPECT_LE(Blocks(now.helpCells), Blocks(prev.helpCells) - 3)
                << "the move merged four or more";
            // Two or more of these sounds within one tap are taken as a chain; a single merge does
            // not count.
            chains += Count(now.played, "blockValUp") >= 2 ? 1 : 0;
        }
        EXPECT_FALSE(Saved()) << "nothing is saved during the tutorial";
        prev = now;
        st = now;
    }
    EXPECT_GE(st.step, 4);
    EXPECT_LE(st.step, 6);
    // Select and move make two taps each. With 4 to 6 steps this allows two moves in 4 taps or
    // three in 6.
    EXPECT_EQ(moves * 2, st.step) << "every pair of taps was a move";
    EXPECT_GE(chains, 1) << "one move sets off a chain";
    EXPECT_TRUE(st.hand) << "the hand points at the removal button";
    // The removal takes exactly these cells; were they empty already, the check after the button
    // would prove nothing.
    for (int c : {2, 3, 38}) EXPECT_NE(st.helpCells[static_cast<std::size_t>(c)], 0) << c;

    const State removed = Dump("press helpremove\nrun 1.5\nsettle\n");
    for (std::size_t k = 0; k < removed.helpCells.size(); ++k) {
        const bool taken = k == 2 || k == 3 || k == 38;
        EXPECT_EQ(removed.helpCells[k], taken ? 0 : st.helpCells[k]) << "cell " << k;
    }
    EXPECT_TRUE(removed.mask);
    EXPECT_FALSE(removed.hand);
    // The removal alone does not end the first start: the tutorial stays open until Play is
    // pressed, and until then no save may exist.
    EXPECT_TRUE(removed.shown && removed.firstStart);
    EXPECT_FALSE(Saved());

    const State game = Dump("press toplay\nsettle\n");
    EXPECT_FALSE(game.shown);
    EXPECT_FALSE(game.firstStart);
    EXPECT_TRUE(game.gaming && game.canClick);
    EXPECT_GT(Blocks(game.cells), 0) << "the first game is dealt";
    EXPECT_EQ(game.gems, 15);
    EXPECT_TRUE(Saved()) << "leaving the tutorial saves the first game";
}

// The instruction line always asks for what the finger (or the hand) points
// at once the board is still: a tap on a block, a move onto a free cell.
TEST_F(GuidedGameRun, TheInstructionLineAsksForWhatTheFingerPointsAt) {
    Open();
    Run("run 2\n");
    const HelpBoard& help = *session->refs().help;
    ASSERT_NE(help.helpText, nullptr);
    // tolower is undefined for negative values, so each character passes through unsigned char
    // first.
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return t;
    };
    int steps = 0;
    while (help.FingerCell() >= 0 && steps < 12) {
        // Read from the live board on each pass, since the tap at the end of the pass moves the
        // finger on.
        const int cell = help.FingerCell();
        const std::string line = lower(help.helpText->text);
        SCOPED_TRACE("step " + std::to_string(steps) + " on cell " + std::to_string(cell) + ": \"" +
                     help.helpText->text + "\"");
        // A null block is a free cell, the target of a move. On a block the line must say "tap"
        // and must not say "send" as well.
        if (help.blockGrids[static_cast<std::size_t>(cell)]->block != nullptr) {
            EXPECT_NE(line.find("tap"), std::string::npos) << "the finger is on a block";
            EXPECT_EQ(line.find("send"), std::string::npos);
        } else {
            EXPECT_NE(line.find("send"), std::string::npos) << "the finger is on a free cell";
        }
        Run("tap " + std::to_string(cell) + "\nsettle\n");
        ++steps;
    }
    // Without this the test would pass even if the finger had never shown and the loop had not
    // run.
    EXPECT_GE(steps, 4);
    ASSERT_TRUE(help.imgHandHelp->ActiveSelf()) << "the hand points at the removal button";
    const std::string line = lower(help.helpText->text);
    EXPECT_NE(line.find("tap"), std::string::npos) << help.helpText->text;
    EXPECT_NE(line.find("button"), std::string::npos) << help.helpText->text;
}

// Play pressed while the removal's bursts still fly: the slide into the
// first game shows none of them over the newly dealt board.
TEST_F(GuidedGameRun, TheRemovalsBurstsDoNotFollowTheSlideIntoTheFirstGame) {
    Open();
    State st = Dump("run 2\n");
    ASSERT_TRUE(st.shown);
    st = FollowTheFinger(st).back();
    ASSERT_TRUE(st.hand);
    // Counts the scene's objects that carry a BlockGo; the comparison adds 1 or 0 to `n`.
    auto bursts = [&] {
        int n = 0;
        session->scene().VisitObjects(
            [&n](const GameObject& o) { n += o.GetComponent<BlockGo>() != nullptr; });
        return n;
    };
    // A tenth of a second leaves the three bursts, one for each removed cell, in flight when Play
    // is pressed.
    Run("press helpremove\nrun 0.1\n");
    ASSERT_EQ(bursts(), 3) << "the removal's bursts fly";
    const GameObject& cam = session->scene().MainCamera()->gameObject();
    const float down = cam.Position().y;
    // Pressed directly and not through a script, so that the frames after it can be stepped and
    // checked singly.
    ASSERT_TRUE(session->Press("toplay"));
    int sliding = 0;
    for (int f = 0; f < 120; ++f) {
        session->Step();
        // Exact comparison is meant: until the slide begins the camera's height does not change at
        // all, and those frames are passed over, as bursts may still show there.
        if (cam.Position().y == down) continue;
        ++sliding;
        ASSERT_EQ(bursts(), 0) << "frame " << f << " of the slide";
    }
    // Guards against a camera that never moved, in which case no frame would have been checked.
    EXPECT_GT(sliding, 10) << "the camera slid up to the game";
    EXPECT_FALSE(Dump().shown);
}

TEST_F(GuidedGameRun, ClosingDuringTheFirstTutorialSavesNothingAndTheNextStartOpensItAgain) {
    Open();
    const State first = Dump("run 2\n");
    ASSERT_TRUE(first.shown && first.firstStart);
    // The first tap selects and the second moves, so the board differs from its starting state
    // before the restart.
    const State moved = Dump("tap " + std::to_string(first.finger) + "\nsettle\n");
    Dump("tap " + std::to_string(moved.finger) + "\nsettle\n");
    // The second restart shows that the first one left nothing behind that would count as a played
    // game.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("restart " + std::to_string(k + 1));
        const State again = Dump("restart\nrun 2\n");
        EXPECT_FALSE(Saved());
        EXPECT_TRUE(again.shown && again.firstStart);
        EXPECT_EQ(again.step, 0);
        EXPECT_EQ(again.finger, first.finger);
        EXPECT_EQ(again.helpCells, first.helpCells) << "the script starts over";
        EXPECT_EQ(Blocks(again.cells), 0);
    }
}

// The help button over a game opens the tutorial and leaves it the way it
// was left, by the same button or by Play at its end.
TEST_F(GuidedGameRun, TheHelpButtonLeavesTheGameAsItWas) {
    struct Case {
        const char* name;
        bool finished;
        bool throughToPlay;
    };
    for (const Case c :
         {Case{"running, help again", false, false}, Case{"running, to play", false, true},
          Case{"finished, help again", true, false}, Case{"finished, to play", true, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; the old session is dropped before its files are
        // deleted, and the returning player's save is in place before Open.
        session.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteReturningPlayerSave(dir.string());
        Open();
        // A score other than 0 makes the later comparison meaningful: a game that was reset would
        // not match it.
        Run("settle\nscore 1230\n");
        if (c.finished) {
            // Ends the game directly, without having to fill the board, then lets the ending run
            // out.
            session->board().DoGameOverEnd();
            Run("run 4\nsettle\n");
        }
        const State game = Dump();
        ASSERT_EQ(game.gaming, !c.finished);
        ASSERT_FALSE(game.shown);

        State st = Dump("press help\nsettle\n");
        ASSERT_TRUE(st.shown) << "the help button opens the tutorial";
        EXPECT_FALSE(st.firstStart);
        ASSERT_GE(st.finger, 0);
        if (c.throughToPlay) {
            const std::vector<State> steps = FollowTheFinger(st);
            ASSERT_FALSE(steps.empty());
            EXPECT_TRUE(steps.back().hand);
            EXPECT_TRUE(Dump("press helpremove\nrun 1.5\nsettle\n").mask);
            st = Dump("press toplay\nsettle\n");
        } else {
            // One tap is enough to leave the script half way, at step 1, before the same button
            // closes it.
            EXPECT_EQ(Dump("tap " + std::to_string(st.finger) + "\nsettle\n").step, 1);
            st = Dump("press help\nsettle\n");
        }
        EXPECT_FALSE(st.shown) << "the tutorial was left";
        EXPECT_EQ(st.score, game.score);
        EXPECT_EQ(st.cells, game.cells);
        EXPECT_EQ(st.buffer, game.buffer);
        EXPECT_EQ(st.gems, game.gems);
        EXPECT_EQ(st.gaming, game.gaming);
        // Only a running game is expected to take taps again; for a finished one nothing is
        // claimed about input.
        if (!c.finished) {
            EXPECT_TRUE(st.canClick) << "the game takes taps again";
        }
        // And the game plays on from there: the help button opens it again.
        EXPECT_TRUE(Dump("press help\nsettle\n").shown);
    }
}

}  // namespace
}  // namespace hx::test
