#include "runtime/Audio.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hx {
namespace {

ClipRef Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(static_cast<std::size_t>(seconds * static_cast<float>(c->sampleRate)));
    return c;
}

// A scene with one sound source of a clip `seconds` long.
struct Player {
    Scene scene;
    AudioSource* source = nullptr;
    explicit Player(float seconds = 1.0f) {
        source = &scene.CreateObject("speaker").AddComponent<AudioSource>();
        source->clip = Clip("beep", seconds);
    }
};

TEST(PlayLog, ASceneNotAskedToRecordKeepsNothing) {
    Player p;
    for (int k = 0; k < 50; ++k) {
        p.source->Play();
        p.scene.Step(0.1f);
    }
    EXPECT_TRUE(p.scene.PlayLog().empty());
    EXPECT_EQ(p.scene.PlaysRecorded(), 0);

    // Switched on, it records; switched off again, it forgets.
    p.scene.SetRecordPlays(true);
    p.source->Play();
    ASSERT_EQ(p.scene.PlayLog().size(), 1u);
    EXPECT_EQ(p.scene.PlayLog().front().clip, "beep");
    p.scene.SetRecordPlays(false);
    p.source->Play();
    EXPECT_TRUE(p.scene.PlayLog().empty());
}

TEST(PlayLog, KeepsTheLatestStartsUpToItsBoundAndNumbersThemAll) {
    Player p(100.0f);  // long enough to be still playing when stopped
    p.scene.SetRecordPlays(true);
    AudioSource& other = p.scene.CreateObject("other").AddComponent<AudioSource>();
    other.clip = Clip("first", 100.0f);
    other.Play();  // the oldest record: dropped once the bound is reached
    const std::size_t extra = 10;
    for (std::size_t k = 0; k < Scene::kPlayLogCap + extra; ++k) {
        p.source->Play();  // stops its previous start, which is marked in the log
        p.scene.Step(0.01f);
    }
    const auto& log = p.scene.PlayLog();
    ASSERT_EQ(log.size(), Scene::kPlayLogCap);
    EXPECT_EQ(p.scene.PlaysRecorded(), static_cast<std::int64_t>(Scene::kPlayLogCap + extra + 1));
    for (const PlayRecord& r : log) EXPECT_EQ(r.clip, "beep");
    // Every start but the last was stopped by the next one, the last still plays.
    for (std::size_t k = 0; k + 1 < log.size(); ++k) {
        ASSERT_GE(log[k].stoppedAt, 0.0) << k;
        EXPECT_NEAR(log[k].stoppedAt, log[k + 1].time, 1e-9) << k;
    }
    EXPECT_LT(log.back().stoppedAt, 0.0);

    // Stopping a start that was dropped from the log touches none kept.
    other.Stop();
    EXPECT_LT(log.back().stoppedAt, 0.0);
    p.source->Stop();
    EXPECT_NEAR(log.back().stoppedAt, p.scene.Time(), 1e-9);

    // Cleared, the numbering goes on; stopping a start cleared away marks
    // nothing that came after.
    p.source->Play();
    p.scene.ClearPlayLog();
    EXPECT_TRUE(log.empty());
    other.Play();
    p.source->Stop();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().clip, "first");
    EXPECT_EQ(p.scene.PlaysRecorded(), static_cast<std::int64_t>(Scene::kPlayLogCap + extra + 3));
    EXPECT_LT(log.front().stoppedAt, 0.0);
}

}  // namespace
}  // namespace hx
