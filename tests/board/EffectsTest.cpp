/*
 * Runs small view components alone in a bare Scene, without the game or its board. Each test
 * builds the objects, sets the component's fields, calls AwakeAll so that it sets itself up from
 * them, and then steps the scene by hand. Time moves only through those steps, which makes the
 * moments of shine passes and score texts exact to a frame; the frame counter gets a clock of its
 * own. Log messages are checked through a sink that is swapped in for the length of a test.
 */
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/RenderHash.h"
#include "runtime/Scene.h"
#include "view/DmgTxt.h"
#include "view/ImageFlashEffect.h"
#include "view/Ranking.h"
#include "view/ShowFPS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace hx {
namespace {

// The pixels are never filled in: these tests care which sprite is used, not what it looks like.
Sprite MakeTestSprite(const std::string& name) {
    Sprite s;
    s.name = name;
    s.width = 4;
    s.height = 4;
    return s;
}

// Collects log lines from its construction until it goes out of scope, then puts the former sink
// back. The sink holds a pointer to this object, so it must stay where it was built.
struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::Sink old;
    LogCapture() {
        old = Log::SetSink([this](LogLevel l, const std::string& m) { lines.emplace_back(l, m); });
    }
    ~LogCapture() { Log::SetSink(old); }
};

TEST(ImageFlashEffect, ATooLongSweepIsCorrectedWithOneWarning) {
    Scene s;
    Material shine{"Shine", {}, {}, nullptr, false};
    GameObject& o = s.CreateObject("button");
    auto& img = o.AddComponent<Image>();
    img.sprite = MakeSprite(MakeTestSprite("face"));
    auto& fx = o.AddComponent<ImageFlashEffect>();
    fx.Material = &shine;
    // A sweep of 4 s does not fit an interval of 3 s. The interval is raised to 4.5 s, and the
    // material must receive the corrected value, not the one set here.
    fx.Duration = 4.0f;
    fx.Interval = 3.0f;
    // Has to exist before AwakeAll, which is where the parameters are checked and the warning is
    // given.
    LogCapture log;
    s.AwakeAll();
    EXPECT_FLOAT_EQ(fx.Interval, 4.5f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
    EXPECT_EQ(log.lines[0].second, "ImageFlashEffect.UpdateParam:Duration need less Interval");
    ASSERT_NE(img.material, nullptr);
    // The effect works on a copy made at run time, so several images can share one template
    // without changing each other's settings.
    EXPECT_EQ(img.material->name, "Shine(Copy)");
    EXPECT_TRUE(img.material->runtimeOnly);
    EXPECT_FLOAT_EQ(img.material->floats.at("_LightInterval"), 4.5f);
    EXPECT_FLOAT_EQ(img.material->floats.at("_LightAngle"), 45.0f);
    EXPECT_EQ(img.material->mainTexture, img.sprite);
    EXPECT_TRUE(shine.floats.empty()) << "the template is left alone";
}

TEST(ImageFlashEffect, AnOverrideTextureReplacesTheImagesOwnPicture) {
    Scene s;
    Material shine{"Shine", {}, {}, nullptr, false};
    GameObject& o = s.CreateObject("button");
    auto& img = o.AddComponent<Image>();
    img.sprite = MakeSprite(MakeTestSprite("face"));
    auto& fx = o.AddComponent<ImageFlashEffect>();
    fx.Material = &shine;
    fx.OverrideTexture = MakeSprite(MakeTestSprite("other"));
    s.AwakeAll();
    // The image gives up its own sprite; the override reaches the screen through the material's
    // main texture.
    EXPECT_EQ(img.sprite, nullptr);
    EXPECT_EQ(img.material->mainTexture, fx.OverrideTexture);
}

TEST(ImageFlashEffect, RefusesToWorkWithoutAMaterialOrOnText) {
    Scene s;
    // Two separate refusals: `a` has an image but no material, `b` has a material but a text in
    // place of an image. Each logs one line, in the order the objects were made.
    GameObject& a = s.CreateObject("a");
    auto& img = a.AddComponent<Image>();
    a.AddComponent<ImageFlashEffect>();
    GameObject& b = s.CreateObject("b");
    b.AddComponent<TextRenderer>();
    Material shine{"Shine", {}, {}, nullptr, false};
    b.AddComponent<ImageFlashEffect>().Material = &shine;
    LogCapture log;
    s.AwakeAll();
    EXPECT_EQ(img.material, nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].second, "Metarial is miss");
    EXPECT_EQ(log.lines[1].first, LogLevel::Error);
}

