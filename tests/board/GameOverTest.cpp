#include "persist/SaveData.h"
#include "scene/ScreenRects.h"
#include "tests/board/GameFixture.h"

namespace hx::test {
namespace {

class GameOver : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    std::string MainFile() const { return dir.File("HexriseSave.uml"); }
    bool SavedBool(const std::string& key) {
        auto s = SaveData::Load(MainFile());
        bool v = false;
        if (s) s->TryGetValue(key, v);
        return v;
    }
    // The turn that fills the board: the block on 15 moves up into 20 and the
    // row's three blocks fill 15, 21 and 22, merging nothing.
    void StartLastTurn() {
        FillNoMerge({20, 21, 22});
        session->SetBuffer({1, 2, 1});
        session->Tap(15);
        session->Tap(20);
    }
    // Whether the finished game's card, or the dim behind it, can be seen or
    // pressed now.
    bool CardShown() {
        const GameObject* dim = nullptr;
        session->scene().VisitObjects([&](const GameObject& o) {
            if (o.name == "GameOverDim") dim = &o;
        });
        EXPECT_NE(dim, nullptr);
        const GameObject& card = *board().btnGameOver;
        const bool out = card.localPosition.x < 8.0f;
        return out || (dim != nullptr && dim->ActiveInHierarchy()) ||
               Pressable(session->scene(), card);
    }
};

TEST_F(GameOver, AFullBoardAfterADropEndsTheGame) {
    // Three free cells; the block on 15 moves up into 20, and the row's three
    // blocks fill 15, 21 and 22: the board is full and nothing merges.
    FillNoMerge({20, 21, 22});
    session->SetBuffer({1, 2, 1});
    const int moved = value(15);
    session->Tap(15);
    session->Tap(20);
    ASSERT_TRUE(session->Settle()) << "the turn that ends the game is over once it stops moving";
    EXPECT_FALSE(board().isGameing);
    EXPECT_FALSE(board().canClick);
    EXPECT_TRUE(board().GetGridsFree().empty());
    EXPECT_EQ(value(20), moved);
    EXPECT_FALSE(SavedBool("isGameing"));
    EXPECT_NEAR(board().btnGameOver->localPosition.x, 3.23f, 1e-3);
    EXPECT_EQ(Played("btnGameOverGirl"), 1);
    EXPECT_FALSE(bufferValues().empty()) << "the row was topped up";
    // A new game slides the button out again.
    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    EXPECT_NEAR(board().btnGameOver->localPosition.x, 8.35f, 1e-3);
    EXPECT_TRUE(board().isGameing);
}

// Whether the game ends under the pause panel or the player pauses on its
// card, the panel alone shows and takes taps; the card comes back on resume.
TEST_F(GameOver, UnderThePausePanelTheCardWaitsAndTheSwitchesStayTheirs) {
    for (bool endUnderPanel : {true, false}) {
        SCOPED_TRACE(endUnderPanel ? "the turn ends under the panel" : "paused on the card");
        StartEmpty(5, 8);
        StartLastTurn();
        if (!endUnderPanel) {
            ASSERT_TRUE(session->Settle());
            session->RunSeconds(2.0);
            ASSERT_TRUE(CardShown());
        }
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(3.0);
        ASSERT_FALSE(board().isGameing) << "the turn played out under the panel";
        const std::vector<int> full = values();
        EXPECT_FALSE(CardShown());
        EXPECT_FALSE(SavedBool("isGameing"));

        // Every switch of the panel does its own work, and only that.
        ASSERT_TRUE(session->Press("music"));
        EXPECT_FALSE(board().isMusicPlay);
        ASSERT_TRUE(session->Press("music"));
        EXPECT_TRUE(board().isMusicPlay);
        ASSERT_TRUE(session->Press("sound"));
        EXPECT_FALSE(board().isSoundPlay);
        ASSERT_TRUE(session->Press("again"));  // where the card would be
        session->RunSeconds(1.0);
        EXPECT_FALSE(board().isGameing) << "no new game under the panel";
        EXPECT_EQ(values(), full);
        EXPECT_FALSE(CardShown());
        EXPECT_TRUE(board().btnResume->ActiveSelf()) << "still paused";

        ASSERT_TRUE(session->Press("resume"));
        session->RunSeconds(3.0);
        EXPECT_NEAR(board().btnGameOver->localPosition.x, 3.23f, 1e-3) << "the card slid in";
        EXPECT_TRUE(CardShown());
        ASSERT_TRUE(session->Press("again"));
        EXPECT_TRUE(board().isGameing);
        EXPECT_EQ(board().score, 0);
    }
}

// The two ways the scene can end a game by hand end it as a full board does:
// records kept, the game saved as over, the card slid in.
TEST_F(GameOver, EndingTheGameByHandEndsItAsAFullBoardDoes) {
    for (void (Board::*end)() : {&Board::DoGameOver, &Board::GameOverByTest}) {
        SCOPED_TRACE(end == &Board::DoGameOver ? "DoGameOver" : "GameOverByTest");
        StartEmpty(5, 8);
        ASSERT_TRUE(board().isGameing);
        Place({{3, 9}, {8, 2}});
        session->SetScore(board().bestScore + 120);
        (board().*end)();
        EXPECT_FALSE(board().isGameing);
        EXPECT_FALSE(SavedBool("isGameing"));
        EXPECT_EQ(board().bestScore, board().score);
        EXPECT_EQ(board().bestBlockValue, 9);
        EXPECT_EQ(value(3), 9) << "the board stays as it was";
        session->RunSeconds(4.0);
        EXPECT_NEAR(board().btnGameOver->localPosition.x, 3.23f, 1e-3);
        EXPECT_EQ(Played("btnGameOverGirl"), 1);
    }
}

TEST_F(GameOver, ADropThatFillsTheBoardButMergesDoesNotEndIt) {
    // The last free cells sit among three 2s, so the dropped 2s merge.
    FillNoMerge({0, 1, 2, 3, 4, 5});
    Place({{0, 2}, {1, 2}, {2, 2}});
    session->SetBuffer({2, 2, 2});
    Place({{4, 9}});
    session->Tap(4);
    session->Tap(3);  // a neighbour; merges nothing (3's neighbours hold 2 and filler)
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().isGameing);
    EXPECT_GT(board().score, 0);
}

