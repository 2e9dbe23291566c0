// Playing by keyboard: the arrows over the cells, Enter on them, Tab over the
// controls, the ring that shows where the focus is.
#include "rules/PathSearch.h"
#include "scene/KeyBinding.h"
#include "scene/SceneKit.h"
#include "skills/ElectricPole.h"
#include "skills/GameController.h"
#include "tests/board/GameFixture.h"
#include "tutorial/HelpBoard.h"
#include "view/KeyFocus.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace hx::test {
namespace {

// Checks keyboard play from the bare functions up to a running game. FocusStep and NextTabStop are
// tried on whole boards and tables, then KeyFocus, which holds the focused cell, the focused
// control and whether the ring is shown, and last the game itself through KeyBinding. The game
// tests send keys with session->ReleaseKey and read the outcome from the key binding, the board
// and the ring's scene object. A key that finds the ring hidden only shows it, so many tests spend
// one key on that before they move or press. Panels and moves take time, so RunSeconds or Settle
// comes before the checks that depend on them.
constexpr Arrow kArrows[] = {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down};

struct Size {
    int cols, rows;
};
// The smallest board here has odd sides, the largest even ones, and 5 x 8 mixes both, so staggered
// columns end both ways at the right edge. The middle cells, (rows / 2) * cols + cols / 2, are 4,
// 22 and 136.
constexpr Size kSizes[] = {{3, 3}, {5, 8}, {16, 16}};

// Holds FocusStep against HexNeighbours, so the arrows can't drift from the adjacency the rules
// use. Each cell is tried with all four arrows, edges included.
TEST(FocusStep, EveryStepLandsOnANeighbourOrStaysAtTheEdge) {
    for (const Size sz : kSizes) {
        const int cells = sz.cols * sz.rows;
        for (int k = 0; k < cells; ++k) {
            std::array<int, 6> adj{};
            // HexNeighbours returns how many entries of adj it filled; the rest keep their zeros.
            // The search below must stop at n, or a step to cell 0 could match an unused entry.
            const int n = HexNeighbours(sz.cols, sz.rows, k, adj);
            const int row = k / sz.cols;
            const int col = k % sz.cols;
            // Listed in the order of kArrows, so edge[a] belongs to kArrows[a]; change both
            // together. Up is stopped by the last row and Down by row 0, since cell numbers grow
            // upwards.
            const bool edge[] = {col == 0, col == sz.cols - 1, row == sz.rows - 1, row == 0};
            // The pairing of opposites also rests on the order of kArrows: a ^ 1 swaps 0 with 1
            // (Left, Right) and 2 with 3 (Up, Down).
            for (int a = 0; a < 4; ++a) {
                const int to = FocusStep(sz.cols, sz.rows, k, kArrows[a]);
                if (edge[a]) {
                    EXPECT_EQ(to, k)
                        << sz.cols << "x" << sz.rows << " cell " << k << " arrow " << a;
                    // A step that stays put is neither a neighbour nor undone by the opposite
                    // arrow, so the two checks below would fail at an edge.
                    continue;
                }
                EXPECT_NE(std::find(adj.begin(), adj.begin() + n, to), adj.begin() + n)
                    << sz.cols << "x" << sz.rows << ": " << k << " -> " << to << " is no neighbour";
                // The opposite arrow comes back.
                EXPECT_EQ(FocusStep(sz.cols, sz.rows, to, kArrows[a ^ 1]), k);
            }
        }
    }
}

// A breadth-first walk from both end corners and the middle cell, using nothing but FocusStep. A
// cell that the arrows skip would leave the count of seen cells short.
TEST(FocusStep, ArrowsReachEveryCellOfEveryBoard) {
    for (const Size sz : kSizes) {
        const int cells = sz.cols * sz.rows;
        for (const int from : {0, cells - 1, (sz.rows / 2) * sz.cols + sz.cols / 2}) {
            std::set<int> seen{from};
            std::deque<int> queue{from};
            // insert reports true only the first time a cell turns up, so a cell is queued once at
            // most and the loop ends. At an edge FocusStep gives back k, which is already in the
            // set.
            while (!queue.empty()) {
                const int k = queue.front();
                queue.pop_front();
                for (Arrow a : kArrows) {
                    if (seen.insert(FocusStep(sz.cols, sz.rows, k, a)).second)
                        queue.push_back(FocusStep(sz.cols, sz.rows, k, a));
                }
            }
            EXPECT_EQ(static_cast<int>(seen.size()), cells)
                << sz.cols << "x" << sz.rows << " from " << from;
        }
    }
}

TEST(FocusStep, MovesAlongRowsAndUpAndDownColumns) {
    struct Case {
        int cols, rows, cell;
        Arrow arrow;
        int to;
    };
    // Up and Down change the cell number by one row's worth, for example 12 + 5 = 17 and 12 - 5 =
    // 7 on 5 x 8, or 128 - 16 = 112 on 16 x 16. Rows don't wrap: Right from 4 stays at 4 and does
    // not go on to 5.
    const Case cases[] = {
        // 5 x 8: cell 12 is row 2, column 2; column 3 stands half a step higher.
        {5, 8, 12, Arrow::Right, 13},    {5, 8, 12, Arrow::Left, 11},
        {5, 8, 12, Arrow::Up, 17},       {5, 8, 12, Arrow::Down, 7},
        {5, 8, 0, Arrow::Left, 0},       {5, 8, 0, Arrow::Down, 0},
        {5, 8, 4, Arrow::Right, 4},      {5, 8, 39, Arrow::Up, 39},
        {5, 8, 35, Arrow::Up, 35},       {3, 3, 4, Arrow::Up, 7},
        {3, 3, 2, Arrow::Right, 2},      {3, 3, 3, Arrow::Left, 3},
        {3, 3, 6, Arrow::Right, 7},      {16, 16, 15, Arrow::Right, 15},
        {16, 16, 15, Arrow::Up, 31},     {16, 16, 240, Arrow::Up, 240},
        {16, 16, 255, Arrow::Left, 254}, {16, 16, 128, Arrow::Down, 112},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FocusStep(c.cols, c.rows, c.cell, c.arrow), c.to)
            << c.cols << "x" << c.rows << " cell " << c.cell << " arrow "
            << static_cast<int>(c.arrow);
    }
}

