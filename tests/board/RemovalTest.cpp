// The removal button: its stock and refills on the device's clock, the
// countdown and the mask, and the three random removals of low blocks.
#include "persist/SaveData.h"
#include "rules/Random.h"
#include "runtime/Render.h"
#include "scene/ScreenRects.h"
#include "skills/BtnRandDel.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"

namespace hx::test {
namespace {

// Counts the occupied cells; 0 stands for an empty one.
int Count(const std::vector<int>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](int x) { return x != 0; }));
}

// ---- the choices, without a scene --------------------------------------------------

TEST(RemovalChoice, ThePoolHoldsTheLowBlocksInBoardOrder) {
    // Values 1 to 4 are low: here 4, 1, 2 and 3 in cells 1, 3, 6 and 7. The 5, 30 and 6 are
    // counted as others, and the zeros count as neither.
    const RemovalPool p = FindRemovalPool({0, 4, 5, 1, 0, 30, 2, 3, 6, 0});
    EXPECT_EQ(p.cells, (std::vector<int>{1, 3, 6, 7}));
    EXPECT_EQ(p.others, 3);
    const RemovalPool none = FindRemovalPool({0, 0, 0});
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.others, 0);
}

// The three entry points side by side, on the boards where they part ways.
TEST(RemovalChoice, EachEntryPointRefusesRemovesOrRenewsByItsOwnRules) {
    using A = RemovalPlan::Action;
    using K = RemovalKind;
    // One call of PlanRemoval and its expected answer. `pool` and `others` are numbers of blocks,
    // not cells, and `removed` matters only where the action is Remove.
    struct Case {
        const char* what;
        K kind;
        int pool, others, count;
        bool canClick, canSub;
        A action;
        int removed;
    };
    // The rows pin the order of the rules. The button checks the gate first, then a board with at
    // most five low blocks and nothing else (new game), then an empty pool or a count below 1
    // (refusal). Gems also need a use in stock and never refuse aloud. Direct ignores both flags;
    // with 4 or 5 low blocks and nothing else it takes three whatever smaller count was asked, so
    // 5 low with count 1 gives 3, while 5 low with count 6 gives a new game.
    const Case cases[] = {
        {"button: busy board", K::Button, 8, 2, 3, false, true, A::Nothing, 0},
        {"button: no low block", K::Button, 0, 6, 3, true, true, A::Refuse, 0},
        {"button: 3 low, nothing else", K::Button, 3, 0, 3, true, true, A::NewGame, 0},
        {"button: 5 low, nothing else", K::Button, 5, 0, 3, true, true, A::NewGame, 0},
        {"button: 6 low, nothing else", K::Button, 6, 0, 4, true, true, A::Remove, 4},
        {"button: 4 low and a 6, count 5", K::Button, 4, 1, 5, true, true, A::Remove, 5},
        {"button: count below 1", K::Button, 8, 2, 0, true, true, A::Refuse, 0},
        {"button: new game before count", K::Button, 2, 0, 0, true, true, A::NewGame, 0},
        {"button: no block at all", K::Button, 0, 0, 3, true, true, A::NewGame, 0},
        {"button: no block, busy board", K::Button, 0, 0, 3, false, true, A::Nothing, 0},
        {"gems: busy board", K::Gems, 8, 2, 0, false, true, A::Nothing, 0},
        {"gems: no use in stock", K::Gems, 8, 2, 0, true, false, A::Nothing, 0},
        {"gems: no low block", K::Gems, 0, 6, 0, true, true, A::Nothing, 0},
        {"gems: 5 low, nothing else", K::Gems, 5, 0, 0, true, true, A::NewGame, 0},
        {"gems: removes", K::Gems, 7, 1, 0, true, true, A::Remove, 0},
        {"gems: no block at all", K::Gems, 0, 0, 0, true, true, A::NewGame, 0},
        {"gems: no block, no use", K::Gems, 0, 0, 0, true, false, A::Nothing, 0},
        {"direct: ignores the gate", K::Direct, 8, 2, 3, false, false, A::Remove, 3},
        {"direct: no low block", K::Direct, 0, 6, 3, true, true, A::Nothing, 0},
        {"direct: fewer low than count", K::Direct, 3, 0, 4, true, true, A::NewGame, 0},
        {"direct: 4 low, count 4", K::Direct, 4, 0, 4, true, true, A::Remove, 3},
        {"direct: 5 low, count 1", K::Direct, 5, 0, 1, true, true, A::Remove, 3},
        {"direct: 4 low, count 0", K::Direct, 4, 0, 0, true, true, A::Remove, 3},
        {"direct: 5 low, count 6", K::Direct, 5, 0, 6, true, true, A::NewGame, 0},
        {"direct: 3 low, count 2", K::Direct, 3, 0, 2, true, true, A::Remove, 2},
        {"direct: 4 low and others", K::Direct, 4, 1, 5, true, true, A::Remove, 5},
        {"direct: count below 1", K::Direct, 8, 2, 0, true, true, A::Nothing, 0},
        {"direct: no block at all", K::Direct, 0, 0, 0, false, false, A::NewGame, 0},
    };
    for (const Case& c : cases) {
        RemovalPool pool;
        // The cell numbers are arbitrary but distinct; the expected plans depend on how many there
        // are.
        for (int k = 0; k < c.pool; ++k) pool.cells.push_back(k * 2);
        pool.others = c.others;
        const RemovalPlan plan = PlanRemoval(c.kind, pool, c.count, c.canClick, c.canSub);
        EXPECT_EQ(plan.action, c.action) << c.what;
        // For the other actions the plan's count is left unchecked, as nothing is removed.
        if (c.action == A::Remove) {
            EXPECT_EQ(plan.count, c.removed) << c.what;
        }
    }
}

