// The level badge follows the score: stars, the ring, the shake with its arc
// and darker sky, the full look with its sweeping light, and a badge rebuilt
// from a saved game.
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "skills/BadgeExchg.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <vector>

namespace hx::test {
namespace {

class Badge : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    BadgeExchg& badge() { return *skills().clsBadgeExchg; }
    float Ring() { return badge().rndProgress->localEuler.z; }
    Color Background() { return session->scene().MainCamera()->backgroundColor; }
    Color Sky() { return Color::From(board().GetCurSkyColor()); }
    bool StarLit(int k) {
        return badge().starFrames[static_cast<std::size_t>(k)]->GetComponent<Image>()->color ==
               Color::From(badge().starColor1);
    }
    float LightX() { return badge().clsLight->localPosition.x; }
    // A touch that lands on nothing (off the screen), on the next frame.
    void TouchNothing() {
        InputState& in = session->scene().Input();
        in.pointer = {-10000.0f, -10000.0f};
        in.pointerDown = true;
        in.pointerUp = true;
    }
    struct Sweeps {
        std::vector<int> starts;    // the frame each sweep leaves the start
        std::vector<int> lengths;   // frames to the end, for those that got there
        std::vector<float> alphas;  // the light's alpha, every frame
    };
    // Steps `frames` frames, touching nothing on the frames `touches` names,
    // and tells the sweeps of the light.
    Sweeps Watch(int frames, const std::vector<int>& touches) {
        const float start = badge().posLightStart.x, end = badge().posLightEnd.x;
        std::vector<float> xs;
        Sweeps out;
        for (int f = 0; f < frames; ++f) {
            if (std::find(touches.begin(), touches.end(), f) != touches.end()) TouchNothing();
            session->Step();
            xs.push_back(LightX());
            out.alphas.push_back(badge().clsLight->GetComponent<Image>()->color.a);
        }
        for (std::size_t f = 0; f + 1 < xs.size(); ++f) {
            if (xs[f] != start || xs[f + 1] <= start) continue;
            out.starts.push_back(static_cast<int>(f));
            const auto arrive = std::find(xs.begin() + static_cast<long>(f), xs.end(), end);
            if (arrive != xs.end())
                out.lengths.push_back(static_cast<int>(arrive - xs.begin()) - static_cast<int>(f));
        }
        return out;
    }
    // A touch every three seconds, half-way into each.
    static std::vector<int> EveryThreeSeconds(int frames) {
        std::vector<int> out;
        for (int f = 90; f < frames; f += 180) out.push_back(f);
        return out;
    }
    // Sets the score as a turn would, then forgets what played so far.
    void ScoreQuietly(int score) {
        session->SetScore(score);
        session->RunSeconds(1.0);
        session->scene().ClearPlayLog();
    }
};

// The ring shows only the points inside the current level: 15000 leaves 5000, and 5000 x 178 /
// 10000 + 2 = 91. Each new level drops it back to 2 degrees. From 200000 on it stands still at
// 178, which is slightly less than the 179.9822 shown one point earlier.
TEST_F(Badge, TheRingTurnsWithinALevelAndRestsAt178WhenFull) {
    struct Case {
        int score;
        float degrees;
    };
    // 9999 points: 9999 x 178 / 10000 + 2 degrees.
    for (Case c : {Case{0, 2.0f}, Case{9999, 179.9822f}, Case{10000, 2.0f}, Case{15000, 91.0f},
                   Case{199999, 179.9822f}, Case{200000, 178.0f}, Case{465000, 178.0f}}) {
        session->SetScore(c.score);
        EXPECT_NEAR(Ring(), c.degrees, 1e-3) << "score " << c.score;
    }
}

TEST_F(Badge, AFirstLevelLightsOneStarWithItsSoundAndAShake) {
    session->SetScore(9999);
    EXPECT_EQ(badge().curLvl, 0);
    EXPECT_EQ(badge().StarsLit(), 0);
    EXPECT_FALSE(badge().isShaking);
    // Counts cannot be negative, so a sum of zero proves that neither sound was played.
    EXPECT_EQ(Played("addStar") + Played("electricArc"), 0);

    // No frame is stepped between this call and the checks below: the star, both sounds, the arc
    // and the shaking flag must all change inside SetScore itself. Only the end of the shake needs
    // time, which Settle gives it.
    session->SetScore(10000);
    EXPECT_EQ(badge().curLvl, 1);
    EXPECT_EQ(badge().StarsLit(), 1);
    EXPECT_TRUE(StarLit(0));
    EXPECT_FALSE(StarLit(1));
    EXPECT_TRUE(badge().isShaking);
    EXPECT_TRUE(badge().electricArc->ActiveSelf());
    EXPECT_EQ(Played("addStar"), 1);
    EXPECT_EQ(Played("electricArc"), 1);
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(badge().isShaking);
    EXPECT_FALSE(badge().electricArc->ActiveSelf());
}

// Each frame of the shake the sky is no lighter than the frame before, it is
// black for one frame, and then exactly the sky again.
TEST_F(Badge, TheShakeDarkensTheSkyToBlackAndBringsItBack) {
    const Color sky = Sky();
    ASSERT_EQ(Background(), sky);
    session->SetScore(10000);
    std::vector<Color> seen;
    // Forty frames hold the half second of darkening, about 30 frames, then the black frame and
    // several of the restored sky.
    for (int k = 0; k < 40; ++k) {
        session->Step();
        seen.push_back(Background());
    }
    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    const auto firstBlack = std::find(seen.begin(), seen.end(), black);
    ASSERT_NE(firstBlack, seen.end()) << "the sky never turned black";
    // Half a second is 30 frames at 60 a second; the bound of 28 leaves two frames for rounding.
    EXPECT_GE(firstBlack - seen.begin(), 28) << "the darkening takes half a second";
    // Compares neighbouring frames only while both come before the black one. Equal values pass,
    // since whole 8-bit steps can repeat from one frame to the next.
    for (auto it = seen.begin(); it + 1 < firstBlack; ++it) {
        EXPECT_LE(it[1].r, it[0].r);
        EXPECT_LE(it[1].g, it[0].g);
        EXPECT_LE(it[1].b, it[0].b);
    }
    EXPECT_LT(firstBlack[-1].b, sky.b * 0.2f) << "nearly black just before";
    EXPECT_EQ(firstBlack[1], sky) << "one black frame, then the sky";
    EXPECT_EQ(seen.back(), sky);
    EXPECT_FALSE(badge().isShaking);
}

// Channels move towards opaque black and are cut to whole 8-bit steps, not
// rounded: 30 % of the way from (255, 99, 7, 0) is (178, 69, 4, 76).
TEST_F(Badge, TheDarkenedSkyTruncatesEachChannel) {
    // Drives the effect by hand: each call takes a frame's length and returns false while the
    // effect still runs. It paints with the time elapsed before the call and only then adds the
    // frame, so the first call shows 0 and the second 0.15 of 0.5 s, which is 30 %.
    auto step = badge().ElectricArc(0.5f, Color32{255, 99, 7, 0});
    Camera& cam = *session->scene().MainCamera();
    ASSERT_FALSE(step(0.15f));  // elapsed 0: the colour itself
    EXPECT_EQ(cam.backgroundColor, (Color{1.0f, 99 / 255.0f, 7 / 255.0f, 0.0f}));
    ASSERT_FALSE(step(0.1f));  // elapsed 0.15
    // 255 x 0.7 = 178.5 gives 178, and 7 x 0.7 = 4.9 gives 4, where rounding would give 5. Alpha
    // rises from 0 towards 255: 76.5 gives 76.
    EXPECT_EQ(cam.backgroundColor, (Color{178 / 255.0f, 69 / 255.0f, 4 / 255.0f, 76 / 255.0f}));
}

TEST_F(Badge, AJumpOverSeveralLevelsLightsThemAllWithOneSoundAndOneShake) {
    session->SetScore(57000);
    EXPECT_EQ(badge().curLvl, 5);
    EXPECT_EQ(badge().StarsLit(), 5);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(StarLit(k), k < 5) << "star " << k;
    EXPECT_EQ(Played("addStar"), 1);
    EXPECT_EQ(Played("electricArc"), 1);
    // Every lit star pops, the others stay still.
    std::vector<bool> popped(20, false);
    for (int f = 0; f < 60; ++f) {
        session->Step();
        for (int k = 0; k < 20; ++k)
            popped[k] = popped[k] || badge().starFrames[k]->localScale.x > 1.01f;
    }
    for (int k = 0; k < 20; ++k) EXPECT_EQ(popped[k], k < 5) << "star " << k;
    for (GameObject* s : badge().starFrames)
        EXPECT_EQ(s->localScale, Vec3::One()) << "back at rest";
}

TEST_F(Badge, ALevelGainedDuringAShakeSoundsButDoesNotShakeAgain) {
    session->SetScore(10000);
    // A tenth of a second falls well inside the half-second shake, and the next line makes sure of
    // it. Without a shake in progress the test would prove nothing.
    session->RunSeconds(0.1);
    ASSERT_TRUE(badge().isShaking);
    session->SetScore(20000);
    EXPECT_EQ(badge().StarsLit(), 2);
    EXPECT_EQ(Played("addStar"), 2);
    EXPECT_EQ(Played("electricArc"), 1);
}

TEST_F(Badge, TheFullBadgeComesWithoutSoundOrShakeAndSweepsEverySixSeconds) {
    ScoreQuietly(190000);
    ASSERT_TRUE(session->Settle());
    session->scene().ClearPlayLog();
    session->SetScore(200000);
    EXPECT_TRUE(badge().isFull);
    EXPECT_EQ(badge().StarsLit(), 20);
    EXPECT_FALSE(badge().isShaking);
    EXPECT_EQ(Played("addStar") + Played("electricArc"), 0);
    EXPECT_TRUE(badge().bkPartickles->ActiveSelf());
    EXPECT_EQ(badge().badgeIcon->GetComponent<Image>()->color, Color::From(badge().iconColor1));

    // While the game is played (a touch every three seconds), a sweep leaves
    // the start and runs to the end every six seconds.
    const Sweeps played = Watch(13 * 60, EveryThreeSeconds(13 * 60));
    ASSERT_EQ(played.starts.size(), 3u) << "a sweep at once, after 6 s and after 12 s";
    EXPECT_NEAR(played.starts[1] - played.starts[0], 360, 1);
    EXPECT_NEAR(played.starts[2] - played.starts[1], 360, 1);
    ASSERT_GE(played.lengths.size(), 2u);
    for (int n : played.lengths) EXPECT_NEAR(n, 150, 2) << "a sweep lasts 2.5 s";
}

// Left alone, the full badge sweeps no more after the sweep it was at (nothing
// on it is drawn again, so the screen can rest), and the next touch sweeps it
// at once and every six seconds again, as long as the game is played. What
// the badge holds does not change.
TEST_F(Badge, LeftAloneTheFullBadgeStopsSweepingUntilTheNextTouch) {
    session->SetScore(230000);
    const Sweeps alone = Watch(40 * 60, {});
    ASSERT_EQ(alone.starts.size(), 1u) << "the sweep of the full look, then none";
    EXPECT_LE(alone.starts[0], 2);
    ASSERT_EQ(alone.lengths.size(), 1u) << "the sweep runs to its end";
    EXPECT_NEAR(alone.lengths[0], 150, 2);
    for (std::size_t f = 200; f < alone.alphas.size(); ++f)
        ASSERT_EQ(alone.alphas[f], 0.0f) << "the light unseen from frame " << f;
    EXPECT_EQ(LightX(), badge().posLightEnd.x) << "the light rests where the sweep left it";
    EXPECT_TRUE(badge().bkPartickles->GetComponent<ParticleSystem>()->Particles().empty());
    EXPECT_TRUE(session->scene().Resting());
    EXPECT_TRUE(badge().isFull);
    EXPECT_EQ(badge().StarsLit(), 20);

    const Sweeps back = Watch(20 * 60, EveryThreeSeconds(20 * 60));
    ASSERT_GE(back.starts.size(), 3u);
    EXPECT_LE(back.starts[0], 92) << "the first touch sweeps at once";
    EXPECT_NEAR(back.starts[1] - back.starts[0], 360, 1);
    EXPECT_NEAR(back.starts[2] - back.starts[1], 360, 1);

    // The last touch comes so that the rest falls in the next sweep, which
    // runs to its end all the same (cut short, its light would stay half-way).
    const int next = back.starts.back() + 360 - 20 * 60;
    ASSERT_GT(next, 200);
    const Sweeps after = Watch(20 * 60, {next - 200});
    ASSERT_EQ(after.starts.size(), 1u);
    EXPECT_NEAR(after.starts[0], next, 1);
    ASSERT_EQ(after.lengths.size(), 1u);
    EXPECT_NEAR(after.lengths[0], 150, 2);
    EXPECT_EQ(LightX(), badge().posLightEnd.x);
    EXPECT_EQ(after.alphas.back(), 0.0f);
}

// Between sweeps the full badge rests: the light waits unseen at its end and
// the sparkles have gone, so nothing there needs drawing.
TEST_F(Badge, TheFullBadgeRestsBetweenSweeps) {
    session->SetScore(200000);
    // At 5.5 s the first sweep, 2.5 s long, is over and the next, due at 6 s, has not begun.
    session->RunSeconds(5.5);
    const auto* sparkles = badge().bkPartickles->GetComponent<ParticleSystem>();
    EXPECT_GT(sparkles->EmittedTotal(), 0) << "the sweep sparkles";
    EXPECT_TRUE(sparkles->Particles().empty());
    EXPECT_EQ(LightX(), badge().posLightEnd.x);
    EXPECT_EQ(badge().clsLight->GetComponent<Image>()->color.a, 0.0f);
}

TEST_F(Badge, ANewGameEmptiesTheBadge) {
    session->SetScore(230000);
    session->RunSeconds(1.0);
    ASSERT_TRUE(badge().isFull);
    board().ReNew(false);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(badge().curLvl, 0);
    EXPECT_EQ(badge().StarsLit(), 0);
    EXPECT_FALSE(badge().isFull);
    EXPECT_FALSE(badge().bkPartickles->ActiveSelf());
    EXPECT_NEAR(Ring(), 2.0f, 1e-4);
    EXPECT_EQ(badge().badgeIcon->GetComponent<Image>()->color, Color::From(badge().iconColor0));
    // Seven seconds is longer than the six-second period, so a sweep timer left over from the full
    // badge would move the light within it.
    session->RunSeconds(7.0);
    EXPECT_EQ(LightX(), badge().posLightStart.x) << "no sweep on a badge that is not full";
}

TEST_F(Badge, ARestoredGameRebuildsTheBadgeSilently) {
    struct Case {
        int score, stars;
        bool full, shakes;
    };
    for (Case c : {Case{34567, 3, false, true}, Case{9000, 0, false, false},
                   Case{250000, 20, true, false}}) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        StartEmpty(5, 8);
        session->SetScore(c.score);
        ASSERT_TRUE(session->Settle());
        session->Restart();  // the first frame of the new scene loads the game
        EXPECT_EQ(board().score, c.score);
        EXPECT_EQ(badge().curLvl, c.score / 10000);
        EXPECT_EQ(badge().StarsLit(), c.stars);
        EXPECT_EQ(badge().isFull, c.full);
        EXPECT_EQ(badge().isShaking, c.shakes);
        EXPECT_EQ(Played("addStar") + Played("electricArc"), 0);
        EXPECT_EQ(badge().electricArc->ActiveSelf(), c.shakes);
        const float light = LightX();
        session->RunSeconds(1.0);
        EXPECT_EQ(Background(), Sky());
        EXPECT_EQ(LightX() != light, c.full) << "the light sweeps a full badge only";
    }
}