// An empty name stands for the board, both as the start and as the result, and the board flag says
// whether it may be stopped at. With every stop closed the focus keeps the name it had.
TEST(TabStop, WalksTheOpenStopsInOrderAndSkipsTheMissing) {
    struct Case {
        const char* what;
        std::set<std::string> open;
        bool board;
        std::string from;
        bool backwards;
        std::string to;
    };
    // These sets only say what can be pressed. A std::set sorts its names, so the walking order in
    // the cases (pause, help, remove, poles, undo, then the board) has to come from NextTabStop
    // itself.
    const std::set<std::string> main = {"pause", "help", "remove", "poles"};
    const std::set<std::string> withUndo = {"pause", "help", "remove", "poles", "undo"};
    const std::set<std::string> panel = {"resume", "newgame", "sound", "music", "mode", "sky"};
    const Case cases[] = {
        {"board to the first control", main, true, "", false, "pause"},
        {"along the order", main, true, "pause", false, "help"},
        {"along the order", main, true, "help", false, "remove"},
        {"no undo: past it", main, true, "poles", false, ""},
        {"undo once it is there", withUndo, true, "poles", false, "undo"},
        {"undo, then the board", withUndo, true, "undo", false, ""},
        {"backwards from the board", main, true, "", true, "poles"},
        {"backwards", main, true, "remove", true, "help"},
        {"a closed board is skipped", panel, false, "sky", false, "resume"},
        {"a control gone starts the walk", panel, false, "pause", false, "resume"},
        {"a control gone, backwards", panel, false, "pause", true, "sky"},
        {"the board gone starts the walk", panel, false, "", false, "resume"},
        {"a dialog's two answers", {"confirm", "cancel"}, false, "confirm", false, "cancel"},
        {"nothing open: it stays", {}, false, "help", false, "help"},
        {"only the board", {}, true, "again", false, ""},
    };
    for (const Case& c : cases) {
        // The name is copied into a std::string because a plain std::set<std::string> can't be
        // searched with a string_view. The lambda refers to c, so it must not outlive this pass of
        // the loop.
        const auto pressable = [&c](std::string_view n) {
            return c.open.count(std::string(n)) > 0;
        };
        EXPECT_EQ(NextTabStop(c.from, c.backwards, c.board, pressable), c.to) << c.what;
    }
}

