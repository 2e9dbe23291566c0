/*
 * Checks the board's buttons, pause panel, camera slides and sounds by driving them in a simulated
 * session. Tests act by tapping world positions or by calling the board's handlers directly, then
 * step or run the session so that timed movement can advance. Results are read back from object
 * positions, active flags and the scene's log of played sounds. That log keeps growing during a
 * test, so sound counts are totals since its start, and checks made before any time is run cover
 * immediate effects only.
 */
#include "runtime/Camera.h"
#include "runtime/Easing.h"
#include "tests/board/GameFixture.h"

namespace hx::test {
namespace {

class Screen : public GameTest {
  protected:
    // Every test begins with an empty board, so pieces are there only if the test places them or
    // the game deals them.
    void SetUp() override { StartEmpty(5, 8); }
    // Returns a copy, so a position stored before a slide stays a fixed starting point while the
    // camera moves.
    Vec3 CameraPos() { return session->scene().MainCamera()->gameObject().Position(); }
    // Filters the play log by clip name, keeping its order. The pointers lead to the log's own
    // records, so the list is fetched again after further actions rather than reused.
    std::vector<const PlayRecord*> Clicks() {
        std::vector<const PlayRecord*> out;
        for (const auto& r : session->scene().PlayLog()) {
            if (r.clip == "blockClick") out.push_back(&r);
        }
        return out;
    }
};

TEST_F(Screen, ThePauseButtonSlidesThePanelInAndBlocksTheBoard) {
    Place({{12, 3}});
    // Tapping where the button stands tests the whole input path, unlike the later tests that call
    // OnGamePause themselves.
    session->TapWorld(board().btnPause->Position());
    EXPECT_FALSE(board().btnPause->ActiveSelf());
    EXPECT_TRUE(board().btnResume->ActiveSelf());
    EXPECT_TRUE(board().panelPauseMask->ActiveSelf());
    session->RunSeconds(2.0);
    // The board and the removal button keep still under the dim.
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-3);
    EXPECT_NEAR(board().panelPause->Position().x, board().panelPauseShow->Position().x, 1e-3);
    EXPECT_NEAR(board().btnDelRandom->Position().x, board().btnDelShow->Position().x, 1e-3);
    EXPECT_EQ(Played("dlgAppear"), 1);
    session->Tap(12);  // the board takes no taps while paused
    EXPECT_EQ(board().fromGrid, nullptr);

    session->TapWorld(board().btnResume->Position());
    session->RunSeconds(2.0);
    EXPECT_NEAR(CameraPos().x, 0.0f, 1e-3);
    EXPECT_NEAR(board().panelPause->Position().x, board().panelPauseHide->Position().x, 1e-3);
    EXPECT_FALSE(board().panelPauseMask->ActiveSelf());
    EXPECT_EQ(Played("dlgDisappear"), 1);
    // The tap ignored during the pause now selects cell 12, which shows that the earlier null came
    // from the pause and not from an empty cell.
    session->Tap(12);
    EXPECT_EQ(board().fromGrid, cell(12));
}

TEST_F(Screen, TheSoundSwitchIsSilentGoingOffAndClicksComingOn) {
    board().OnSwitchSoundPlay(false);
    EXPECT_TRUE(Clicks().empty());
    // Each button of the pair is named for what pressing it does: with sound off, btnSoundOn is
    // the one showing.
    EXPECT_TRUE(board().btnSoundOn->ActiveSelf());
    EXPECT_FALSE(board().btnSoundOff->ActiveSelf());
    board().OnSwitchMusicPlay(false);  // no click while sound is off
    board().OnSwitchMusicPlay(true);
    EXPECT_TRUE(Clicks().empty());
    board().OnSwitchSoundPlay(true);
    auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0]->position.x, board().btnSoundOff->Position().x, 1e-4);
    // With sound on, the music switch clicks even when turning music off, which brings the total
    // from one to two.
    board().OnSwitchMusicPlay(false);
    EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(Screen, TheMusicSwitchStartsAndStopsTheMusicAndPauseOpensItInItsOnState) {
    AudioSource* music = board().backgroundMusic;
    board().OnSwitchMusicPlay(true);
    EXPECT_TRUE(music->IsPlaying());
    board().OnSwitchMusicPlay(false);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(music->mute);
    board().OnSwitchSoundPlay(false);
    board().OnGamePause();
    // Music was stopped above, yet pausing shows its pair as if music were on, with btnMusicOff
    // active, while the source itself stays silent.
    EXPECT_TRUE(board().btnMusicOff->ActiveSelf());
    EXPECT_FALSE(board().btnMusicOn->ActiveSelf());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(board().btnSoundOn->ActiveSelf());  // the sound pair shows the real state
    EXPECT_FALSE(board().btnSoundOff->ActiveSelf());
}