// The badge control's pointer events: the badge's press animation and a
// sound of its own for each, at the board with no delay and at the board's
// volume; silent with sound off.
TEST_F(Badge, APointerMovingOntoOrOffTheBadgeAnimatesItWithItsSound) {
    struct Case {
        void (BadgeExchg::*event)();
        const char* clip;
        const char* other;
    };
    for (Case c : {Case{&BadgeExchg::PointMoveIn, "badgeExchgBtnSndIn", "badgeExchgBtnSndOut"},
                   Case{&BadgeExchg::PointMoveOut, "badgeExchgBtnSndOut", "badgeExchgBtnSndIn"}}) {
        SCOPED_TRACE(c.clip);
        session->scene().ClearPlayLog();
        board().isSoundPlay = true;
        board().sndVolume = 0.6f;
        const double now = session->scene().Time();
        (badge().*c.event)();
        EXPECT_TRUE(badge().ani->ConsumeTrigger("OnClick"));
        const auto& log = session->scene().PlayLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].clip, c.clip);
        EXPECT_FLOAT_EQ(log[0].volume, 0.6f);
        EXPECT_DOUBLE_EQ(log[0].time, now);
        EXPECT_NEAR(Vec3::Distance(log[0].position, board().gameObject().Position()), 0.0f, 1e-5);

        board().isSoundPlay = false;
        (badge().*c.event)();
        EXPECT_TRUE(badge().ani->ConsumeTrigger("OnClick")) << "the animation plays without sound";
        session->RunSeconds(0.5);
        EXPECT_EQ(Played(c.clip), 1);
        EXPECT_EQ(Played(c.other), 0);
    }
}

}  // namespace
}  // namespace hx::test
