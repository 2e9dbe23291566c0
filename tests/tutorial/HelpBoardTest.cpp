// The tutorial's script: the finger, the taps it takes and those it ignores,
// the hand, the final removal, the end mask and starting over.
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Render.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/HelpBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx::test {
namespace {

// Runs the help board on a script the test supplies: Start lays out blocks and taps, and `side`
// then drives the tutorial board through the fixture's helpers.
class HelpBoardScript : public TutorialBoardTest {
  protected:
    void Start(const std::vector<std::pair<int, int>>& blocks, const std::vector<int>& script) {
        // The two lists run in parallel, position k with value k, so they are cleared and filled
        // together. HelpStart comes after them and the script, as it builds the board from all
        // three.
        help->startBlockPos.clear();
        help->startBlockVal.clear();
        for (auto [cell, value] : blocks) {
            help->startBlockPos.push_back(cell);
            help->startBlockVal.push_back(value);
        }
        help->moveStepPos = script;
        help->HelpStart();
        session->RunSeconds(1.0);  // the starting blocks grow in
        // Sounds of the start are dropped, so Played answers only for what the test itself does.
        session->scene().ClearPlayLog();
        side = TutorialSide();
    }
    // Looks through the log since it was last cleared; a test that repeats a tap has to clear it
    // in between.
    bool Played(const std::string& clip) {
        for (const PlayRecord& r : session->scene().PlayLog()) {
            if (r.clip == clip) return true;
        }
        return false;
    }
    Side side;
};

TEST_F(HelpBoardScript, ATapOffTheScriptGivesOnlyTheTouchFeedback) {
    Start({{7, 1}, {12, 2}}, {7, 27});
    for (int cell : {12, 20}) {  // a block, an empty cell
        SCOPED_TRACE(cell);
        Tap(side, cell);
        EXPECT_EQ(side.Selected(), -1);
        EXPECT_EQ(help->curStepIdx, 0);
        EXPECT_EQ(help->FingerCell(), 7);
        EXPECT_TRUE(Played("gridTouch"));
        EXPECT_FALSE(Played("blockClick") || Played("pathCango") || Played("pathDeny"));
        session->RunSeconds(0.6);  // the touched cell is forgotten
        session->scene().ClearPlayLog();
    }
    // The ignored taps used up nothing: cell 7 is still step 0, and taking it moves the finger to
    // 27.
    Tap(side, 7);
    EXPECT_EQ(side.Selected(), 7);
    EXPECT_EQ(help->FingerCell(), 27);
}

// The script names cell 7 twice, so both taps count: step 0 selects, step 1 lets go, and the
// finger stands on 27 with nothing selected.
TEST_F(HelpBoardScript, TheScriptedBlockTappedWhenSelectedIsLetGoAndTheStepIsSpent) {
    Start({{7, 1}}, {7, 7, 27});
    Tap(side, 7);
    ASSERT_EQ(side.Selected(), 7);
    Tap(side, 7);
    EXPECT_EQ(side.Selected(), -1);
    EXPECT_EQ(help->curStepIdx, 2);
    EXPECT_EQ(help->FingerCell(), 27);
}

TEST_F(HelpBoardScript, AScriptedTapNoPathReachesIsRefusedAndStillSpent) {
    // Cell 0's only neighbours, 1 and 5, are taken: nothing gets there.
    Start({{7, 1}, {1, 2}, {5, 3}}, {7, 0, 12});
    Tap(side, 7);
    // A refused move still uses its step: after the taps on 7 and 0 the index is 2, the block
    // remains on 7 and the finger goes on to 12.
    Tap(side, 0);
    EXPECT_TRUE(Played("pathDeny"));
    EXPECT_EQ(side.Value(7), 1);
    EXPECT_EQ(help->curStepIdx, 2);
    EXPECT_EQ(help->FingerCell(), 12);
}

TEST_F(HelpBoardScript, AfterTheLastTapTheHandShowsAndLaterTapsDoNothing) {
    Start({{7, 1}}, {7, 27});
    Tap(side, 7);
    Tap(side, 27);  // a move that merges nothing: the preview row drops
    // Checked before Settle on purpose: the finger goes with the tap itself and does not wait for
    // the move to end.
    EXPECT_EQ(help->FingerCell(), -1) << "at once, while the move still runs";
    EXPECT_TRUE(help->HandShown());
    Settle(side);
    EXPECT_TRUE(help->canClick) << "the move ran to its end";
    EXPECT_EQ(side.Value(27), 1);
    // The earlier tap on cell 7 may have left its click in the log, which would spoil the check
    // below.
    session->scene().ClearPlayLog();
    Tap(side, 27);
    EXPECT_EQ(side.Selected(), -1);
    EXPECT_FALSE(Played("blockClick"));
}

TEST_F(HelpBoardScript, TheRemovalTakesCellsTwoThreeAndThirtyEightAndScoresNothing) {
    Start({{2, 1}, {3, 2}, {7, 3}}, {});  // 38 empty: passed over
    ASSERT_TRUE(help->HandShown()) << "an empty script goes straight to the removal";
    const int score = board().score;
    help->BtnRandomPress();
    // Read without a frame in between: the cells are empty as soon as the button's handler
    // returns. Cell 7 is not among those taken and keeps its block.
    EXPECT_EQ(side.Value(2), 0);
    EXPECT_EQ(side.Value(3), 0);
    EXPECT_EQ(side.Value(7), 3);
    EXPECT_EQ(board().score, score);
    EXPECT_FALSE(help->HandShown());
    // The mask is looked for only after one more frame.
    session->Step();
    EXPECT_TRUE(help->MaskShown());
}

TEST_F(HelpBoardScript, TheMaskDarkensAndThePlayControlGrowsLinearlyWhileInputIsRefused) {
    GameObject& play = session->scene().CreateObject("Play", help->areaMask);
    // The full size the control has to grow to; it is set before the mask is shown, and 1.2 is
    // expected back at the end.
    play.localScale = {1.2f, 1.2f, 1.0f};
    help->btnToPlay = &play;
    Start({{7, 1}}, {7, 27});
    help->showMaskPanel();
    session->Step();
    auto* sr = help->areaMask->GetComponent<SpriteRenderer>();
    EXPECT_TRUE(help->MaskShown());
    EXPECT_NEAR(sr->color.a, 0.0f, 1e-6);
    Tap(side, 7);
    EXPECT_EQ(side.Selected(), -1) << "refused from the first frame";
    session->RunSeconds(0.5 - 3 * Session::kFrame);
    // Half way through, both have half their final value: 0.4 of 0.8 and 0.6 of 1.2. The
    // tolerances leave room for a frame more or less.
    EXPECT_NEAR(sr->color.a, 0.4f, 0.02f);
    EXPECT_NEAR(play.localScale.x, 0.6f, 0.03f);
    // Dividing by the final values removes the timing, so this may be much stricter than the two
    // checks above.
    EXPECT_NEAR(sr->color.a / 0.8f, play.localScale.x / 1.2f, 1e-4) << "both on one straight line";
    // Runs past the end of the fade, where both must rest at their final values and not overshoot.
    session->RunSeconds(0.6);
    EXPECT_FLOAT_EQ(sr->color.a, 0.8f);
    EXPECT_FLOAT_EQ(play.localScale.x, 1.2f);
}

TEST_F(HelpBoardScript, StartingAgainBringsBackTheStartingBlocksTheFirstStepAndNoMask) {
    Start({{7, 1}, {12, 2}}, {7, 27});
    Tap(side, 7);
    Tap(side, 27);
    Settle(side);
    help->showMaskPanel();
    // Stops partway through the fade, so that HelpStart has a running one to deal with.
    session->RunSeconds(0.3);
    help->HelpStart();
    session->Step();
    EXPECT_FALSE(help->MaskShown());
    EXPECT_FALSE(help->HandShown());
    EXPECT_EQ(help->curStepIdx, 0);
    EXPECT_EQ(help->FingerCell(), 7);
    EXPECT_EQ(side.Selected(), -1);
    int blocks = 0;
    // Counts all 40 cells: exactly two blocks means that neither the moved block on 27 nor any
    // dropped one survived.
    for (int k = 0; k < 40; ++k) blocks += side.Value(k) != 0 ? 1 : 0;
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(side.Value(7), 1);
    EXPECT_EQ(side.Value(12), 2);
    // Longer than a whole fade, so one that was still alive would have brought the mask back by
    // now.
    session->RunSeconds(1.5);
    EXPECT_FALSE(help->MaskShown()) << "the fade that was running is gone";
}

}  // namespace
}  // namespace hx::test
