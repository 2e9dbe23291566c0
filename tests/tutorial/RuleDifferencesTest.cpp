// The main board and the tutorial board play the same turn; where their rules
// differ, each does its own. Every row plays one scenario on both boards and
// reads what the rule decides.
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "persist/SaveData.h"
#include "rules/PathSearch.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/HelpBoard.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hx::test {
namespace {

// A board on which no two neighbours hold the same value, with `hole` empty.
std::vector<std::pair<int, int>> FullBoardBut(int hole) {
    // 0 marks a cell not filled yet, and the hole keeps it, so neither can clash with a value from
    // 1 to 7.
    std::vector<int> v(40, 0);
    std::array<int, 6> adj{};
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < 40; ++k) {
        if (k == hole) continue;
        const int n = HexNeighbours(5, 8, k, adj);
        // Takes the smallest value that no neighbour has: cell 0 gets 1, and cell 1 beside it gets
        // 2. Six neighbours can rule out at most six of the seven values, so one is always left.
        // Cells filled later check against this one, which keeps every pair apart.
        for (int value = 1; value <= 7; ++value) {
            bool clash = false;
            for (int i = 0; i < n; ++i)
                clash =
                    clash || v[static_cast<std::size_t>(adj[static_cast<std::size_t>(i)])] == value;
            if (!clash) {
                v[static_cast<std::size_t>(k)] = value;
                break;
            }
        }
        out.push_back({k, v[static_cast<std::size_t>(k)]});
    }
    return out;
}

// Row and RuleRows need each other: the row's function takes the fixture, and the fixture is
// parameterised by the row. The declarations ahead break the circle.
class RuleRows;

struct Row;
// Declared before the fixture uses Row as its parameter, so that GoogleTest prints a row by its
// rule and not as raw bytes.
void PrintTo(const Row& row, std::ostream* os);

// One rule as a scenario and its two expected outcomes. `play` runs once per board and puts what
// it saw into a string, so a single comparison covers several values at once.
struct Row {
    const char* rule;
    // Plays the scenario on one side and tells what came of it.
    std::function<std::string(RuleRows&, Side&)> play;
    const char* onMain;
    const char* onTutorial;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.rule;
}

// Four blocks of 3: three in a column and one a step away, which the move
// joins to them.
const std::vector<std::pair<int, int>> kMergeOfFour = {{10, 3}, {15, 3}, {20, 3}, {30, 3}};
// Eight blocks of 2 once the move is made: seven flying into the moved one.
const std::vector<std::pair<int, int>> kMergeOfEight = {{0, 2},  {5, 2},  {10, 2}, {15, 2},
                                                        {20, 2}, {25, 2}, {21, 2}, {30, 2}};

// What the rows reach of the fixture.
class RuleRows : public TutorialBoardTest, public ::testing::WithParamInterface<Row> {
  public:
    // The rows are free lambdas and cannot call the fixture's protected helpers; these public
    // members pass the calls on.
    void RowPrepare(Side& s, const std::vector<std::pair<int, int>>& b, const std::vector<int>& row,
                    const std::vector<int>& script) {
        Prepare(s, b, row, script);
    }
    void RowTap(Side& s, int cell) { Tap(s, cell); }
    void RowSettle(Side& s) { Settle(s); }
    Board& Main() { return board(); }
    HelpBoard& Tutorial() { return *help; }
    Session& Game() { return *session; }
    // Gives -1 when no save could be loaded, which keeps that apart from 0, a saved cell without a
    // block.
    int SavedCell(int k) {
        auto saved = SaveData::Load(dir.File(kSaveName));
        int v = -1;
        if (saved) saved->TryGetValue("BlksData_" + std::to_string(k), v);
        return v;
    }
};

// Both sides play in the same session, main board first. Each scenario therefore has to put back
// the switches it flips and to measure running totals as differences, or the first run would
// colour the second.
TEST_P(RuleRows, EachBoardFollowsItsOwnRule) {
    const Row& row = GetParam();
    Side mainSide = MainSide();
    Side tutorialSide = TutorialSide();
    EXPECT_EQ(row.play(*this, mainSide), row.onMain) << row.rule << ", main board";
    EXPECT_EQ(row.play(*this, tutorialSide), row.onTutorial) << row.rule << ", tutorial board";
}

// Moves the block on `from` to `to` on a board holding `blocks`.
void Moved(RuleRows& t, Side& s, const std::vector<std::pair<int, int>>& blocks, int from, int to) {
    // The script names both cells because the tutorial board takes only the taps the finger asks
    // for.
    t.RowPrepare(s, blocks, {1, 2, 3}, {from, to});
    t.RowTap(s, from);
    t.RowTap(s, to);
    t.RowSettle(s);
}