// One KeyFocus goes through the whole sequence, so each step depends on the state left by the one
// before. The 22 passed along is the start cell, used only while there is no remembered cell that
// fits the board.
TEST(KeyFocusState, ComesBackWhereItWasBeforeItMoves) {
    KeyFocus f;
    const auto none = [](std::string_view) { return false; };
    // The first key shows the ring on the start cell without moving it.
    f.OnArrow(Arrow::Up, 5, 8, 22, true);
    EXPECT_TRUE(f.shown);
    EXPECT_EQ(f.cell, 22);
    // The ring is visible now, so the same key moves it one row: 22 + 5 = 27.
    f.OnArrow(Arrow::Up, 5, 8, 22, true);
    EXPECT_EQ(f.cell, 27);
    // A tap hides it; the next key brings it back where it was, unmoved.
    f.OnPointer();
    EXPECT_FALSE(f.shown);
    f.OnArrow(Arrow::Right, 5, 8, 22, true);
    EXPECT_TRUE(f.shown);
    EXPECT_EQ(f.cell, 27);
    // Enter on a hidden ring only shows it; on a shown one it taps.
    f.OnPointer();
    EXPECT_EQ(f.OnEnter(5, 8, 22, true, false), KeyFocus::Act::None);
    EXPECT_TRUE(f.shown);
    EXPECT_EQ(f.OnEnter(5, 8, 22, true, false), KeyFocus::Act::TapCell);
    // Nothing moves or taps while the board is closed.
    f.OnArrow(Arrow::Left, 5, 8, 22, false);
    // The last but one argument of OnEnter, and the last of OnArrow, say whether the board is
    // open. With it false the arrow leaves 27 alone and Enter asks for nothing.
    EXPECT_EQ(f.cell, 27);
    EXPECT_EQ(f.OnEnter(5, 8, 22, false, false), KeyFocus::Act::None);
    // A control in focus: Enter presses it while it can be pressed; an arrow
    // goes back to the cell.
    f.OnTab(false, 5, 8, 22, true, [](std::string_view n) { return n == "help"; });
    EXPECT_EQ(f.control, "help");
    EXPECT_EQ(f.OnEnter(5, 8, 22, true, true), KeyFocus::Act::PressControl);
    // The last argument tells whether the focused control can still be pressed. Here it no longer
    // can, so Enter does nothing and the ring is hidden as well.
    EXPECT_EQ(f.OnEnter(5, 8, 22, true, false), KeyFocus::Act::None);
    EXPECT_FALSE(f.shown) << "the ring stays on a control that is gone";
    // Because the ring was hidden, this arrow only drops the control and shows the ring on 27
    // again; it does not step down to 22.
    f.OnArrow(Arrow::Down, 5, 8, 22, true);
    EXPECT_TRUE(f.control.empty());
    EXPECT_EQ(f.cell, 27);
    // A cell of another board (the focus kept from a larger one) starts afresh.
    f.OnArrow(Arrow::Down, 3, 3, 4, true);
    // Cell 27 does not exist on a 3 x 3 board, whose cells end at 8, so the start cell 4 replaces
    // it.
    EXPECT_EQ(f.cell, 4);
    // With the board closed and no control pressable, Tab has nowhere to put the ring.
    f.OnTab(false, 3, 3, 4, false, none);
    EXPECT_FALSE(f.shown);
}