// Seconds are cut, not rounded, negative waits read as zero, and whole days drop out. For example
// 90061.9 seconds is 25:01:01, shown as 01:01:01, and 1e6 seconds leaves 49600 after eleven days,
// shown as 13:46:40.
TEST(RemovalChoice, TheCountdownShowsWholeSecondsWithinADay) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (Case c :
         {Case{299.7, "00:04:59"}, Case{299.4, "00:04:59"}, Case{300.0, "00:05:00"},
          Case{0.99, "00:00:00"}, Case{0.0, "00:00:00"}, Case{-5.0, "00:00:00"},
          Case{3600.0 * 25 + 61.9, "01:01:01"}, Case{86399.5, "23:59:59"}, Case{1e6, "13:46:40"}}) {
        EXPECT_EQ(RefillCountdown(c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(RefillCountdown(1e300).size(), 8u) << "a wild date still reads as a time of day";
}

// The fill is the share of the period already waited, held between 0 and 1: with 299.4 of 300
// seconds left it is 1 - 0.998 = 0.002.
TEST(RemovalChoice, TheMaskFillsOverTheLastPeriodBeforeTheRefill) {
    EXPECT_NEAR(RefillFill(299.4, 300.0), 0.002f, 1e-4);
    EXPECT_FLOAT_EQ(RefillFill(300.0, 300.0), 0.0f);
    EXPECT_FLOAT_EQ(RefillFill(150.0, 300.0), 0.5f);
    EXPECT_FLOAT_EQ(RefillFill(0.0, 300.0), 1.0f);
    EXPECT_FLOAT_EQ(RefillFill(900.0, 300.0), 0.0f) << "a clock set back never fills below empty";
    EXPECT_FLOAT_EQ(RefillFill(-4.0, 300.0), 1.0f);
    EXPECT_FLOAT_EQ(RefillFill(10.0, 0.0), 1.0f) << "no period: nothing to wait for";
}

// ---- the button in the game ----------------------------------------------------------

// A game whose device clock follows game time, as the scenario runner plays.
class Removal : public GameTest {
  protected:
    // The old session has to go before its saves do, because closing a session writes the save
    // file again.
    void StartTimed() {
        session.reset();
        RemoveSaves();
        Open();
    }
    // A new start of the game on the save folder as it is.
    void Open() {
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        // A fixed seed makes the draws of each test repeatable.
        o.seed = 11;
        // Ties LocalClock to the frames, so RunSeconds(150.0) also brings a refill 150 seconds
        // nearer without any real waiting.
        o.clockFollowsGame = true;
        o.recordPlays = true;  // the tests read what played
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
    }
    // An empty board with input open and one use in stock.
    void StartEmptyTimed() {
        // The first deal is settled before the board is cleared, and the time run afterwards lets
        // the game come to rest on the empty board.
        StartTimed();
        session->ClearBoard();
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Settle());
        // Sounds of the start are forgotten here, so Played counts what the test itself causes.
        session->scene().ClearPlayLog();
    }
    BtnRandDel& del() { return *skills().btnRandDel; }
    // Gives the first object of the named control, or null for an unknown name. Pressable uses the
    // result directly, so the scene must register a control called "remove".
    GameObject* Control(const std::string& name) {
        for (const NamedControl& c : session->refs().controls) {
            if (c.name == name) return c.objects.front();
        }
        return nullptr;
    }
    bool Pressable() { return hx::Pressable(session->scene(), *Control("remove")); }
    // Reads the file on disk, not the running game, so it shows what has really been saved. The -1
    // for a missing file cannot be mistaken for a saved stock of 0.
    std::int32_t SavedInt(const std::string& key) {
        auto s = SaveData::Load(dir.File("HexriseSave.uml"));
        std::int32_t v = -1;
        if (s) s->TryGetValue(key, v);
        return v;
    }
    // Leaves the stock empty with the refill `secondsLeft` away.
    void Spend(double secondsLeft) {
        // Stock and refill moment are set before UpdateBtn, which starts the checks from them; the
        // step then gives the button a frame to show the wait.
        del().delCounts = 0;
        del().dtAdsTime = LocalClock::Now().AddSeconds(secondsLeft);
        del().UpdateBtn();
        session->Step();
    }
};

TEST_F(Removal, ANewGameStartsWithOneUseReadyAndTheChecksStopped) {
    StartTimed();
    EXPECT_EQ(del().delCounts, 1)
        << "the stock of 2 is lowered to the limit of 1 at the first check";
    EXPECT_GE(del().nRandRemoveCount, 3);
    EXPECT_LE(del().nRandRemoveCount, 5);
    EXPECT_EQ(del().btnText->text, "Remove " + std::to_string(del().nRandRemoveCount));
    EXPECT_EQ(del().curCount->text, "1");
    EXPECT_FLOAT_EQ(del().comMask->fillAmount, 0.0f);
    EXPECT_FALSE(del().Checking());
    EXPECT_TRUE(Pressable());
    EXPECT_EQ(SavedInt("delCounts"), 1);
    // Matches the three fields as one piece of text, so their names, their order and the label are
    // all pinned for readers of the dump.
    EXPECT_NE(session->Dump().find(
                  "\"delCounts\":1,\"randRemoveCnt\":" + std::to_string(del().nRandRemoveCount) +
                  ",\"removeText\":\"Remove " + std::to_string(del().nRandRemoveCount) + "\""),
              std::string::npos);
}

TEST_F(Removal, APressTakesTheLowBlocksLeavesTheHighOneAndSpendsTheUse) {
    StartEmptyTimed();
    // Four low blocks and one 6. The 6 matters: without it, four low blocks alone would bring a
    // new game instead of a removal.
    Place({{3, 1}, {9, 2}, {20, 3}, {31, 4}, {14, 6}});
    // One more than there are low blocks, so the press takes all four and stops there.
    del().nRandRemoveCount = 5;
    session->SetScore(1000);
    const int before = board().score;
    ASSERT_TRUE(session->Press("remove"));
    std::vector<int> want(40, 0);
    want[14] = 6;
    EXPECT_EQ(values(), want);
    // The blocks 1, 2, 3 and 4 add 10, 20, 40 and 40, which makes 110 on top of the 1000 set
    // above.
    EXPECT_EQ(board().score, before + 10 + 20 + 40 + 40)
        << "each removed block scores as a merged one";
    EXPECT_EQ(del().delCounts, 0);
    EXPECT_GE(del().nRandRemoveCount, 3) << "the next size is drawn";
    EXPECT_LE(del().nRandRemoveCount, 5);
    EXPECT_EQ(Played("blockGo"), 1);
    EXPECT_EQ(Played("pathDeny"), 0);
    EXPECT_EQ(SavedInt("delCounts"), 0) << "saved at once";
    EXPECT_EQ(SavedInt("BlksData_3"), 0);
    EXPECT_TRUE(del().Checking()) << "the wait for the next use runs";
    EXPECT_EQ(del().btnText->text, "00:05:00") << "the first check comes in the frame of the press";
    EXPECT_EQ(del().curCount->text, "0");
}

TEST_F(Removal, APressTakesOnlyAsManyAsItsSizeFromRandomCells) {
    StartEmptyTimed();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {20, 3}, {22, 4}, {30, 12}});
    del().nRandRemoveCount = 3;
    session->Press("remove");
    const std::vector<int> v = values();
    // Nine blocks less three. Which low cells went is left open, but the 12 must stay.
    EXPECT_EQ(Count(v), 6);
    EXPECT_EQ(v[30], 12);
}

