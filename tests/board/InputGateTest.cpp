// The main board's input gate is the game's own: the pause panel, the
// tutorial over the game and a dialog hold it, whichever buttons a screen
// happens to show.
#include "board/Board.h"
#include "tests/board/GameFixture.h"

#include <gtest/gtest.h>

namespace hx::test {
namespace {

class InputGate : public GameTest {
  protected:
    void SetUp() override {
        StartEmpty(5, 8);
        Place({{0, 3}});
    }
};

TEST_F(InputGate, APauseButtonHiddenByAScreenDoesNotCloseTheBoard) {
    board().btnPause->SetActive(false);
    session->Tap(0);
    EXPECT_EQ(board().fromGrid, cell(0)) << "the tap was taken";
    EXPECT_EQ(board().State().cells[0], 3);
    EXPECT_FALSE(board().InputHeld());
}

TEST_F(InputGate, ThePausePanelHoldsInputEvenWithThePauseButtonShown) {
    board().OnGamePause();
    board().btnPause->SetActive(true);
    EXPECT_TRUE(board().InputHeld());
    board().OnGameResume(false);
    session->RunSeconds(1.0);
    board().btnPause->SetActive(false);
    EXPECT_FALSE(board().InputHeld()) << "resumed, whatever shows";
    session->Tap(0);
    EXPECT_EQ(board().fromGrid, cell(0));
}

}  // namespace
}  // namespace hx::test