// The game itself, played by keys.
class Keyboard : public GameTest {
  protected:
    KeyBinding& keys() { return *session->refs().keys; }
    // Gives -1 while the ring is hidden or stands on a control, so a value of 0 or more also
    // proves that the ring is on a cell.
    int focused() { return keys().FocusedCell(); }
    int selected() { return board().fromGrid != nullptr ? board().fromGrid->gridIdx : -1; }
    // The type is written hx::Key because this method's own name hides it inside the class and in
    // the tests derived from it.
    void Key(hx::Key k) { session->ReleaseKey(k); }
    void Keys(hx::Key k, int times) {
        for (int i = 0; i < times; ++i) Key(k);
    }
    // The ring's object shows on cell `k` (or on none, -1).
    void ExpectRingOn(int k) {
        // Stays null if the scene has no such object, which the check after the search catches. An
        // ASSERT in this helper leaves only the helper; the calling test goes on.
        GameObject* ring = nullptr;
        session->scene().ForEachObject([&](GameObject& o) {
            if (o.name == "KeyRing") ring = &o;
        });
        ASSERT_NE(ring, nullptr);
        if (k < 0) {
            EXPECT_FALSE(ring->ActiveInHierarchy());
            return;
        }
        ASSERT_TRUE(ring->ActiveInHierarchy());
        // The ring is compared with the cell's place in the scene, not with the number the key
        // binding reports, so a ring drawn in the wrong spot fails even when the focus is right.
        const Vec3 at = cell(k)->Position();
        EXPECT_NEAR(ring->Position().x, at.x, 1e-4);
        EXPECT_NEAR(ring->Position().y, at.y, 1e-4);
        const auto* sr = ring->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(sr != nullptr && sr->enabled && sr->sprite);
        // It rings the cell: a little larger than the cell's picture.
        const Vec2 cellHalf = cell(k)->gameObject().GetComponent<SpriteRenderer>()->Extents();
        EXPECT_GT(sr->Extents().x, cellHalf.x);
        EXPECT_LT(sr->Extents().x, cellHalf.x * 1.5f);
    }
};

// Covers the walk and the selection at once: the ring snakes over the board and each block it
// meets is picked up and put down again.
TEST_F(Keyboard, WalksOverEveryCellAndEnterPicksEveryBlock) {
    for (const Size sz : kSizes) {
        StartEmpty(sz.cols, sz.rows);
        const int cells = sz.cols * sz.rows;
        // Blocks on every other cell, none beside an equal one.
        for (int k = 0; k < cells; k += 2) ASSERT_TRUE(session->Place(k, 1 + (k / 2) % 7));
        Key(hx::Key::Left);  // shows the ring
        ASSERT_GE(focused(), 0);
        // One more press than could ever be needed in each direction. The extra ones are held at
        // the edge, so the ring ends on cell 0 wherever it first appeared.
        Keys(hx::Key::Left, sz.cols);
        Keys(hx::Key::Down, sz.rows);
        ASSERT_EQ(focused(), 0) << sz.cols << "x" << sz.rows;
        // Row by row, there and back.
        std::set<int> visited;
        for (int row = 0; row < sz.rows; ++row) {
            for (int i = 0; i < sz.cols; ++i) {
                // Odd rows run right to left, so that Up at the end of a row lands on the next
                // expected cell. On 5 x 8, row 0 ends at 4, Up gives 9, and row 1 starts with 1 *
                // 5 + 4 = 9.
                const int col = row % 2 == 0 ? i : sz.cols - 1 - i;
                const int k = row * sz.cols + col;
                ASSERT_EQ(focused(), k) << sz.cols << "x" << sz.rows;
                visited.insert(k);
                if (value(k) != 0) {
                    Key(hx::Key::Return);
                    EXPECT_EQ(selected(), k) << "Enter on the block of cell " << k;
                    // Space acts on the same block as Enter did, which shows that both keys do the
                    // same and leaves nothing selected for the next block.
                    Key(hx::Key::Space);
                    EXPECT_EQ(selected(), -1) << "Space puts the block of cell " << k << " down";
                }
                if (i + 1 < sz.cols) Key(row % 2 == 0 ? hx::Key::Right : hx::Key::Left);
            }
            if (row + 1 < sz.rows) Key(hx::Key::Up);
        }
        EXPECT_EQ(static_cast<int>(visited.size()), cells);
        // Cell 0 was given 1 + (0 / 2) % 7 = 1 at the start, and it should still hold it after the
        // full walk.
        EXPECT_EQ(values()[0], 1) << "no block moved";
    }
}

TEST_F(Keyboard, EnterOnAFreeCellMovesTheSelectedBlockThere) {
    StartEmpty(5, 8);
    Place({{12, 5}, {13, 3}});
    Key(hx::Key::Down);  // the ring shows on the middle cell, 22
    ASSERT_EQ(focused(), 22);
    // 22 - 5 - 5 = 12, the cell of the block with value 5.
    Keys(hx::Key::Down, 2);
    Key(hx::Key::Return);
    ASSERT_EQ(selected(), 12);
    ExpectRingOn(12);
    // The route is 12, 13, 14, 19. Cell 13 holds a block, so this also shows that the ring passes
    // over occupied cells and that moving it does not change the selection.
    Key(hx::Key::Right);
    Key(hx::Key::Right);
    Key(hx::Key::Up);
    ASSERT_EQ(focused(), 19);
    Key(hx::Key::Return);
    ASSERT_TRUE(session->Settle());
    EXPECT_NE(value(12), 5) << "the block left its cell (the drop brings no 5)";
    EXPECT_EQ(value(19), 5);
    EXPECT_EQ(focused(), 19) << "the ring stays where the block went";
}