// The band passes change the picture only while one crosses the image, and
// left alone the passes stop: a screen with a shine comes to rest, and is
// woken for each pass while they run. A touch starts them again.
TEST(ImageFlashEffect, ThePassesChangeThePictureOnlyWhileOneCrossesAndRestWhenLeftAlone) {
    Scene s;
    Material shine{"Shine", {}, {{"_LightColor", {1, 1, 1, 1}}}, nullptr, false};
    GameObject& o = s.CreateObject("card");
    auto& img = o.AddComponent<Image>();
    img.sprite = MakeSprite(MakeTestSprite("face"));
    auto& fx = o.AddComponent<ImageFlashEffect>();
    fx.Material = &shine;
    // Passes start at multiples of 2.6 s and last 0.9 s. With a rest after 5 s, the passes at 0
    // and 2.6 s run and the one due at 5.2 s does not.
    fx.Duration = 0.9f;
    fx.Interval = 2.6f;
    fx.RestAfter = 5.0f;
    s.AwakeAll();
    constexpr float kDt = 1.0f / 60.0f;

    struct Frame {
        double time;
        bool crossing;
        std::uint64_t hash;
    };
    // Steps frame by frame and notes for each whether a band is on the image, by ShinePass, and a
    // hash of all that would be drawn.
    auto watch = [&](int frames) {
        std::vector<Frame> out;
        for (int f = 0; f < frames; ++f) {
            s.Step(kDt);
            out.push_back(
                {s.Time(), ShinePass(*img.material, s.Time()) >= 0.0f, RenderStateHash(s)});
        }
        return out;
    };
    // Whether each pass in `seen` changed every picture it crossed and the
    // frames between passes kept it; the times at which passes started.
    auto passes = [](const std::vector<Frame>& seen) {
        std::vector<double> starts;
        // Starts at the second frame because each is compared with the one before. A pass already
        // under way in the first frame is therefore not listed as a start.
        for (std::size_t f = 1; f < seen.size(); ++f) {
            const bool changed = seen[f].hash != seen[f - 1].hash;
            // The first frame after a pass must differ as well, since the band has just left the
            // picture; hence either frame crossing is enough to expect a change.
            const bool either = seen[f].crossing || seen[f - 1].crossing;
            EXPECT_EQ(changed, either) << "at " << seen[f].time << " s";
            if (seen[f].crossing && !seen[f - 1].crossing) starts.push_back(seen[f].time);
        }
        return starts;
    };

    const std::vector<Frame> alone = watch(12 * 60);
    const std::vector<double> first = passes(alone);
    ASSERT_EQ(first.size(), 1u) << "the pass at 2.6 s; none from 5.2 s on";
    EXPECT_NEAR(first[0], 2.6, kDt);
    EXPECT_TRUE(alone.front().crossing) << "and the one the game opened in";
    EXPECT_TRUE(s.Resting());
    EXPECT_FALSE(std::isfinite(s.NextTimerTime())) << "nothing left to wake for";

    // The touch comes at about 12 s. Passes keep to their grid instead of starting at once, so the
    // next is at 5 x 2.6 = 13.0 s.
    s.Input().pointerDown = true;
    s.Step(kDt);
    EXPECT_LE(s.NextTimerTime(), 13.0) << "woken for the next pass";
    // The wake-up may come at most one frame early, so the scene does not keep running while it
    // waits.
    EXPECT_GE(s.NextTimerTime(), 13.0 - kDt - 1e-6);
    // Rest is due 5 s after the touch, at about 17 s: the pass at 15.6 s still runs, the one at
    // 18.2 s does not.
    const std::vector<double> again = passes(watch(10 * 60));
    ASSERT_EQ(again.size(), 2u) << "13.0 and 15.6 s; none after 17 s";
    EXPECT_NEAR(again[0], 13.0, kDt);
    EXPECT_NEAR(again[1], 15.6, kDt);
}

// A score-text spawner on its own, with its spawn point somewhere on screen.
struct Texts {
    Scene s;
    DmgTxt* d = nullptr;
    Texts() {
        GameObject& at = s.CreateObject("ScoreAdd");
        at.SetPosition({1.5f, 7.0f, 0.0f});
        d = &s.CreateObject("Texts").AddComponent<DmgTxt>();
        d->spawnTrans = &at;
        s.AwakeAll();
    }
    void Run(float seconds) {
        // Rounds to whole frames, so that 0.1 s is 6 steps in spite of float error.
        for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) s.Step(1.0f / 60.0f);
    }
};