const Row kRows[] = {
    {"the input gate: the main board's pause (the help button) closes only the main board",
     [](RuleRows& t, Side& s) {
         t.RowPrepare(s, {{7, 1}}, {1, 1, 1}, {7});
         // Raised only around the tap: set after the board is prepared and cleared again before
         // the other side plays.
         t.Main().gamePauseImm = true;
         t.RowTap(s, 7);
         t.Main().gamePauseImm = false;
         return "selected " + std::to_string(s.Selected());
     },
     "selected -1", "selected 7"},
    {"the input gate: the tutorial's end mask closes only the tutorial board",
     [](RuleRows& t, Side& s) {
         t.RowPrepare(s, {{7, 1}}, {1, 1, 1}, {7});
         // The mask is switched on by hand, without its fade, and off again so that the main
         // board's and tutorial's runs stay independent.
         t.Tutorial().areaMask->SetActive(true);
         t.RowTap(s, 7);
         t.Tutorial().areaMask->SetActive(false);
         return "selected " + std::to_string(s.Selected());
     },
     "selected 7", "selected -1"},
    {"which taps count: any cell on the main board, only the finger's on the tutorial's",
     [](RuleRows& t, Side& s) {
         // The finger stands on 12 while the tap goes to 7, so the tutorial board must ignore it.
         t.RowPrepare(s, {{7, 1}}, {1, 1, 1}, {12});
         t.RowTap(s, 7);
         return "selected " + std::to_string(s.Selected());
     },
     "selected 7", "selected -1"},
    {"a neighbour of another value tapped with the score for it: exchanged, or selected",
     [](RuleRows& t, Side& s) {
         t.RowPrepare(s, {{7, 1}, {8, 2}}, {4, 4, 4}, {7, 8});
         // Gives the main board the score to pay for an exchange. The tutorial board has the same
         // score at hand and still only moves the selection to 8.
         t.Game().SetScore(200000);
         t.RowTap(s, 7);
         t.RowTap(s, 8);
         t.RowSettle(s);
         return "7=" + std::to_string(s.Value(7)) + " 8=" + std::to_string(s.Value(8)) +
                " selected " + std::to_string(s.Selected());
     },
     "7=2 8=1 selected -1", "7=1 8=2 selected 8"},
    {"merged blocks score, and the best score follows, on the main board only",
     [](RuleRows& t, Side& s) {
         t.Game().SetScore(0);
         // Taken as a difference, because the main board's run has already raised the best score
         // when the tutorial's turn comes.
         const int best = t.Main().bestScore;
         // Cell 25 continues the column 10, 15, 20, so the move joins four blocks of 3, which
         // become a single 5.
         Moved(t, s, kMergeOfFour, 30, 25);
         return "core " + std::to_string(s.Value(25)) + ", score " +
                std::to_string(t.Main().score) + ", best up " +
                std::to_string(t.Main().bestScore - best);
     },
     "core 5, score 120, best up 120", "core 5, score 0, best up 0"},
    {"a merge of eight sends energy to the main board's bar only",
     [](RuleRows& t, Side& s) {
         const int before = t.Main().skills->Energy();
         // The move to 26 brings eight blocks of 2 together; the core ends at 4 on both boards,
         // and only the energy differs.
         Moved(t, s, kMergeOfEight, 30, 26);
         return "core " + std::to_string(s.Value(26)) + ", energy up " +
                std::to_string(t.Main().skills->Energy() - before);
     },
     "core 4, energy up 1", "core 4, energy up 0"},
    {"the end of a turn saves the main game, and only the main board's",
     [](RuleRows& t, Side& s) {
         // The tutorial's move also ends on cell 27, but the save must show that cell as empty: 0,
         // not 1.
         Moved(t, s, {{7, 1}}, 7, 27);
         return "cell 27 saved as " + std::to_string(t.SavedCell(27)) +
                (s.b->canClick ? ", input open" : "");
     },
     "cell 27 saved as 1, input open", "cell 27 saved as 0, input open"},
    {"a full board after a turn ends the game, or ends the tutorial with its mask",
     [](RuleRows& t, Side& s) {
         // 39 blocks leave one free cell. The move from 34 to 39 only shifts that gap to 34, and
         // the single block of the row then fills it.
         t.RowPrepare(s, FullBoardBut(39), {7}, {34, 39});
         t.RowTap(s, 34);
         t.RowTap(s, 39);
         t.RowSettle(s);
         // `help` is null on the main board's side, so it is tested before the mask is asked for.
         const bool masked = s.help != nullptr && s.help->MaskShown();
         return std::string(t.Main().isGameing ? "game on" : "game over") +
                (masked ? ", mask" : ", no mask");
     },
     "game over, no mask", "game on, mask"},
    {"sound follows the main board's switch on both boards",
     [](RuleRows& t, Side& s) {
         // Cell 7 is scripted twice so that the tutorial board accepts both taps, the silent one
         // and the one with sound.
         t.RowPrepare(s, {{7, 1}}, {1, 1, 1}, {7, 7});
         t.Main().isSoundPlay = false;
         t.RowTap(s, 7);
         const std::size_t silent = t.Game().scene().PlayLog().size();
         t.Main().isSoundPlay = true;
         t.RowTap(s, 7);
         // Only the sounds added since the switch went back on; the exact number does not matter
         // to the rule.
         const std::size_t heard = t.Game().scene().PlayLog().size() - silent;
         return std::to_string(silent) + " while off, " + (heard > 0 ? "some" : "none") +
                " while on";
     },
     "0 while off, some while on", "0 while off, some while on"},
};

// Makes one test of each row, so a broken rule fails by itself and the others still run.
INSTANTIATE_TEST_SUITE_P(Rows, RuleRows, ::testing::ValuesIn(kRows));

}  // namespace
}  // namespace hx::test