TEST_F(Keyboard, TheRingHidesOnATapAndComesBackWithTheNextKey) {
    StartEmpty(5, 8);
    Place({{7, 4}});
    ExpectRingOn(-1);
    // The first Up shows the ring on 22, the second moves it to 27.
    Key(hx::Key::Up);
    Key(hx::Key::Up);
    ASSERT_EQ(focused(), 27);
    ExpectRingOn(27);
    session->Tap(7);
    EXPECT_EQ(selected(), 7) << "the tap itself is the board's as ever";
    EXPECT_EQ(focused(), -1);
    ExpectRingOn(-1);
    Key(hx::Key::Right);
    EXPECT_EQ(focused(), 27) << "the ring comes back where it was, unmoved";
    ExpectRingOn(27);
    Key(hx::Key::Right);
    EXPECT_EQ(focused(), 28);
}

TEST_F(Keyboard, TabWalksTheScreensControlsAndEnterPressesThem) {
    StartEmpty(5, 8);
    Place({{12, 5}});
    Key(hx::Key::Tab);
    EXPECT_EQ(keys().FocusedControl(), "pause");
    EXPECT_EQ(focused(), -1);
    std::vector<std::string> walk;
    // The walk ends when the focus is back on the board, which has no control name. The limit of 8
    // keeps a walk that never returns there from looping for good.
    for (int k = 0; k < 8 && !keys().FocusedControl().empty(); ++k) {
        walk.push_back(keys().FocusedControl());
        Key(hx::Key::Tab);
    }
    // The main screen's controls in order; then the board again.
    ASSERT_GE(walk.size(), 4u);
    // Only the first four names are fixed here, since the walk may hold further controls after
    // them.
    EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + 4),
              (std::vector<std::string>{"pause", "help", "remove", "poles"}));
    EXPECT_EQ(focused(), 22);
    Key(hx::Key::BackTab);
    EXPECT_EQ(keys().FocusedControl(), walk.back());

    // Enter on the pause button pauses; the panel's controls are the walk now.
    Key(hx::Key::Tab);
    // The focus was on the last control: the Tab before led to the board, this one goes on to the
    // first control.
    Key(hx::Key::Tab);
    ASSERT_EQ(keys().FocusedControl(), "pause");
    Key(hx::Key::Return);
    session->RunSeconds(1.0);
    ASSERT_TRUE(board().btnResume->ActiveInHierarchy());
    EXPECT_EQ(keys().FocusedControl(), "") << "the pause button is under the dim";
    std::vector<std::string> panel;
    // The board is closed under the panel, so no empty name may turn up among the six stops.
    for (int k = 0; k < 6; ++k) {
        Key(hx::Key::Tab);
        panel.push_back(keys().FocusedControl());
    }
    EXPECT_EQ(panel,
              (std::vector<std::string>{"resume", "newgame", "sound", "music", "mode", "sky"}));
    // Nothing reaches the board meanwhile.
    Key(hx::Key::Left);
    EXPECT_EQ(focused(), -1);
    // Whether the focus is still on "sky" or was dropped, the next stop is the panel's first
    // control, as in the TabStop cases.
    Key(hx::Key::Tab);
    ASSERT_EQ(keys().FocusedControl(), "resume");
    Key(hx::Key::Return);
    session->RunSeconds(1.0);
    EXPECT_FALSE(board().btnResume->ActiveInHierarchy());
    EXPECT_TRUE(board().canClick);
}

