// Pictures painted on first use: a sprite with a painter has its size at once,
// gets its pixels the first time they are asked for, PaintSomeSprite paints
// the waiting ones in the order they were made, and PaintShown those a
// scene shows now.
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hx {
namespace {

// A w x h sprite whose painter fills every byte with `value` and notes its
// name in `log` each time it runs.
SpriteRef Waiting(const std::string& name, int w, int h, std::uint8_t value,
                  std::vector<std::string>& log) {
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.painter = [name, w, h, value, &log](std::vector<std::uint8_t>& rgba) {
        log.push_back(name);
        rgba.assign(static_cast<std::size_t>(w * h * 4), value);
    };
    return MakeSprite(std::move(s));
}

// Sprites of other tests of this program may be waiting too.
void PaintEverythingWaiting() {
    while (PaintSomeSprite()) {
    }
}

TEST(LazySprite, HasItsSizeAtOnceAndIsPaintedOnceWhenItsPixelsAreAskedFor) {
    std::vector<std::string> log;
    SpriteRef s = Waiting("a", 4, 3, 7, log);
    EXPECT_FALSE(s->Painted());
    EXPECT_TRUE(log.empty()) << "making a sprite paints nothing";
    EXPECT_FLOAT_EQ(s->Size().x, 0.04f);
    EXPECT_FLOAT_EQ(s->Size().y, 0.03f);

    const std::vector<std::uint8_t>& px = s->Pixels();
    ASSERT_EQ(px.size(), 4u * 3u * 4u);
    EXPECT_EQ(px.front(), 7);
    EXPECT_EQ(px.back(), 7);
    EXPECT_TRUE(s->Painted());
    EXPECT_EQ(&s->Pixels(), &px);
    PaintEverythingWaiting();
    EXPECT_EQ(log, std::vector<std::string>{"a"})
        << "painted once, however often asked, and not again in idle time";
}

TEST(LazySprite, IdlePaintingTakesTheOldestStillInUseAndSaysWhenNoneIsLeft) {
    PaintEverythingWaiting();
    std::vector<std::string> log;
    SpriteRef first = Waiting("first", 2, 2, 1, log);
    SpriteRef gone = Waiting("gone", 2, 2, 2, log);
    SpriteRef shown = Waiting("shown", 2, 2, 3, log);
    SpriteRef last = Waiting("last", 2, 2, 4, log);
    gone.reset();     // nobody uses it any more: never painted
    shown->Pixels();  // drawn before its turn came: not painted twice
    ASSERT_EQ(log, std::vector<std::string>{"shown"});

    EXPECT_TRUE(PaintSomeSprite());
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "first"}));
    EXPECT_TRUE(PaintSomeSprite());
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "first", "last"}));
    EXPECT_FALSE(PaintSomeSprite());
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(first->Painted() && last->Painted());
    EXPECT_EQ(last->Pixels()[5], 4);
}

TEST(LazySprite, ASpriteMadeWithItsPixelsNeedsNoPainting) {
    PaintEverythingWaiting();
    Sprite s;
    s.width = 1;
    s.height = 1;
    s.rgba = {1, 2, 3, 4};
    SpriteRef made = MakeSprite(s);
    EXPECT_TRUE(made->Painted());
    EXPECT_EQ(made->Pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(PaintSomeSprite());
}

TEST(LazySprite, PaintShownPaintsWhatTheCameraSeesAndNothingElse) {
    PaintEverythingWaiting();
    std::vector<std::string> log;
    Scene scene;
    scene.SetScreenSize({200.0f, 400.0f});
    GameObject& camObj = scene.CreateObject("Camera");
    camObj.localPosition = {0.0f, 0.0f, -10.0f};
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 2.0f;  // the view: x in -1..1, y in -2..2
    scene.SetMainCamera(&cam);
    auto sprite = [&](const std::string& name, Vec3 at, bool active = true) {
        GameObject& o = scene.CreateObject(name);
        o.localPosition = at;
        o.AddComponent<SpriteRenderer>().sprite = Waiting(name, 40, 40, 9, log);
        o.SetActive(active);
        return o.GetComponent<SpriteRenderer>()->sprite;
    };
    auto image = [&](const std::string& name, Vec3 at) {
        GameObject& o = scene.CreateObject(name);
        o.localPosition = at;
        auto& im = o.AddComponent<Image>();
        im.sprite = Waiting(name, 40, 40, 9, log);
        im.size = {0.5f, 0.5f};
        return im.sprite;
    };
    const SpriteRef middle = sprite("middle", {0.0f, 0.0f, 0.0f});
    const SpriteRef edge = sprite("edge", {1.1f, 1.9f, 0.0f});  // 0.4 wide: reaches into view
    const SpriteRef away = sprite("away", {0.0f, -22.0f, 0.0f});
    const SpriteRef hidden = sprite("hidden", {0.2f, 0.2f, 0.0f}, false);
    const SpriteRef icon = image("icon", {-0.5f, 1.0f, 0.0f});
    const SpriteRef farIcon = image("farIcon", {3.0f, 0.0f, 0.0f});
    PaintShown(scene);
    EXPECT_TRUE(middle->Painted() && edge->Painted() && icon->Painted());
    EXPECT_FALSE(away->Painted()) << "below the view";
    EXPECT_FALSE(hidden->Painted()) << "not shown";
    EXPECT_FALSE(farIcon->Painted()) << "beside the view";
    EXPECT_EQ(log.size(), 3u);
    PaintShown(scene);
    EXPECT_EQ(log.size(), 3u) << "nothing twice";
}

}  // namespace
}  // namespace hx