// Which flight sound plays is the effects' choice: the game's source gives
// the removal its picks and the next size, and nothing else.
TEST_F(Removal, TheFlightSoundsTakeNothingFromTheGamesDraws) {
    StartEmptyTimed();
    Place({{3, 1}, {9, 2}, {20, 3}, {14, 6}});
    del().nRandRemoveCount = 3;
    // Copies of both random sources are taken before the press. Replaying the expected draws on
    // one copy shows whether the game's source moved by exactly that many.
    Random expected = session->scene().Rand();
    const Random effects = session->scene().EffectsRandom();
    ASSERT_TRUE(session->Press("remove"));
    ASSERT_EQ(Count(values()), 1);
    // Three picks from a shrinking pool of 3, 2 and 1 low blocks, then the next size; the upper
    // bound is exclusive, so Range(3, 6) gives 3 to 5.
    expected.Range(0, 3);
    expected.Range(0, 2);
    expected.Range(0, 1);
    expected.Range(3, 6);
    EXPECT_EQ(session->scene().Rand().Next(), expected.Next())
        << "a sound took a draw from the game's source";
    // Next is called on copies, so the comparison does not advance the scene's own source.
    Random effectsNow = session->scene().EffectsRandom();
    Random effectsBefore = effects;
    EXPECT_NE(effectsNow.Next(), effectsBefore.Next()) << "the sound was picked by the effects";
    EXPECT_EQ(Played("blockGo0") + Played("blockGo1") + Played("blockGo2"), 1);
}