TEST_F(Screen, ResumingWithANewGameDealsBeforeThePanelIsGone) {
    Place({{0, 1}, {1, 2}});
    board().OnGamePause();
    session->RunSeconds(2.0);
    board().OnGameResume(true);
    // No frame has run since the resume call, so the panel is still fully shown while the new deal
    // is already on the board.
    EXPECT_NEAR(board().panelPause->Position().x, board().panelPauseShow->Position().x, 1e-3);
    int dealt = 0;
    // The comparison adds 1 for each non-empty cell, so this counts pieces and does not sum their
    // values.
    for (int v : values()) dealt += v != 0;
    EXPECT_EQ(dealt, 14);
    EXPECT_EQ(board().score, 0);
    EXPECT_TRUE(board().btnPause->ActiveSelf());
}

TEST_F(Screen, TheHelpButtonPopsInFromZeroAndOutToInactive) {
    GameObject* help = board().helpBtnPanel;
    board().ShowHelpBtn(false);
    EXPECT_TRUE(help->ActiveSelf());
    // The button must still be active at 0.45 s and inactive by 0.55 s, which brackets the end of
    // the hiding animation.
    session->RunSeconds(0.45);
    EXPECT_TRUE(help->ActiveSelf());
    session->RunSeconds(0.1);
    EXPECT_FALSE(help->ActiveSelf());
    board().ShowHelpBtn(true);
    EXPECT_TRUE(help->ActiveSelf());
    // Scale is read before any frame runs, so showing must reset it to zero at once.
    EXPECT_FLOAT_EQ(help->localScale.x, 0.0f);
    session->RunSeconds(0.6);
    EXPECT_NEAR(help->localScale.x, 1.0f, 1e-4);
}

TEST_F(Screen, ASlideStartedDuringAnotherStartsFromWhereThePanelIs) {
    board().PanelPauseShow();
    session->RunSeconds(0.05);
    const float mid = board().panelPause->Position().x;
    // The panel has to be clearly away from its hidden place, or the check below would hold
    // wherever the slide started.
    ASSERT_GT(mid, board().panelPauseHide->Position().x + 0.1f);
    board().PanelPauseHide();
    session->Step();
    const float hide = board().panelPauseHide->Position().x;
    // Eased progress after one frame of a 0.25 s slide. If a frame were 0.025 s, t would be 0.1
    // and e = 1 - 0.9^3 = 0.271, so the panel should have covered 27.1% of the way from mid to
    // hide.
    const float e = Evaluate(Ease::OutCubic, Session::kFrame / 0.25f);
    EXPECT_NEAR(board().panelPause->Position().x, mid + (hide - mid) * e, 1e-3)
        << "it starts from where the panel is";
    session->RunSeconds(0.3);
    EXPECT_NEAR(board().panelPause->Position().x, board().panelPauseHide->Position().x, 1e-3);
}

