// The skills say what they are: a one-line tip the first time each comes into
// play, remembered across starts in a file of its own, and again on a long
// press (or a tap on a skill with nothing else to do), never in the way of a
// tap and never while the game is held.
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "scene/SkillTips.h"
#include "skills/BtnRandDel.h"
#include "tests/board/GameFixture.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hx::test {
namespace {

using Tip = SkillTips::Tip;

class Tips : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    SkillTips& tips() { return *session->refs().layout->parts.tips; }
    const ScreenParts& parts() { return session->refs().layout->parts; }
    std::string TipsFile() { return dir.File(SkillTips::kFileName); }
    // The tip's card as drawn now, none while it is hidden.
    std::optional<ScreenRect> Card() { return RectOnScreen(session->scene(), *tips().card); }
    std::optional<ScreenRect> RectOf(const GameObject* o) {
        return RectOnScreen(session->scene(), *o);
    }
    Vec3 Middle(const GameObject* o) {
        const ScreenRect r = RectOf(o).value();
        const float h = session->scene().ScreenSize().y;
        return session->scene().MainCamera()->ScreenToWorld(
            {r.x + r.w * 0.5f, h - r.y - r.h * 0.5f});
    }
    // Holds the pointer down over `o` for `seconds`, then lets go.
    void Hold(const GameObject* o, double seconds) {
        session->TapWorldPress(Middle(o));
        session->RunSeconds(seconds);
        session->TapWorldRelease();
        session->Step();
    }
    // Small blocks for the removal to take, on the free cells of the first
    // rows, none four alike side by side.
    void SmallBlocks() {
        for (int k = 0; k < 10; ++k) {
            if (value(k) == 0) {
                ASSERT_TRUE(session->Place(k, 1 + k % 3));
            }
        }
    }
    // Plays until a tip shows (at most `seconds`).
    std::optional<Tip> Await(double seconds = 1.0) {
        for (int f = 0; f < static_cast<int>(seconds * 60) && !tips().Showing(); ++f)
            session->Step();
        return tips().Showing();
    }
    void ExpectShownBeside(Tip tip, const GameObject* skill) {
        ASSERT_EQ(tips().Showing(), tip);
        EXPECT_FALSE(tips().text->text.empty());
        const auto card = Card();
        ASSERT_TRUE(card.has_value());
        const Vec2 view = session->scene().ScreenSize();
        EXPECT_TRUE(card->Inside(view.x, view.y)) << "the tip is cut off";
        EXPECT_FALSE(card->Overlaps(RectOf(skill).value())) << "the tip covers its skill";
        for (const GameObject* o : {parts().score, parts().bestScore, parts().bestCaption}) {
            if (const auto r = RectOf(o)) {
                EXPECT_FALSE(card->Overlaps(*r)) << o->name;
            }
        }
    }
};

// Each skill's first time in play shows its tip once, wholly on screen beside
// the skill; the tip goes by itself after a few seconds.
TEST_F(Tips, EachSkillsFirstTimeInPlayShowsItsTipOnce) {
    struct Case {
        Tip tip;
        std::function<void()> play;
        std::function<const GameObject*()> skill;
    };
    const Case cases[] = {
        {Tip::Energy, [this] { session->AddEnergy(1); }, [this] { return parts().energy; }},
        {Tip::Poles, [this] { session->SetPoles(800); }, [this] { return parts().poles; }},
        {Tip::Badge, [this] { session->SetScore(10000); }, [this] { return parts().badge; }},
        {Tip::Removal,
         [this] {
             SmallBlocks();
             ASSERT_TRUE(session->Press("remove"));
         },
         [this] { return parts().removal; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tip));
        StartEmpty(5, 8);
        EXPECT_FALSE(std::filesystem::exists(TipsFile())) << "nothing has shown yet";
        session->RunSeconds(1.0);
        EXPECT_FALSE(tips().Showing()) << "no tip before its skill comes into play";
        c.play();
        ASSERT_EQ(Await(), c.tip);
        ExpectShownBeside(c.tip, c.skill());
        EXPECT_TRUE(tips().Seen(c.tip));
        EXPECT_TRUE(std::filesystem::exists(TipsFile())) << "remembered at once";
        session->RunSeconds(6.0);
        EXPECT_FALSE(tips().Showing()) << "gone after a few seconds";
        EXPECT_FALSE(Card().has_value());
        // Only the first time.
        c.play();
        EXPECT_NE(Await(), c.tip);
    }
}