TEST_F(Removal, ABareBoardOfLowBlocksStartsANewGameInstead) {
    StartEmptyTimed();
    // Three low blocks and no other fall under the new game rule, so nothing is removed and no use
    // is spent on them.
    Place({{5, 1}, {17, 1}, {28, 2}});
    session->SetScore(700);
    session->Press("remove");
    EXPECT_EQ(board().score, 0) << "a new game";
    EXPECT_FALSE(board().canClick) << "the deal is under way";
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(Count(values()), board().startBlockNum);
    EXPECT_EQ(del().delCounts, 1) << "the new game's stock, not a spent use";
    EXPECT_EQ(Played("pathDeny"), 0);
}

// However the board came to hold no block (a removal that took the last
// ones, a game saved that way), the way out is a new game.
TEST_F(Removal, ARemovalLeavingTheBoardEmptyOrFindingItSoDealsANewGame) {
    // One way to reach an empty board. A null `remove` means the button is pressed; otherwise the
    // function is called on the board directly with `size`.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> blocks;
        int size;
        void (*remove)(Board&, int size);
    };
    const Case cases[] = {
        {"the button on an empty board", {}, 3, nullptr},
        {"the button taking all seven",
         {{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {20, 3}},
         7,
         nullptr},
        {"the direct removal taking all three",
         {{5, 1}, {17, 1}, {28, 2}},
         3,
         [](Board& b, int n) { b.RandRemoveDirect(n); }},
        {"the direct removal on an empty board",
         {},
         3,
         [](Board& b, int n) { b.RandRemoveDirect(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEmptyTimed();
        for (auto [at, v] : c.blocks) ASSERT_TRUE(session->Place(at, v));
        session->SetScore(700);
        // Set after the start, which draws a size of its own. Seven low blocks are more than five,
        // so that case really removes them all, and the new game follows from the emptied board.
        del().nRandRemoveCount = c.size;
        if (c.remove != nullptr) {
            c.remove(board(), c.size);
        } else {
            ASSERT_TRUE(session->Press("remove"));
        }
        EXPECT_EQ(Played("pathDeny"), 0) << "not refused";
        EXPECT_EQ(board().score, 0) << "a new game";
        ASSERT_TRUE(session->Settle());
        EXPECT_EQ(Count(values()), board().startBlockNum);
        EXPECT_TRUE(board().canClick);
    }
}

TEST_F(Removal, WithoutALowBlockThePressIsRefusedAndTheStockKept) {
    StartEmptyTimed();
    // Values from 5 up are not low, so the pool is empty while the board is not.
    Place({{5, 5}, {17, 9}, {28, 6}});
    session->Press("remove");
    EXPECT_EQ(Count(values()), 3);
    EXPECT_EQ(Played("pathDeny"), 1);
    EXPECT_EQ(del().delCounts, 1);
    // A size below 1 is refused the same way.
    Place({{1, 2}, {2, 3}, {3, 4}});
    // Low blocks are on the board now, so the size is the one reason left to refuse. Three high
    // and three low blocks make the six still expected.
    del().nRandRemoveCount = 0;
    session->Press("remove");
    EXPECT_EQ(Count(values()), 6);
    EXPECT_EQ(Played("pathDeny"), 2);
    EXPECT_EQ(del().delCounts, 1);
}

TEST_F(Removal, APressWithAnEmptyStockOrOnABusyBoardDoesNothing) {
    StartEmptyTimed();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {30, 12}});
    Spend(120.0);
    EXPECT_TRUE(Pressable()) << "the button still answers";
    session->Press("remove");
    EXPECT_EQ(Count(values()), 7);
    EXPECT_EQ(del().delCounts, 0);
    // An empty log shows that the press is dropped silently, unlike a refusal, which plays
    // "pathDeny".
    EXPECT_TRUE(session->scene().PlayLog().empty());

    del().delCounts = 1;
    board().canClick = false;
    // Called on the board itself, with a use back in stock, so the closed gate alone must stop it.
    board().RandBtnRemoveDirect(3);
    EXPECT_EQ(Count(values()), 7);
    EXPECT_EQ(del().delCounts, 1);
    EXPECT_TRUE(session->scene().PlayLog().empty());
}

TEST_F(Removal, NoTapsWhileThePanelIsOut) {
    StartEmptyTimed();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {30, 12}});
    board().OnGamePause();
    session->Step();
    EXPECT_FALSE(Pressable()) << "paused, under the dim";
    // Checks again well after the pause began, not just in its first frame.
    session->RunSeconds(1.5);
    EXPECT_FALSE(Pressable());
    // A tap on the button under the dim reaches nothing of it.
    session->TapWorld(board().btnDelShow->Position());
    EXPECT_EQ(Count(values()), 7);
    board().OnGameResume(false);
    session->Step();
    EXPECT_TRUE(Pressable()) << "it never left";
    session->Press("remove");
    // The size is whatever the start drew, so the test asks only that some blocks went.
    EXPECT_LT(Count(values()), 7);
}