TEST_F(Keyboard, KeysTakeNothingFromTheBoardUnderThePausePanel) {
    StartEmpty(5, 8);
    Place({{22, 6}});
    // Only shows the ring, on the middle cell, where the block is. A key that slipped through the
    // panel would therefore select it and be noticed.
    Key(hx::Key::Up);
    ASSERT_EQ(focused(), 22);
    Key(hx::Key::Escape);
    session->RunSeconds(1.0);
    ASSERT_TRUE(board().btnResume->ActiveInHierarchy());
    EXPECT_EQ(focused(), -1) << "the ring hides under the dim";
    Key(hx::Key::Return);
    Key(hx::Key::Space);
    session->RunSeconds(0.5);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(board().btnResume->ActiveInHierarchy())
        << "Enter on the board's cell pressed nothing";
    // Esc resumes, and the ring is back on its cell.
    Key(hx::Key::Escape);
    session->RunSeconds(1.0);
    ASSERT_FALSE(board().btnResume->ActiveInHierarchy());
    EXPECT_EQ(focused(), 22);
    Key(hx::Key::Return);
    EXPECT_EQ(selected(), 22);
}

TEST_F(Keyboard, EscClosesTheGemDialogInsteadOfPausingUnderIt) {
    StartEmpty(5, 8);
    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(1.0);
    GameObject* dialog = skills().gameController->dlgIAP;
    ASSERT_TRUE(dialog->ActiveInHierarchy());
    // The pause and help buttons are on the screen too, but the dialog covers them, so the walk
    // has to start with its close control.
    Key(hx::Key::Tab);
    EXPECT_EQ(keys().FocusedControl(), "gemsclose") << "the dialog's own control is the walk";
    Key(hx::Key::Escape);
    session->RunSeconds(1.0);
    EXPECT_FALSE(dialog->ActiveInHierarchy());
    EXPECT_FALSE(board().btnResume->ActiveInHierarchy()) << "the game paused under the dialog";
    // With nothing over it, Esc pauses as before.
    Key(hx::Key::Escape);
    session->RunSeconds(1.0);
    EXPECT_TRUE(board().btnResume->ActiveInHierarchy());
}

// The strike by keys: Enter on the ready poles opens the choice, the arrows
// carry the held pointer, Enter strikes the focused block.
class KeyStrike : public Keyboard {
  protected:
    // Leaves the ring on the charged poles for each strike test. A failed ASSERT here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        StartEmpty(5, 8);
        Place({{12, 5}, {13, 3}, {22, 7}});
        session->SetPoles(800);
        ASSERT_TRUE(pole().isActive);
        // Tabs until the poles are in focus, with a limit of 8 so that a control that can't be
        // reached fails the check below and does not hang the test.
        for (int k = 0; k < 8 && keys().FocusedControl() != "poles"; ++k) Key(hx::Key::Tab);
        ASSERT_EQ(keys().FocusedControl(), "poles");
    }
    ElectricPole& pole() { return *skills().electricPole; }
};

TEST_F(KeyStrike, EnterOnTheFocusedBlockStrikesIt) {
    Key(hx::Key::Return);
    session->RunSeconds(0.1);
    ASSERT_TRUE(pole().isPress) << "the choice is open";
    const int first = focused();
    EXPECT_TRUE(first == 12 || first == 13 || first == 22)
        << "the ring starts on a target: " << first;
    // Walk to cell 13 and strike it.
    const std::vector<hx::Key> walk =
        first == 22   ? std::vector<hx::Key>{hx::Key::Down, hx::Key::Down, hx::Key::Right}
        : first == 12 ? std::vector<hx::Key>{hx::Key::Right}
                      : std::vector<hx::Key>{};
    for (hx::Key k : walk) Key(k);
    ASSERT_EQ(focused(), 13);
    EXPECT_TRUE(pole().isPress);
    Key(hx::Key::Return);
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(pole().isPress);
    EXPECT_EQ(value(13), 0) << "the struck block is gone";
    EXPECT_EQ(value(12), 5);
    EXPECT_EQ(value(22), 7);
    EXPECT_FALSE(pole().isActive);
    EXPECT_LT(board().curPolesSec, 10) << "the charge starts again";
    // The open choice holds the pointer, so it has to be given back after the strike or later
    // input would still go to the poles.
    EXPECT_FALSE(session->scene().GameHoldsPointer());
}