TEST(DmgTxt, PointsThatArriveTogetherAddUpIntoOneTextThatBumps) {
    Texts t;
    LogCapture log;
    // The texts come 0.1 s apart, close enough to be joined: 20 + 20 + 20 shows as a single +60.
    for (int k = 0; k < 3; ++k) {
        t.d->SpawnDNSPrefab("+20");
        t.Run(0.1f);
    }
    EXPECT_EQ(log.lines.size(), 3u) << "every text is logged as given";
    for (const auto& line : log.lines) EXPECT_EQ(line.second, "+20");
    auto shown = t.d->Showing();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text, "+60");
    const float settled = shown[0]->gameObject().localScale.y;
    // The existing text is changed in place, so shown[0] still points at the total, and its scale
    // jumps before any step is taken.
    t.d->SpawnDNSPrefab("+15");
    EXPECT_EQ(shown[0]->text, "+75");
    EXPECT_GT(shown[0]->gameObject().localScale.y, settled + 0.2f) << "an addition bumps the total";
    t.Run(0.5f);
    EXPECT_FLOAT_EQ(shown[0]->color.a, 1.0f) << "an addition keeps the total on screen";
    t.Run(1.0f);
    EXPECT_TRUE(t.d->Showing().empty());
    EXPECT_TRUE(t.d->gameObject().Children().empty()) << "faded texts are removed";
}

TEST(DmgTxt, TextsThatDoNotAddUpStackWithoutOverlapping) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, std::string>> spawns;  // seconds after the previous one, text
        std::size_t most;                                   // texts on screen at once, at most
    };
    // A gap of 0.45 s is too long for points to join, and words do not join at all. In the last
    // case four spawns within 0.15 s leave only three texts, because two of the points are added
    // together.
    const Case cases[] = {
        {"points after the window", {{0.0f, "+20"}, {0.45f, "+40"}, {0.45f, "+80"}}, 3},
        {"words", {{0.0f, "COMBO"}, {0.0f, "x2"}, {0.05f, "+10"}}, 3},
        {"points after a word",
         {{0.0f, "+10"}, {0.05f, "GREAT"}, {0.05f, "+10"}, {0.05f, "+10"}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texts t;
        std::size_t most = 0;
        // Run after every spawn and every frame, so that an overlap of a single frame is caught
        // too. Texts earlier in the list must be higher, by at least half of each one's scaled
        // height: two texts 0.8 high need 0.8 between their centres.
        auto check = [&] {
            auto shown = t.d->Showing();
            most = std::max(most, shown.size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const GameObject& a = shown[i]->gameObject();
                    const GameObject& b = shown[j]->gameObject();
                    const float room = (shown[i]->height * a.LossyScale().y +
                                        shown[j]->height * b.LossyScale().y) *
                                       0.5f;
                    ASSERT_GE(a.Position().y - b.Position().y, room)
                        << shown[i]->text << " over " << shown[j]->text;
                }
            }
        };
        for (const auto& [wait, text] : c.spawns) {
            for (int f = 0; f < static_cast<int>(wait * 60.0f + 0.5f); ++f) {
                t.s.Step(1.0f / 60.0f);
                check();
            }
            t.d->SpawnDNSPrefab(text);
            // Checked before the next step, because the older texts must have made room by the
            // time the new one appears.
            check();
        }
        // Two more seconds, enough for the last text to fade and be removed.
        for (int f = 0; f < 120; ++f) {
            t.s.Step(1.0f / 60.0f);
            check();
        }
        EXPECT_EQ(most, c.most);
        EXPECT_TRUE(t.d->Showing().empty());
    }
}

TEST(ShowFPS, CountsFramesAgainstRealTime) {
    Scene s;
    // The real clock and the scene's steps disagree on purpose: 0.02 s against 1/60 s. A counter
    // that used scene time would show 60 instead of 50.
    double clock = 0.0;
    s.SetRealTimeSource([&clock] { return clock; });
    GameObject& o = s.CreateObject("fps");
    auto& fps = o.AddComponent<ShowFPS>();
    s.AwakeAll();
    EXPECT_EQ(s.TargetFrameRate(), 100);
    for (int k = 0; k < 10; ++k) {
        clock += 0.02;  // 50 frames per second of real time
        s.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(fps.m_FPS, 50.0f, 0.5f);
    // Finding the prefix at position 0 means that the label begins with it.
    EXPECT_EQ(fps.Label().rfind("FPS: ", 0), 0u);
}

TEST(Ranking, HidesItselfOnceTheSceneStarts) {
    Scene s;
    GameObject& o = s.CreateObject("ranking");
    o.AddComponent<Ranking>();
    s.AwakeAll();
    // Waking leaves the object active; it is the first step that hides it.
    EXPECT_TRUE(o.ActiveSelf());
    s.Step(0.1f);
    EXPECT_FALSE(o.ActiveSelf());
}

}  // namespace
}  // namespace hx