TEST_F(Removal, TheCountdownAndMaskFollowTheWait) {
    StartEmptyTimed();
    del().delCounts = 0;
    del().dtAdsTime = LocalClock::Now().AddSeconds(299.4);
    // Refreshes the label and mask directly, without waiting for a check.
    del().UpdateAdInfo();
    EXPECT_EQ(del().btnText->text, "00:04:59");
    EXPECT_NEAR(del().comMask->fillAmount, 0.002f, 1e-4);
    EXPECT_EQ(del().curCount->text, "0");
    // Starts the checks. After 150 seconds 149.4 are left, which reads 00:02:29 with the mask
    // about half full; the next 150 pass the moment by 0.6 seconds.
    del().UpdateBtn();
    session->RunSeconds(150.0);
    EXPECT_NEAR(del().comMask->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(del().btnText->text.substr(0, 5), "00:02");
    EXPECT_EQ(del().delCounts, 0);
    session->RunSeconds(150.0);
    EXPECT_EQ(del().delCounts, 1) << "the use came back";
    EXPECT_EQ(del().btnText->text, "Remove " + std::to_string(del().nRandRemoveCount));
    EXPECT_FLOAT_EQ(del().comMask->fillAmount, 0.0f);
    EXPECT_FALSE(del().Checking()) << "full stock: the checks stop";
    EXPECT_EQ(SavedInt("delCounts"), 1) << "the refill saves";
}

// The checks come once a second from wherever they started; the one before
// the moment must not leave the button at "00:00:00" for most of a second.
TEST_F(Removal, AUseComesBackInTheFrameItFallsDue) {
    // 300.0 is the full wait that a real press starts. The other two are set by Spend and fall due
    // between whole seconds, where a plain once-a-second check would come late.
    for (double left : {300.0, 10.5, 0.4}) {
        SCOPED_TRACE(left);
        StartEmptyTimed();
        const bool press = left == 300.0;
        if (press) {
            Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {30, 12}});
            ASSERT_TRUE(session->Press("remove"));
        } else {
            Spend(left);
        }
        ASSERT_EQ(del().delCounts, 0);
        // Kept now, because the refill may move dtAdsTime on to a later moment.
        const DateTime due = del().dtAdsTime;
        int frames = 0;
        int zeroFrames = 0;
        while (LocalClock::Now().SecondsSince(due) < 0.0) {
            // Bounds the loop at 310 seconds of 60 frames, a little over the longest wait, so a
            // stuck clock fails the test instead of hanging it.
            ASSERT_LT(++frames, 60 * 310);
            ASSERT_EQ(del().delCounts, 0) << "early, " << due.SecondsSince(LocalClock::Now());
            if (del().btnText->text == "00:00:00") ++zeroFrames;
            session->Step();
        }
        int late = 0;
        // Counts the frames from the due moment until the use arrives, giving up after 120.
        while (del().delCounts == 0 && late < 120) {
            session->Step();
            ++late;
        }
        EXPECT_LE(late, 1) << "frames after the moment";
        EXPECT_EQ(del().delCounts, 1);
        EXPECT_EQ(del().curCount->text, "1");
        EXPECT_EQ(del().btnText->text, "Remove " + std::to_string(del().nRandRemoveCount));
        // Checked for the full wait alone: with 0.4 seconds left the label rightly reads 00:00:00
        // from the start, and with 10.5 the last half second may do so too.
        if (press) {
            EXPECT_LE(zeroFrames, 2) << "from 00:00:01 straight to the use";
        }
    }
}