TEST_F(GameOver, RecordsRiseOnlyWhenBeatenAndTakeTheFirstHighestColour) {
    board().bestScore = 100;
    board().bestBlockValue = 6;
    std::filesystem::remove(MainFile());
    board().score = 100;
    Place({{9, 6}});
    board().UpdateBestScore();
    EXPECT_FALSE(board().isNewBestScore);
    EXPECT_FALSE(std::filesystem::exists(MainFile())) << "equal records write nothing";

    session->SetMode(static_cast<int>(GameMode::OnlyNumber));
    Place({{4, 8}, {2, 8}});
    board().score = 150;
    board().UpdateBestScore();
    EXPECT_EQ(board().bestScore, 150);
    EXPECT_EQ(board().bestBlockValue, 8);
    EXPECT_TRUE(board().isNewBestScore);
    EXPECT_EQ(board().bestScoreBlk->color, Color::From(cell(2)->block->blockColor));
    EXPECT_EQ(board().bestScoreText->text, "150");
    EXPECT_EQ(board().bestScoreBlkVal->sprite, board().numSprites[8]);
    // The next start shows the colour of the value whatever the mode.
    board().RefreshBestScore();
    EXPECT_EQ(board().bestScoreBlk->color,
              Color::From(board().blockColors[8 % board().blockColors.size()]));
    session->ClearBoard();
    board().UpdateBestScore();  // an empty board leaves the best block alone
    EXPECT_EQ(board().bestBlockValue, 8);
    EXPECT_TRUE(board().isNewBestScore);
}

TEST_F(GameOver, WritingTheRecordsKeepsTheRestOfTheFile) {
    ASSERT_TRUE(session->Settle());
    board().SaveGameData();
    auto before = SaveData::Load(MainFile());
    ASSERT_TRUE(before);
    board().score = 123456;
    board().UpdateBestScore();
    auto after = SaveData::Load(MainFile());
    ASSERT_TRUE(after);
    std::int32_t best = 0;
    after->TryGetValue("bestScore", best);
    EXPECT_EQ(best, 123456);
    EXPECT_EQ(after->Rows().size(), before->Rows().size());
    std::int32_t score = -1;
    after->TryGetValue("score", score);
    EXPECT_EQ(score, 0) << "the running score is written by the next save, not here";
}

TEST_F(GameOver, AnExchangeOnANearlyFullBoardCanEndTheGame) {
    FillNoMerge({0, 1, 2, 3, 4, 10});
    Place({{0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 1}});  // 0 and 1 differ: they can swap
    session->SetBuffer({9, 9, 9});
    session->SetScore(200000);
    session->Tap(0);
    session->Tap(1);
    EXPECT_EQ(value(0), 3);
    EXPECT_EQ(value(1), 1);
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(board().isGameing);
    EXPECT_EQ(board().score, 200000);
}

}  // namespace
}  // namespace hx::test