TEST_F(KeyStrike, EscLetsTheChoiceGoAndAFreeCellStrikesNothing) {
    Key(hx::Key::Return);
    session->RunSeconds(0.1);
    ASSERT_TRUE(pole().isPress);
    // Onto a free cell: Enter keeps the choice open.
    while (value(focused()) != 0) Key(hx::Key::Left);
    // The loop above needs one step from 22 (to 21) or from 12 (to 11), and two from 13, over 12
    // to 11.
    Key(hx::Key::Return);
    session->RunSeconds(0.3);
    EXPECT_TRUE(pole().isPress) << "Enter on a cell without a target closed the choice";
    Key(hx::Key::Escape);
    session->RunSeconds(0.5);
    EXPECT_FALSE(pole().isPress);
    EXPECT_FALSE(board().btnResume->ActiveInHierarchy()) << "Esc paused the game as well";
    EXPECT_TRUE(pole().isActive) << "the charge is kept";
    // 5 + 3 + 7 = 15, the three blocks placed in SetUp.
    EXPECT_EQ(values()[12] + values()[13] + values()[22], 15) << "nothing was struck";
    EXPECT_FALSE(session->scene().GameHoldsPointer());
}

TEST_F(Keyboard, TheGameOverCardsPlayAgainComesFirst) {
    StartEmpty(3, 3, {1, 2, 3});
    Place({{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}});
    // Seven different blocks fill cells 0 to 6. Moving the one on 6 to 7 leaves just 6 and 8 free,
    // and the game is over once the board has settled.
    session->Tap(6);
    session->Tap(7);
    ASSERT_TRUE(session->Settle());
    session->RunSeconds(2.0);
    ASSERT_FALSE(board().isGameing);
    Key(hx::Key::Up);
    EXPECT_EQ(focused(), -1) << "the card covers the board";
    Key(hx::Key::Tab);
    ASSERT_EQ(keys().FocusedControl(), "again");
    Key(hx::Key::Return);
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().isGameing) << "Enter on Play again deals the next game";
}

TEST_F(Keyboard, BackspaceAndCtrlZPressTheUndoButton) {
    StartEmpty(5, 8);
    Place({{12, 5}});
    Key(hx::Key::Up);
    // Nothing to take back yet: the button refuses, the board stays.
    Key(hx::Key::BackSpace);
    session->RunSeconds(0.1);
    EXPECT_EQ(value(12), 5);
    EXPECT_EQ(selected(), -1);
    // Each pass makes the same move from 12 to 19. The second can do so only because the undo in
    // the first put the block back on 12.
    for (hx::Key undoKey : {hx::Key::BackSpace, hx::Key::Undo}) {
        SCOPED_TRACE(undoKey == hx::Key::BackSpace ? "Backspace" : "Ctrl+Z");
        session->Tap(12);
        session->Tap(19);
        ASSERT_TRUE(session->Settle());
        ASSERT_EQ(value(19), 5);
        ASSERT_TRUE(board().CanUndo());
        // The taps above have hidden the ring, so this also checks that undoing does not bring it
        // back.
        const int ring = focused();
        Key(undoKey);
        session->RunSeconds(0.1);
        EXPECT_EQ(value(12), 5) << "the move is taken back";
        EXPECT_EQ(value(19), 0);
        EXPECT_FALSE(board().CanUndo());
        EXPECT_EQ(focused(), ring) << "undo leaves the ring where it is";
    }
    // Under the pause panel it is out of reach, as it is for a finger.
    session->Tap(12);
    session->Tap(19);
    ASSERT_TRUE(session->Settle());
    Key(hx::Key::Escape);
    session->RunSeconds(1.0);
    Key(hx::Key::BackSpace);
    session->RunSeconds(0.1);
    // The move from 12 to 19 still stands, so Backspace did not get past the panel.
    EXPECT_EQ(value(19), 5);
}

TEST_F(Keyboard, TheGuidedGameIsPlayedByKeysToo) {
    StartFirstTime(5, 8);
    ASSERT_TRUE(session->Settle());
    ASSERT_TRUE(session->TutorialShown());
    HelpBoard& help = *session->refs().help;
    // Read before any key is sent, because Enter moves the guided game on and with it the finger
    // and the step.
    const int finger = help.FingerCell();
    ASSERT_GE(finger, 0);
    const int step = help.curStepIdx;
    Key(hx::Key::Left);
    EXPECT_EQ(focused(), finger) << "the ring starts where the finger points";
    Key(hx::Key::Return);
    ASSERT_TRUE(session->Settle());
    EXPECT_NE(help.curStepIdx, step) << "Enter did what the finger asked";
}

}  // namespace
}  // namespace hx::test
