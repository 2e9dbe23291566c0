#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "view/ImageFlashEffect.h"
#include "view/Ranking.h"
#include "view/ShowFPS.h"

namespace hx {
namespace {

Sprite MakeTestSprite(const std::string& name) {
    Sprite s;
    s.name = name;
    s.width = 4;
    s.height = 4;
    return s;
}

struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::Sink old;
    LogCapture() { old = Log::SetSink([this](LogLevel l, const std::string& m) { lines.emplace_back(l, m); }); }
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
    fx.Duration = 4.0f;
    fx.Interval = 3.0f;
    LogCapture log;
    s.AwakeAll();
    EXPECT_FLOAT_EQ(fx.Interval, 4.5f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
    EXPECT_EQ(log.lines[0].second, "ImageFlashEffect.UpdateParam:Duration need less Interval");
    ASSERT_NE(img.material, nullptr);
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
    EXPECT_EQ(img.sprite, nullptr);
    EXPECT_EQ(img.material->mainTexture, fx.OverrideTexture);
}

TEST(ImageFlashEffect, RefusesToWorkWithoutAMaterialOrOnText) {
    Scene s;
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

TEST(ShowFPS, CountsFramesAgainstRealTime) {
    Scene s;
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
    EXPECT_EQ(fps.Label().rfind("FPS: ", 0), 0u);
}

TEST(Ranking, HidesItselfOnceTheSceneStarts) {
    Scene s;
    GameObject& o = s.CreateObject("ranking");
    o.AddComponent<Ranking>();
    s.AwakeAll();
    EXPECT_TRUE(o.ActiveSelf());
    s.Step(0.1f);
    EXPECT_FALSE(o.ActiveSelf());
}

}  // namespace
}  // namespace hx