TEST_F(Screen, CameraSlidesToTheGuideBoardAndBack) {
    board().TableMoveUp();
    session->RunSeconds(0.55);
    EXPECT_NEAR(CameraPos().y, -22.0f, 1e-3);
    // The null test comes first because the button may be absent from the scene; when present it
    // must be active.
    EXPECT_TRUE(board().btnRandomHelp == nullptr ||
                board().btnRandomHelp->gameObject().ActiveSelf());
    // Set by hand so that the check below proves the move down clears it.
    board().gamePauseImm = true;
    board().TableMoveDown();
    session->RunSeconds(0.55);
    EXPECT_NEAR(CameraPos().y, 0.0f, 1e-3);
    EXPECT_FALSE(board().gamePauseImm);
    EXPECT_FALSE(board().gameHelpBoard->ActiveSelf());
    // Unlike TableMoveUp, this reaches -22 without any time being run.
    board().TableMoveUpDir();
    EXPECT_FLOAT_EQ(CameraPos().y, -22.0f);
}

// The slide to the left, which only a scene control starts: 1.7 to the right
// at two units a second with an elastic ending, the dialog's sound at its
// start, and nothing else once it is there.
TEST_F(Screen, TheCameraSlidesLeftWithAnElasticEndingAndChangesNothingElse) {
    const Vec3 from = CameraPos();
    ASSERT_NEAR(from.x, 0.0f, 1e-4);
    board().TableMoveLeft();
    EXPECT_EQ(Played("dlgAppear"), 1);
    const float seconds = 1.7f / 2.0f;
    float farthest = from.x;
    for (int f = 1; f <= 60; ++f) {
        session->Step();
        const Vec3 p = CameraPos();
        farthest = std::max(farthest, p.x);
        // The slide lasts 1.7 / 2 = 0.85 s; clamping t at 1 makes later frames expect the camera
        // to rest at the end point.
        const float t = std::min(1.0f, f * Session::kFrame / seconds);
        ASSERT_NEAR(p.x, from.x + 1.7f * Evaluate(Ease::OutElastic, t), 1e-3) << "frame " << f;
        ASSERT_FLOAT_EQ(p.y, from.y);
        ASSERT_FLOAT_EQ(p.z, from.z);
    }
    // Tracks the peak over all frames, since the final position alone could not tell an elastic
    // ending from a plain one.
    EXPECT_GT(farthest, 1.7f + 1e-3) << "the elastic ending overshoots";
    EXPECT_NEAR(CameraPos().x, 1.7f, 1e-4);
    EXPECT_EQ(Played("dlgAppear"), 1);
    EXPECT_EQ(Played("dlgDisappear"), 0);
    EXPECT_TRUE(board().btnPause->ActiveSelf());
    EXPECT_FALSE(board().panelPauseMask->ActiveSelf());
    EXPECT_TRUE(board().canClick);
    EXPECT_TRUE(board().isGameing);
}

// The cell-focus sound for a scene event: where and as loud as asked, at
// once, and only with sound on.
TEST_F(Screen, TheFocusSoundPlaysWhereAndAsLoudAsAskedOnlyWithSoundOn) {
    const double now = session->scene().Time();
    board().OnPlayFocusOnGridSnd({0.5f, -1.25f, 0.0f}, 0.3f);
    const auto& log = session->scene().PlayLog();
    // Must hold before log[0] is read, and also shows that the call logged nothing else.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].clip, "sndFocusOnGrid");
    EXPECT_FLOAT_EQ(log[0].volume, 0.3f);
    EXPECT_NEAR(log[0].position.x, 0.5f, 1e-5);
    EXPECT_NEAR(log[0].position.y, -1.25f, 1e-5);
    EXPECT_DOUBLE_EQ(log[0].time, now);
    board().isSoundPlay = false;
    board().OnPlayFocusOnGridSnd({}, 1.0f);
    // Half a second is run so that a sound merely delayed, and not suppressed, would also raise
    // the count.
    session->RunSeconds(0.5);
    EXPECT_EQ(Played("sndFocusOnGrid"), 1);
}

}  // namespace
}  // namespace hx::test