TEST_F(Tips, AShownTipStaysShownAcrossStartsAndALostFileShowsItAgain) {
    session->AddEnergy(1);
    ASSERT_EQ(Await(), Tip::Energy);
    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(tips().Seen(Tip::Energy));
    EXPECT_FALSE(tips().Seen(Tip::Poles));
    session->AddEnergy(1);
    EXPECT_FALSE(Await()) << "shown on an earlier start";

    std::filesystem::remove(TipsFile());
    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(tips().Seen(Tip::Energy));
    session->AddEnergy(1);
    EXPECT_EQ(Await(), Tip::Energy);
}

// A finger held on a skill shows its tip, and the skill does not take that
// press: the removal keeps its use. A short tap on the removal still uses it;
// on the gauge, which has nothing else to do, a tap shows its tip too.
TEST_F(Tips, AFingerHeldOnASkillShowsItsTipAndTheSkillLeavesThatPress) {
    SmallBlocks();
    BtnRandDel& del = *skills().btnRandDel;
    const int uses = del.delCounts;
    ASSERT_GT(uses, 0);
    Hold(parts().removal, 0.7);
    EXPECT_EQ(tips().Showing(), Tip::Removal);
    ExpectShownBeside(Tip::Removal, parts().removal);
    EXPECT_EQ(del.delCounts, uses) << "the held press spends no use";

    Hold(parts().removal, 0.2);
    EXPECT_EQ(del.delCounts, uses - 1) << "a tap uses it";

    for (auto [tip, skill] :
         {std::pair{Tip::Energy, parts().energy}, std::pair{Tip::Badge, parts().badge},
          std::pair{Tip::Poles, parts().poles}}) {
        SCOPED_TRACE(static_cast<int>(tip));
        session->RunSeconds(6.0);
        ASSERT_FALSE(tips().Showing());
        Hold(skill, 0.7);
        ExpectShownBeside(tip, skill);
        session->RunSeconds(6.0);
        Hold(skill, 0.05);
        EXPECT_EQ(tips().Showing(), tip) << "a tap shows it as well";
    }
}

// A tip takes no taps: the tap goes to the board under it and sends the tip away.
TEST_F(Tips, ATipTakesNoTapsAndGoesAtTheNextOne) {
    Place({{17, 4}});
    session->AddEnergy(1);
    ASSERT_EQ(Await(), Tip::Energy);
    session->Tap(17);
    EXPECT_EQ(board().fromGrid, cell(17)) << "the block under the tip is picked";
    session->RunSeconds(0.5);
    EXPECT_FALSE(tips().Showing());
    EXPECT_FALSE(Card().has_value());
}

// While the game is held (paused, the guided game, a dialog) no tip shows;
// the ready poles' tip waits for play to come back.
TEST_F(Tips, TipsWaitWhileTheGameIsHeld) {
    board().OnGamePause();
    session->RunSeconds(1.0);
    session->SetPoles(800);
    session->RunSeconds(1.0);
    EXPECT_FALSE(tips().Showing());
    board().OnGameResume(false);
    EXPECT_EQ(Await(3.0), Tip::Poles);

    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(0.5);
    EXPECT_FALSE(tips().Showing()) << "the dialog sends it away";
    EXPECT_FALSE(Card().has_value());
}

}  // namespace
}  // namespace hx::test