TEST_F(Removal, TheWaitingButtonChangesOnceASecondNotEveryFrame) {
    StartEmptyTimed();
    Spend(200.0);
    // Moves the sampling away from the first check, so the 180 frames that follow hold three whole
    // seconds.
    session->RunSeconds(0.5);
    const TextRenderer& text = *del().btnText;
    const Image& mask = *del().comMask;
    std::string lastText = text.text;
    float lastFill = mask.fillAmount;
    int changes = 0;
    for (int frame = 0; frame < 180; ++frame) {
        session->Step();
        // A text and a mask that change in the same frame count as one change.
        if (text.text != lastText || mask.fillAmount != lastFill) ++changes;
        lastText = text.text;
        lastFill = mask.fillAmount;
    }
    EXPECT_EQ(changes, 3) << "three seconds, three checks";
}

TEST_F(Removal, ALongerStockRefillsOneUseAPeriodAndKeepsItsLastText) {
    StartEmptyTimed();
    del().delCountMax = 3;
    del().delSecMax = 10.0f;
    // Init takes the stock, the size and the refill moment. This one is 1000 seconds overdue, a
    // hundred periods of ten seconds, and still brings a single use.
    del().Init(0, 4, LocalClock::Now().AddSeconds(-1000.0));
    session->Step();
    EXPECT_EQ(del().delCounts, 1) << "however long the wait, one use per check";
    EXPECT_TRUE(del().Checking());
    EXPECT_EQ(del().btnText->text, "Remove 4");
    session->RunSeconds(5.0);
    EXPECT_EQ(del().btnText->text, "Remove 4") << "no countdown while a use is in stock";
    EXPECT_EQ(del().delCounts, 1);
    EXPECT_GT(del().comMask->fillAmount, 0.3f);
    // Makes 11.5 seconds since the first refill, just past one period; the next 11 make 22.5, past
    // the second.
    session->RunSeconds(6.5);
    EXPECT_EQ(del().delCounts, 2);
    session->RunSeconds(11.0);
    EXPECT_EQ(del().delCounts, 3);
    EXPECT_FALSE(del().Checking());
    // A stock above the limit is lowered to it at the next check.
    del().Init(7, 4, LocalClock::Now());
    session->Step();
    EXPECT_EQ(del().delCounts, 3);
}

