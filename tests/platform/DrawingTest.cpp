// Draws small scenes offscreen through the front end and reads the PNG back:
// what the player would see, pixel by pixel.

#include "platform/sdl/Png.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/TextCache.h"
#include "runtime/Camera.h"
#include "runtime/Easing.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx::sdl {
namespace {

// The picture is 200 x 400 pixels and the camera shows 2 x 4 world units, so
// one unit is 100 pixels: world (x, y) is pixel (100 + 100x, 200 - 100y).
constexpr int kW = 200;
constexpr int kH = 400;
const Color kSky{0.2f, 0.6f, 0.3f, 1.0f};

int Px(float x) {
    return static_cast<int>(100.0f + 100.0f * x);
}
int Py(float y) {
    return static_cast<int>(200.0f - 100.0f * y);
}

SpriteRef WhiteBox(int w, int h) {
    Sprite s;
    s.name = "box";
    s.width = w;
    s.height = h;
    s.pixelsPerUnit = 100.0f;
    s.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    return MakeSprite(std::move(s));
}

struct Rgb {
    int r, g, b;
};

class OffscreenDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        fe_ = CreateFrontEnd(kW, kH, true, false);
        ASSERT_NE(fe_, nullptr);
        ASSERT_EQ(fe_->ScreenSize().x, kW);
        ASSERT_EQ(fe_->ScreenSize().y, kH);
        scene_.SetScreenSize(fe_->ScreenSize());
        GameObject& camObj = scene_.CreateObject("Camera");
        camObj.localPosition = {0.0f, 0.0f, -10.0f};
        auto& cam = camObj.AddComponent<Camera>();
        cam.orthographicSize = 2.0f;
        cam.backgroundColor = kSky;
        scene_.SetMainCamera(&cam);
        path_ = (std::filesystem::temp_directory_path() /
                 ("hexrise-drawing-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                    .string();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

    SpriteRenderer& Box(float x, float y, int w, int h, Color tint, Sorting sort = {}) {
        GameObject& o = scene_.CreateObject("Box");
        o.localPosition = {x, y, 0.0f};
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = WhiteBox(w, h);
        sr.color = tint;
        sr.sorting = sort;
        return sr;
    }

    void Shoot() {
        ASSERT_TRUE(fe_->Screenshot(scene_, path_));
        std::string error;
        ASSERT_TRUE(ReadPng(path_, img_, error)) << error;
        ASSERT_EQ(img_.width, kW);
        ASSERT_EQ(img_.height, kH);
    }

    Rgb At(int x, int y) const {
        const std::uint8_t* p = &img_.rgba[static_cast<std::size_t>((y * img_.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // Bounds of the pixels darker than `limit` in green inside a box.
    struct Box4 {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        int count = 0;
    };
    Box4 DarkIn(int x0, int y0, int x1, int y1, int limit = 60) const {
        Box4 b;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (At(x, y).g >= limit) continue;
                ++b.count;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }

    std::unique_ptr<FrontEnd> fe_;
    Scene scene_;
    std::string path_;
    PngImage img_;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tol = 3) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

TEST_F(OffscreenDrawing, BackgroundIsTheCameraColourFallingGentlyFromTopToBottom) {
    Shoot();
    const Rgb sky{51, 153, 77};
    EXPECT_TRUE(Near(At(0, 0), sky, 30));
    EXPECT_TRUE(Near(At(kW - 1, kH - 1), sky, 40));
    EXPECT_TRUE(Near(At(3, kH / 2), sky, 12));
    Rgb top = At(kW / 2, 1);
    Rgb bottom = At(kW / 2, kH - 2);
    EXPECT_GT(top.g, bottom.g);
    // Left and right of one row are the same.
    EXPECT_TRUE(Near(At(0, 100), At(kW - 1, 100), 0));
}

TEST_F(OffscreenDrawing, SpritesAreTintedAndDrawnByLayerThenOrderThenCreation) {
    Box(-0.6f, 1.6f, 40, 40, {1.0f, 0.2f, 0.2f, 1.0f});
    // A higher order wins although it was made first.
    Box(0.0f, 1.6f, 40, 40, {0, 0, 1, 1}, {0, 5});
    Box(0.0f, 1.6f, 40, 40, {1, 1, 0, 1}, {0, 2});
    // Equal sorting: the later one is on top.
    Box(0.6f, 1.6f, 40, 40, {0, 1, 0, 1}, {0, 0});
    Box(0.6f, 1.6f, 40, 40, {1, 0, 1, 1}, {0, 0});
    // The layer counts before the order.
    Box(-0.6f, 1.0f, 40, 40, {0, 1, 1, 1}, {1, -10});
    Box(-0.6f, 1.0f, 40, 40, {1, 0.5f, 0, 1}, {0, 10});
    // Half transparent over the background.
    Box(0.6f, 1.0f, 40, 40, {1, 1, 1, 0.5f});
    Shoot();
    EXPECT_TRUE(Near(At(Px(-0.6f), Py(1.6f)), {255, 51, 51}));
    EXPECT_TRUE(Near(At(Px(0.0f), Py(1.6f)), {0, 0, 255}));
    EXPECT_TRUE(Near(At(Px(0.6f), Py(1.6f)), {255, 0, 255}));
    EXPECT_TRUE(Near(At(Px(-0.6f), Py(1.0f)), {0, 255, 255}));
    // 40 pixels wide: inside at 18 from the centre, outside at 22.
    EXPECT_TRUE(Near(At(Px(-0.6f) + 18, Py(1.6f)), {255, 51, 51}));
    EXPECT_FALSE(Near(At(Px(-0.6f) + 22, Py(1.6f)), {255, 51, 51}, 60));
    Rgb sky = At(Px(0.6f) + 30, Py(1.0f));
    Rgb half = At(Px(0.6f), Py(1.0f));
    EXPECT_TRUE(Near(half, {(sky.r + 255) / 2, (sky.g + 255) / 2, (sky.b + 255) / 2}, 4));
}

TEST_F(OffscreenDrawing, RotationTurnsAnticlockwiseAndTurningAboutYSqueezes) {
    // A 60 x 20 bar turned 45 degrees: it points up and to the right.
    Box(-0.4f, 1.0f, 60, 20, {1, 1, 0, 1}).gameObject().localEuler = {0, 0, 45};
    // A 40 x 40 box turned 60 degrees about y is 20 pixels wide.
    Box(0.5f, 1.0f, 40, 40, {1, 0, 0, 1}).gameObject().localEuler = {0, 60, 0};
    Shoot();
    const int cx = Px(-0.4f);
    const int cy = Py(1.0f);
    EXPECT_TRUE(Near(At(cx + 18, cy - 18), {255, 255, 0}));
    EXPECT_TRUE(Near(At(cx - 18, cy + 18), {255, 255, 0}));
    EXPECT_FALSE(Near(At(cx + 18, cy + 18), {255, 255, 0}, 60));
    EXPECT_TRUE(Near(At(Px(0.5f) + 7, Py(1.0f)), {255, 0, 0}));
    EXPECT_FALSE(Near(At(Px(0.5f) + 13, Py(1.0f)), {255, 0, 0}, 60));
}

TEST_F(OffscreenDrawing, TextIsCentredOnItsObjectAndAlignedByItsEdge) {
    ASSERT_FALSE(FindFont().empty()) << "the game's font is missing (package fonts-dejavu-core)";
    // A text sprite, as the blocks' numbers are: 0.4 units (40 pixels) per em.
    Sprite s;
    s.name = "num88";
    s.text = "88";
    s.textHeight = 0.4f;
    s.pixelsPerUnit = 100.0f;
    s.width = 50;
    s.height = 40;
    GameObject& num = scene_.CreateObject("Number");
    num.localPosition = {0.0f, 1.3f, 0.0f};
    auto& sr = num.AddComponent<SpriteRenderer>();
    sr.sprite = MakeSprite(s);
    sr.color = {0.05f, 0.05f, 0.05f, 1.0f};
    // Labels whose position is their left or right edge.
    for (auto [x, align] : {std::pair{-0.9f, TextAlign::Left}, std::pair{0.9f, TextAlign::Right}}) {
        GameObject& o = scene_.CreateObject("Label");
        o.localPosition = {x, 0.5f, 0.0f};
        auto& t = o.AddComponent<TextRenderer>();
        t.text = "HH";
        t.height = 0.3f;
        t.align = align;
        t.color = {0, 0, 0, 1};
    }
    Shoot();
    Box4 n = DarkIn(30, Py(1.3f) - 40, 170, Py(1.3f) + 40);
    ASSERT_GT(n.count, 150) << "no text drawn";
    // Two digits of about 0.7 em and capitals about 0.73 em high.
    EXPECT_NEAR((n.x0 + n.x1) / 2.0, Px(0.0f), 3.0);
    EXPECT_NEAR((n.y0 + n.y1) / 2.0, Py(1.3f), 3.0);
    EXPECT_NEAR(n.x1 - n.x0, 50, 10);
    EXPECT_NEAR(n.y1 - n.y0, 29, 4);

    Box4 left = DarkIn(0, Py(0.5f) - 30, kW / 2 - 1, Py(0.5f) + 30);
    Box4 right = DarkIn(kW / 2, Py(0.5f) - 30, kW - 1, Py(0.5f) + 30);
    ASSERT_GT(left.count, 50);
    ASSERT_GT(right.count, 50);
    EXPECT_GE(left.x0, Px(-0.9f));
    EXPECT_LE(left.x0, Px(-0.9f) + 5);
    EXPECT_LE(right.x1, Px(0.9f));
    EXPECT_GE(right.x1, Px(0.9f) - 5);
    EXPECT_NEAR((left.y0 + left.y1) / 2.0, Py(0.5f), 3.0);
}

// A text that grows in (a caption with its shadow) and a text picture that
// pops past its size and settles (an icon), drawn frame by frame as a window
// shows them: never from a smaller texture scaled up, which shows blocks,
// and without a new texture for every passing size.
TEST_F(OffscreenDrawing, TextsStayCrispWhileTheyGrowShrinkAndPop) {
    ASSERT_FALSE(FindFont().empty()) << "the game's font is missing (package fonts-dejavu-core)";
    GameObject& cap = scene_.CreateObject("Caption");
    cap.localPosition = {0.0f, 1.0f, 0.0f};
    auto& t = cap.AddComponent<TextRenderer>();
    t.text = "Play";
    t.height = 0.5f;
    t.outline = {0, 0, 0, 0.6f};
    Sprite q;
    q.name = "icon";
    q.text = "?";
    q.textHeight = 0.6f;
    q.pixelsPerUnit = 100.0f;
    GameObject& icon = scene_.CreateObject("Icon");
    icon.localPosition = {0.0f, -1.0f, 0.0f};
    icon.AddComponent<SpriteRenderer>().sprite = MakeSprite(q);
    scene_.AwakeAll();
    constexpr int kFrames = 60;
    for (int f = 0; f <= 2 * kFrames + 10; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const float u = std::min(1.0f, static_cast<float>(f) / kFrames);
        // Grows in over the first second, shrinks back to a third over the next.
        const float k =
            f <= kFrames ? 0.05f + 0.95f * u : 1.0f - 0.66f * std::min(1.0f, (f - kFrames) / 60.0f);
        cap.localScale = {k, k, 1.0f};
        const float pop = Evaluate(Ease::OutElastic, std::min(1.0f, f / 30.0f));
        icon.localScale = {pop, pop, 1.0f};
        fe_->Render(scene_);
        EXPECT_EQ(LastFrameStats(*fe_).textsEnlarged, 0);
    }
    EXPECT_LT(LastFrameStats(*fe_).textsRasterised, 150u)
        << "a texture for every passing size of every text";
}

TEST_F(OffscreenDrawing, ParticlesAreSoftDotsThatFadeWithAge) {
    for (float x : {-0.5f, 0.5f}) {
        GameObject& o = scene_.CreateObject("Sparks");
        o.localPosition = {x, -0.2f, 0.0f};
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.startColor = {1, 1, 1, 1};
        ps.speedMin = ps.speedMax = 0.0f;
        ps.gravity = 0.0f;
        ps.startSize = 0.3f;
        ps.lifetime = 1.0f;
        ps.Emit(1);
        ASSERT_EQ(ps.Particles().size(), 1u);
        // The right one has lived about half its life (between 0.7 and 1 s).
        if (x > 0.0f) ps.Update(0.35f);
    }
    Shoot();
    Rgb fresh = At(Px(-0.5f), Py(-0.2f));
    Rgb aged = At(Px(0.5f), Py(-0.2f));
    Rgb sky = At(Px(0.0f), Py(-0.2f));
    EXPECT_GT(fresh.r, 235);
    EXPECT_GT(fresh.b, 235);
    // Half to two thirds of the way from the sky to white.
    EXPECT_GT(aged.r, sky.r + (255 - sky.r) * 4 / 10);
    EXPECT_LT(aged.r, sky.r + (255 - sky.r) * 75 / 100);
    // Soft: halfway out, the dot is much fainter than at its centre.
    Rgb rim = At(Px(-0.5f) + 9, Py(-0.2f));
    EXPECT_LT(rim.r, fresh.r - 40);
    EXPECT_GT(rim.r, sky.r + 10);
}

TEST_F(OffscreenDrawing, ImagesFillFromTheLeftOrClockwiseFromTheTop) {
    GameObject& bar = scene_.CreateObject("Bar");
    bar.localPosition = {0.0f, -0.8f, 0.0f};
    auto& h = bar.AddComponent<Image>();
    h.size = {1.6f, 0.2f};
    h.color = {1, 0, 1, 1};
    h.fillAmount = 0.5f;
    GameObject& ring = scene_.CreateObject("Ring");
    ring.localPosition = {0.0f, -1.4f, 0.0f};
    auto& r = ring.AddComponent<Image>();
    r.size = {0.6f, 0.6f};
    r.color = {0, 0, 1, 1};
    r.fill = Image::Fill::Radial;
    r.fillAmount = 0.25f;
    Shoot();
    EXPECT_TRUE(Near(At(Px(-0.6f), Py(-0.8f)), {255, 0, 255}));
    EXPECT_TRUE(Near(At(Px(-0.05f), Py(-0.8f)), {255, 0, 255}));
    EXPECT_FALSE(Near(At(Px(0.05f), Py(-0.8f)), {255, 0, 255}, 60));
    EXPECT_FALSE(Near(At(Px(0.6f), Py(-0.8f)), {255, 0, 255}, 60));
    const int cx = Px(0.0f);
    const int cy = Py(-1.4f);
    EXPECT_TRUE(Near(At(cx + 15, cy - 15), {0, 0, 255}));  // top right: filled
    EXPECT_TRUE(Near(At(cx + 27, cy - 27), {0, 0, 255}));  // its corner too
    EXPECT_FALSE(Near(At(cx - 15, cy - 15), {0, 0, 255}, 60));
    EXPECT_FALSE(Near(At(cx + 15, cy + 15), {0, 0, 255}, 60));
}

TEST_F(OffscreenDrawing, LinesAndTrailsAreDrawnAsBandsOfTheirWidth) {
    GameObject& lo = scene_.CreateObject("Line");
    auto& ln = lo.AddComponent<LineRenderer>();
    ln.useWorldSpace = true;
    ln.points[0] = {-0.9f, -1.9f, 0.0f};
    ln.points[1] = {-0.2f, -1.9f, 0.0f};
    ln.width = 0.1f;
    ln.color = {1, 1, 0, 1};
    GameObject& to = scene_.CreateObject("Trail");
    auto& tr = to.AddComponent<TrailRenderer>();
    tr.emitting = true;
    tr.width = 0.1f;
    tr.time = 5.0f;
    tr.startColor = tr.endColor = {0, 1, 1, 1};
    for (float x : {0.2f, 0.5f, 0.9f}) {
        to.localPosition = {x, -1.9f + (x - 0.2f) * 0.5f, 0.0f};
        tr.Update(0.0f);
    }
    ASSERT_EQ(tr.Points().size(), 3u);
    Shoot();
    EXPECT_TRUE(Near(At(Px(-0.5f), Py(-1.9f)), {255, 255, 0}));
    EXPECT_TRUE(Near(At(Px(-0.5f), Py(-1.9f) + 3), {255, 255, 0}));
    EXPECT_FALSE(Near(At(Px(-0.5f), Py(-1.9f) + 8), {255, 255, 0}, 60));
    EXPECT_TRUE(Near(At(Px(0.35f), Py(-1.825f)), {0, 255, 255}));
    EXPECT_TRUE(Near(At(Px(0.7f), Py(-1.65f)), {0, 255, 255}));
    EXPECT_FALSE(Near(At(Px(0.7f), Py(-1.65f) + 10), {0, 255, 255}, 60));
}

TEST_F(OffscreenDrawing, AShineBandSweepsOverAnImageOnlyDuringItsSweep) {
    Material shine;
    shine.name = "shine";
    shine.colors["_LightColor"] = {1, 1, 1, 1};
    shine.floats["_LightPower"] = 1.0f;
    shine.floats["_LightScale"] = 1.0f;
    shine.floats["_LightAngle"] = 90.0f;  // upright
    shine.floats["_LightDuration"] = 1.0f;
    shine.floats["_LightInterval"] = 3.0f;
    GameObject& o = scene_.CreateObject("Badge");
    o.localPosition = {0.0f, 0.0f, 0.0f};
    auto& im = o.AddComponent<Image>();
    im.sprite = WhiteBox(16, 16);
    im.size = {1.6f, 1.0f};
    im.color = {0.2f, 0.2f, 0.2f, 1.0f};
    im.material = &shine;
    // Half way through the first sweep the band stands in the middle.
    for (int k = 0; k < 30; ++k) scene_.Step(1.0f / 60.0f);
    Shoot();
    Rgb middle = At(Px(0.0f), Py(0.0f));
    Rgb edge = At(Px(-0.7f), Py(0.0f));
    EXPECT_TRUE(Near(edge, {51, 51, 51}));
    EXPECT_GT(middle.r, edge.r + 120);
    // Outside the image, nothing shines.
    Rgb above = At(Px(0.0f), Py(0.6f));
    Rgb aboveSide = At(Px(-0.7f), Py(0.6f));
    EXPECT_TRUE(Near(above, aboveSide, 2));
    // Between sweeps the image is plain again.
    for (int k = 0; k < 60; ++k) scene_.Step(1.0f / 60.0f);
    Shoot();
    EXPECT_TRUE(Near(At(Px(0.0f), Py(0.0f)), {51, 51, 51}));
}

TEST_F(OffscreenDrawing, UpdatingOnlyWhatChangedGivesTheSamePictureAsDrawingEverything) {
    // A busy little scene: overlapping boxes that move, grow, turn and change
    // colour; numbers and labels that change; sparks; a trail; a filling ring.
    std::vector<SpriteRenderer*> boxes;
    for (int k = 0; k < 8; ++k) {
        Color tint{0.2f + 0.1f * k, 1.0f - 0.1f * k, 0.5f, k == 3 ? 0.6f : 1.0f};
        boxes.push_back(
            &Box(-0.8f + 0.22f * k, 1.2f - 0.3f * (k % 3), 37 + 3 * k, 33, tint, {0, k % 4}));
    }
    Sprite digits;
    digits.name = "digits";
    digits.text = "7";
    digits.textHeight = 0.3f;
    digits.pixelsPerUnit = 100.0f;
    std::vector<SpriteRef> numbers;
    for (const char* t : {"7", "9", "11", "13"}) {
        digits.text = t;
        numbers.push_back(MakeSprite(digits));
    }
    GameObject& num = scene_.CreateObject("Number", &boxes[2]->gameObject());
    auto& numSr = num.AddComponent<SpriteRenderer>();
    numSr.sprite = numbers[0];
    numSr.color = {0.1f, 0.1f, 0.2f, 1.0f};
    numSr.sorting = {0, 9};
    GameObject& label = scene_.CreateObject("Label");
    label.localPosition = {0.0f, -0.3f, 0.0f};
    auto& text = label.AddComponent<TextRenderer>();
    text.text = "score 0";
    text.height = 0.25f;
    text.outline = {0, 0, 0, 0.8f};
    GameObject& fx = scene_.CreateObject("Sparks");
    fx.localPosition = {0.3f, 0.4f, 0.0f};
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    ps.lifetime = 0.4f;
    GameObject& mover = scene_.CreateObject("Mover");
    auto& trail = mover.AddComponent<TrailRenderer>();
    trail.emitting = true;
    trail.width = 0.15f;
    trail.time = 0.2f;
    trail.startColor = {1, 1, 1, 0.7f};
    auto& moverSr = mover.AddComponent<SpriteRenderer>();
    moverSr.sprite = WhiteBox(30, 30);
    moverSr.color = {0.9f, 0.3f, 0.3f, 1.0f};
    moverSr.sorting = {1, 0};
    GameObject& ring = scene_.CreateObject("Ring");
    ring.localPosition = {-0.5f, -1.3f, 0.0f};
    auto& fill = ring.AddComponent<Image>();
    fill.size = {0.5f, 0.5f};
    fill.fill = Image::Fill::Radial;
    fill.color = {0.3f, 0.3f, 1.0f, 1.0f};
    // Apart from the rest, things whose only change is their colour, their text or their size.
    SpriteRenderer& lone = Box(0.75f, -1.75f, 30, 30, {0, 1, 0, 1});
    GameObject& loneLabel = scene_.CreateObject("LoneLabel");
    loneLabel.localPosition = {0.2f, -1.8f, 0.0f};
    auto& loneText = loneLabel.AddComponent<TextRenderer>();
    loneText.height = 0.2f;
    loneText.text = "1";
    SpriteRenderer& grower = Box(-0.8f, -1.8f, 20, 20, {1, 1, 1, 1});
    scene_.AwakeAll();

    // Every few steps the scene holds still for a moment; by then the picture
    // kept and updated bit by bit must equal one drawn from nothing. (Within a
    // step a sprite may first be drawn from a stand-in texture; the drawer
    // then draws it again, so only a still picture must match exactly.)
    int partial = 0;
    for (int step = 0; step < 48; ++step) {
        const float t = static_cast<float>(step) / 48.0f;
        boxes[1]->gameObject().localPosition.x = -0.6f + 0.9f * t;
        boxes[4]->gameObject().localScale = {1.0f + 0.3f * std::sin(t * 9.0f), 1.0f, 1.0f};
        boxes[5]->gameObject().localEuler.z = 200.0f * t;
        if (step % 7 == 0) boxes[6]->color = {t, 0.4f, 1.0f - t, 1.0f};
        if (step % 5 == 0)
            numSr.sprite = numbers[static_cast<std::size_t>(step / 5) % numbers.size()];
        if (step % 6 == 0) text.text = "score " + std::to_string(step * 35);
        text.color.a = 1.0f - 0.5f * t;
        if (step % 12 == 0) ps.Emit(12);
        mover.localPosition = {-0.9f + 1.7f * t, -0.8f + 0.3f * std::sin(t * 6.0f), 0.0f};
        fill.fillAmount = t;
        if (step % 4 == 1) lone.color = {t, 1.0f - t, 0.5f, 1.0f};
        if (step % 4 == 2) loneText.text = std::to_string(step % 3 ? step : step * 1000);
        if (step % 4 == 3) grower.gameObject().localScale = {1.0f + t, 1.0f + t, 1.0f};
        scene_.Step(1.0f / 60.0f);
        fe_->Render(scene_);
        if (LastFrameStats(*fe_).redrawnPercent < 100) ++partial;
        if (step % 8 != 7) continue;

        for (int still = 0; still < 3; ++still) fe_->Render(scene_);
        Shoot();
        std::vector<std::uint8_t> updated = img_.rgba;
        ForgetLastPicture(*fe_);
        Shoot();
        ASSERT_EQ(LastFrameStats(*fe_).redrawnPercent, 100);
        int bad = 0;
        int firstX = -1;
        int firstY = -1;
        for (std::size_t i = 0; i < updated.size(); i += 4) {
            if (std::memcmp(&updated[i], &img_.rgba[i], 3) == 0) continue;
            if (bad++ == 0) {
                firstX = static_cast<int>(i / 4) % kW;
                firstY = static_cast<int>(i / 4) / kW;
            }
        }
        ASSERT_EQ(bad, 0) << "after step " << step << ", the first at (" << firstX << ", " << firstY
                          << ")";
    }
    // Many updates were partial, or this test would prove nothing.
    EXPECT_GT(partial, 20);
}

// Whether the picture kept and updated equals one drawn from nothing; the
// first differing pixel otherwise.
::testing::AssertionResult SameAsDrawnAfresh(FrontEnd& fe, Scene& scene,
                                             const std::function<void()>& shoot,
                                             const PngImage& img) {
    for (int still = 0; still < 3; ++still) fe.Render(scene);
    shoot();
    const std::vector<std::uint8_t> updated = img.rgba;
    ForgetLastPicture(fe);
    shoot();
    for (std::size_t i = 0; i < updated.size(); i += 4) {
        if (std::memcmp(&updated[i], &img.rgba[i], 3) == 0) continue;
        return ::testing::AssertionFailure()
               << "pixel (" << (i / 4) % static_cast<std::size_t>(img.width) << ", "
               << (i / 4) / static_cast<std::size_t>(img.width) << ") differs";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(OffscreenDrawing, WhatAnOpaquePictureHidesIsNotDrawnAgainUnderIt) {
    // Busy things under an opaque panel, and a marker on it that moves.
    for (int k = 0; k < 9; ++k) {
        Box(-0.4f + 0.1f * static_cast<float>(k), 0.5f - 0.12f * static_cast<float>(k), 60, 60,
            {0.3f + 0.07f * k, 0.2f, 0.8f - 0.05f * k, k % 2 == 0 ? 1.0f : 0.5f});
    }
    SpriteRenderer& panel = Box(0.0f, 0.0f, 100, 160, {0.9f, 0.9f, 0.95f, 1.0f}, {1, 0});
    SpriteRenderer& marker = Box(-0.25f, 0.5f, 16, 16, {1.0f, 0.3f, 0.1f, 1.0f}, {2, 0});
    for (int k = 0; k < 4; ++k) fe_->Render(scene_);
    for (int step = 0; step < 6; ++step) {
        marker.gameObject().localPosition = {-0.25f + 0.08f * static_cast<float>(step), 0.5f, 0.0f};
        fe_->Render(scene_);
        EXPECT_LT(LastFrameStats(*fe_).redrawnPercent, 10);
        // The panel and the marker: neither the background nor the boxes under the panel.
        EXPECT_LE(LastFrameStats(*fe_).drawCalls, 2) << "step " << step;
    }
    EXPECT_TRUE(SameAsDrawnAfresh(
        *fe_, scene_, [this] { Shoot(); }, img_));

    // The panel slides over the boxes: around it everything is drawn, under it only the panel.
    for (int step = 0; step < 8; ++step) {
        const Vec3 at{0.04f * static_cast<float>(step), -0.03f * static_cast<float>(step), 0.0f};
        panel.gameObject().localPosition = at;
        marker.gameObject().localPosition = at + Vec3{0.1f, 0.2f, 0.0f};
        fe_->Render(scene_);
        EXPECT_LT(LastFrameStats(*fe_).redrawnPercent, 40);
        EXPECT_GT(LastFrameStats(*fe_).hidden, 0) << "step " << step;
        if (step % 3 == 2) {
            EXPECT_TRUE(SameAsDrawnAfresh(
                *fe_, scene_, [this] { Shoot(); }, img_))
                << "step " << step;
        }
    }
}

TEST_F(OffscreenDrawing, AStretchedPictureWhoseRowsArePlainIsBlendedRowByRow) {
    // 64 x 64 pixels: every row one opaque grey, darker downwards, inside a
    // white frame; stretched to 30 x 30 world units (3000 x 3000 pixels from
    // y = -1300, so the picture shows only rows of its middle) and drawn at
    // 60 % over the sky.
    Sprite bands;
    bands.name = "bands";
    bands.width = bands.height = 64;
    bands.pixelsPerUnit = 100.0f;
    bands.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &bands.rgba[static_cast<std::size_t>((y * 64 + x) * 4)];
            const bool frame = x < 2 || y < 2 || x > 61 || y > 61;
            const auto grey = static_cast<std::uint8_t>(frame ? 255 : 250 - 3 * y);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    }
    GameObject& o = scene_.CreateObject("Dim");
    o.localScale = {46.875f, 46.875f, 1.0f};
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = MakeSprite(std::move(bands));
    sr.color = {1.0f, 0.5f, 0.25f, 0.6f};
    Shoot();
    std::vector<std::uint8_t> picture = img_.rgba;
    sr.enabled = false;
    Shoot();
    sr.enabled = true;
    // Screen row y shows source row (2 (y + 1300) + 1) * 64 / 6000.
    for (int y : {0, 6, 7, 150, 399}) {
        const int row = static_cast<int>((2L * (y + 1300) + 1) * 64 / (2L * 3000));
        const int grey = 250 - 3 * row;
        for (int x : {0, 100, 199}) {
            const std::uint8_t* sky = &img_.rgba[static_cast<std::size_t>((y * kW + x) * 4)];
            const std::uint8_t* got = &picture[static_cast<std::size_t>((y * kW + x) * 4)];
            const Rgb want{static_cast<int>(sky[0] * 0.4f + grey * 0.6f),
                           static_cast<int>(sky[1] * 0.4f + grey * 0.5f * 0.6f),
                           static_cast<int>(sky[2] * 0.4f + grey * 0.25f * 0.6f)};
            EXPECT_TRUE(Near({got[0], got[1], got[2]}, want, 3)) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(SameAsDrawnAfresh(
        *fe_, scene_, [this] { Shoot(); }, img_));
}

TEST_F(OffscreenDrawing, AShrunkPictureAveragesWhatEachPixelCoversAndAGrownOneRepeats) {
    // 32 x 32 pixels, light and dark by turns, bluer to the right.
    Sprite checks;
    checks.name = "checks";
    checks.width = checks.height = 32;
    checks.pixelsPerUnit = 100.0f;
    checks.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = &checks.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
            const bool light = (x + y) % 2 == 0;
            p[0] = light ? 240 : 40;
            p[1] = light ? 200 : 100;
            p[2] = static_cast<std::uint8_t>(4 * x);
            p[3] = 255;
        }
    }
    const SpriteRef sprite = MakeSprite(std::move(checks));
    auto put = [this, &sprite](float x, float scale) {
        GameObject& o = scene_.CreateObject("Checks");
        o.localPosition = {x, 0.0f, 0.0f};
        o.localScale = {scale, scale, 1.0f};
        o.AddComponent<SpriteRenderer>().sprite = sprite;
    };
    // 16 x 16 pixels from (14, 192), and 64 x 64 from (118, 168).
    put(-0.78f, 0.5f);
    put(0.5f, 2.0f);
    for (int k = 0; k < 3; ++k) fe_->Render(scene_);
    Shoot();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each covers 2 x 2 pixels: two light, two dark, and two columns' blues.
            const Rgb want{140, 150, 8 * x + 2};
            EXPECT_TRUE(Near(At(14 + x, 192 + y), want, 1)) << "shrunk (" << x << ", " << y << ")";
        }
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool light = (x / 2 + y / 2) % 2 == 0;
            const Rgb want{light ? 240 : 40, light ? 200 : 100, 4 * (x / 2)};
            EXPECT_TRUE(Near(At(118 + x, 168 + y), want, 1)) << "grown (" << x << ", " << y << ")";
        }
    }
}

TEST_F(OffscreenDrawing, ATurnedPictureHeldStillIsCopiedTheSameWhereverItIsRedrawn) {
    // A bar turned 30 degrees, fading in steps, with a small box passing over it.
    SpriteRenderer& bar = Box(0.013f, 0.507f, 90, 24, {0.9f, 0.8f, 0.2f, 1.0f});
    bar.gameObject().localEuler = {0.0f, 0.0f, 30.0f};
    SpriteRenderer& passer = Box(-0.6f, 0.5f, 14, 14, {0.2f, 0.4f, 1.0f, 1.0f}, {0, 1});
    for (int step = 0; step < 24; ++step) {
        passer.gameObject().localPosition.x = -0.6f + 0.05f * static_cast<float>(step);
        if (step % 6 == 5) bar.color.a = 1.0f - 0.1f * static_cast<float>(step / 6);
        fe_->Render(scene_);
        if (step % 8 == 7) {
            EXPECT_TRUE(SameAsDrawnAfresh(
                *fe_, scene_, [this] { Shoot(); }, img_))
                << "step " << step;
        }
    }
    // It points up and to the right: along its length it is yellow, across it the sky.
    Shoot();
    const int cx = Px(0.0f), cy = Py(0.5f);
    const Rgb yellowish = At(cx + 30, cy - 17);
    EXPECT_GT(yellowish.r, 150);
    EXPECT_GT(yellowish.g, 130);
    EXPECT_TRUE(Near(At(cx + 30, cy + 17), At(cx + 60, cy + 60), 8)) << "the sky";
}

}  // namespace
}  // namespace hx::sdl