TEST_F(Removal, ARefillThatFallsDueWhileTheGameIsClosedComesAtTheFirstCheck) {
    StartEmptyTimed();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {30, 12}});
    session->Press("remove");
    ASSERT_EQ(del().delCounts, 0);
    // Closed a while with part of the wait left, then long past it.
    session->Restart();
    EXPECT_EQ(del().delCounts, 0);
    EXPECT_TRUE(del().Checking());
    EXPECT_EQ(del().btnText->text.substr(0, 5), "00:04") << "the wait carried on";
    // An hour is twelve periods of 300 seconds, yet the stock rises to its limit of 1 and no
    // further.
    session->AdvanceClock(3600.0);
    session->Restart();
    EXPECT_EQ(del().delCounts, 1) << "one use, however long it was closed";
    EXPECT_FALSE(del().Checking());
    EXPECT_EQ(SavedInt("delCounts"), 1);
}

TEST_F(Removal, ARefillMomentTooFarAheadIsBroughtToOnePeriod) {
    StartEmptyTimed();
    // The file may be edited only once the session is gone, or its closing save would replace the
    // changed rows.
    session.reset();  // closing saves
    auto s = SaveData::Load(dir.File("HexriseSave.uml"));
    ASSERT_TRUE(s);
    s->Set("delCounts", 0);
    // 400 days ahead, as after the device's clock was set back. The load must cut the wait, or the
    // button would stay empty for all that time.
    s->Set("dtAdsTime", LocalClock::SystemNow().AddSeconds(86400.0 * 400));
    ASSERT_TRUE(s->Save(dir.File("HexriseSave.uml")));
    Open();
    EXPECT_EQ(del().delCounts, 0);
    EXPECT_LE(del().dtAdsTime.SecondsSince(LocalClock::Now()), 300.0);
    // The countdown shows at most the one period (how much of it the start
    // took depends on the start's own animations).
    const std::string shown = del().btnText->text.substr(0, 5);
    // Comparing as text works because the hours and minutes are always two digits each.
    EXPECT_GE(shown, "00:04");
    EXPECT_LE(shown, "00:05");
}

TEST_F(Removal, WithRefillsFromOutsideNoCheckRunsAndOnlyAddDelCountRaisesTheStock) {
    StartEmptyTimed();
    // The mode and limit are set before Init, which decides from them whether to show the label
    // and start the checks.
    del().eWorkMode = BtnRandDel::WorkMode::byADs;
    del().delCountMax = 2;
    del().Init(0, 3, LocalClock::Now().AddSeconds(-50.0));
    EXPECT_FALSE(del().btnText->gameObject().ActiveSelf());
    EXPECT_FALSE(del().Checking());
    // Longer than the usual 300 second period, so a check still running would have added a use.
    session->RunSeconds(400.0);
    EXPECT_EQ(del().delCounts, 0);
    del().AddDelCount();
    del().AddDelCount();
    // The third call finds the stock at its limit of 2 and adds nothing.
    del().AddDelCount();
    EXPECT_EQ(del().delCounts, 2);
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {30, 12}});
    session->Press("remove");
    EXPECT_EQ(del().delCounts, 1);
    EXPECT_FALSE(del().Checking()) << "a spent use starts no wait";
}

TEST_F(Removal, ThePaidRemovalNeedsAUseAndTakesThreeToFive) {
    StartEmptyTimed();
    std::vector<int> sizes;
    for (int round = 0; round < 12; ++round) {
        session->ClearBoard();
        // Fills cells 0, 4, 8 and so on to 36 with the values 1 to 4 in turn: ten low blocks,
        // enough for any size. The 9 in cell 39 keeps the new game rule out.
        for (int k = 0; k < 10; ++k) ASSERT_TRUE(session->Place(k * 4 % 40, 1 + k % 4));
        ASSERT_TRUE(session->Place(39, 9));
        del().delCounts = 1;
        // The 99 does not set the size: each round takes between three and five.
        board().RandRemove(99);
        // Eleven blocks were placed, so eleven less those left is the number taken.
        sizes.push_back(11 - Count(values()));
        EXPECT_EQ(del().delCounts, 0);
        EXPECT_EQ(value(39), 9);
        board().RandRemove(99);  // no use left: nothing
        EXPECT_EQ(11 - Count(values()), sizes.back());
    }
    // Over twelve rounds both ends of the range must turn up, not just stay within it.
    EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()), 3);
    EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), 5);
    EXPECT_EQ(Played("pathDeny"), 0) << "it refuses silently";
}

TEST_F(Removal, TheDirectRemovalSpendsNothingAndIgnoresTheGate) {
    StartEmptyTimed();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}});
    board().canClick = false;
    board().RandRemoveDirect(1);
    EXPECT_EQ(Count(values()), 2) << "five low and nothing else: three go";
    // The board keeps its blocks in the scene and in its own game state; a removal has to change
    // both alike, or later moves would work from different boards.
    EXPECT_EQ(board().State().cells, values()) << "the board's game took the same blocks";
    EXPECT_EQ(del().delCounts, 1);
    board().canClick = true;
    // With a 30 beside the two low blocks left, the asked count holds as it is: both go and the 30
    // stays.
    Place({{20, 30}});
    board().RandRemoveDirect(2);
    EXPECT_EQ(Count(values()), 1);
    EXPECT_EQ(value(20), 30);
    EXPECT_EQ(board().State().cells, values());
    EXPECT_EQ(board().State().score, board().score);
    session->ClearBoard();
    Place({{0, 1}, {2, 2}});
    session->SetScore(500);
    // Two low blocks are fewer than the three asked, and the cleared board holds nothing else.
    board().RandRemoveDirect(3);
    EXPECT_EQ(board().score, 0) << "fewer low blocks than asked and nothing else: a new game";
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(board().State().cells, values()) << "the same deal";
    EXPECT_EQ(Played("pathDeny"), 0);
}

TEST_F(Removal, TheDirectRemovalLeavesAMergeInFlightAlone) {
    StartEmptyTimed();
    // Moving 2 from cell 0 to 12 joins the three 2s around it.
    Place({{0, 2}, {6, 2}, {11, 2}, {13, 2}, {30, 1}, {31, 3}, {32, 4}, {33, 1}, {34, 3}, {35, 4}});
    session->Tap(0);
    session->Tap(12);
    // Steps frame by frame until the turn has begun, so the removal lands in the middle of it; 600
    // frames limit the wait.
    for (int k = 0; k < 600 && !board().TurnInFlight(); ++k) session->Step();
    ASSERT_TRUE(board().TurnInFlight());
    // The low blocks in cells 30 to 35 give the removal something to take, so the board is not
    // short of candidates.
    board().RandRemoveDirect(5);
    ASSERT_TRUE(session->Settle()) << "the turn ends";
    // Cell 12 reaches 4 only if the removal did not disturb the blocks being joined there.
    EXPECT_EQ(value(12), 4) << "the merge went through";
}

}  // namespace
}  // namespace hx::test
