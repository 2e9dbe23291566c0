// The front end turns mouse, touch and key events into the game's pointer and
// key state, and window events into Quit / Background.

#include "platform/sdl/EventInjection.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/Camera.h"
#include "runtime/Scene.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace hx::sdl {
namespace {

// An offscreen front end of 200 x 400 pixels; window and picture agree, so a
// window pixel (x, y) is the pointer position (x + 0.5, 400 - y - 0.5).
class Pump : public ::testing::Test {
  protected:
    void SetUp() override {
        fe_ = CreateFrontEnd(200, 400, true, false);
        ASSERT_NE(fe_, nullptr);
        scene_.SetScreenSize(fe_->ScreenSize());
        GameObject& camObj = scene_.CreateObject("Camera");
        scene_.SetMainCamera(&camObj.AddComponent<Camera>());
        // Whatever the system queued while opening is not part of the test.
        InputState scratch;
        fe_->Pump(scratch, scene_);
    }
    FrontEnd::Event PumpNow() { return fe_->Pump(in_, scene_); }

    std::unique_ptr<FrontEnd> fe_;
    Scene scene_;
    InputState in_;
};

TEST_F(Pump, AClickWithinOnePumpIsBothPressedAndReleased) {
    PushMouseButton(true, 50, 100);
    PushMouseButton(false, 52, 104);
    EXPECT_EQ(PumpNow(), FrontEnd::Event::None);
    EXPECT_TRUE(in_.pointerDown);
    EXPECT_TRUE(in_.pointerUp);
    EXPECT_FALSE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.x, 52.5f);
    EXPECT_FLOAT_EQ(in_.pointer.y, 400.0f - 104.5f);
}

TEST_F(Pump, PressHoldAndReleaseAcrossPumps) {
    PushMouseButton(true, 10, 390);
    PumpNow();
    EXPECT_TRUE(in_.pointerDown);
    EXPECT_TRUE(in_.pointerHeld);
    EXPECT_FALSE(in_.pointerUp);
    EXPECT_FLOAT_EQ(in_.pointer.y, 9.5f);  // near the bottom of the picture
    in_.EndFrame();

    PushMouseMotion(30, 300);
    PumpNow();
    EXPECT_FALSE(in_.pointerDown);
    EXPECT_TRUE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.x, 30.5f);
    in_.EndFrame();

    PushMouseButton(false, 40, 200);
    PumpNow();
    EXPECT_FALSE(in_.pointerDown);
    EXPECT_TRUE(in_.pointerUp);
    EXPECT_FALSE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.x, 40.5f);
    in_.EndFrame();

    // A release without a press (it began outside the window) is not a tap.
    PushMouseButton(false, 40, 200);
    PumpNow();
    EXPECT_FALSE(in_.pointerUp);
}

TEST_F(Pump, TheFirstFingerIsThePointerAndTheMouseCopyOfATouchIsIgnored) {
    PushFinger(FingerPhase::Down, 7, 0.25f, 0.75f);
    PushMouseButton(true, 50, 300, true);  // what the system makes of that touch
    PumpNow();
    EXPECT_TRUE(in_.pointerDown);
    EXPECT_TRUE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.x, 50.0f);
    EXPECT_FLOAT_EQ(in_.pointer.y, 100.0f);
    in_.EndFrame();

    // A second finger neither moves nor lifts the pointer.
    PushFinger(FingerPhase::Down, 8, 0.9f, 0.1f);
    PushFinger(FingerPhase::Motion, 8, 0.8f, 0.1f);
    PushFinger(FingerPhase::Up, 8, 0.8f, 0.1f);
    PushFinger(FingerPhase::Motion, 7, 0.5f, 0.5f);
    PumpNow();
    EXPECT_FALSE(in_.pointerDown);
    EXPECT_FALSE(in_.pointerUp);
    EXPECT_TRUE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.x, 100.0f);
    EXPECT_FLOAT_EQ(in_.pointer.y, 200.0f);
    in_.EndFrame();

    PushMouseButton(false, 100, 200, true);
    PumpNow();
    EXPECT_FALSE(in_.pointerUp);
    PushFinger(FingerPhase::Up, 7, 0.5f, 0.25f);
    PumpNow();
    EXPECT_TRUE(in_.pointerUp);
    EXPECT_FALSE(in_.pointerHeld);
    EXPECT_FLOAT_EQ(in_.pointer.y, 300.0f);
}

TEST_F(Pump, KeyReleasesArriveInOrder) {
    PushKeyUp(Key::E);
    PushKeyUp(Key::Space);
    PushKeyUp(Key::F11);
    PushKeyUp(Key::Undo);  // Ctrl+Z
    PumpNow();
    ASSERT_EQ(in_.keysUp.size(), 4u);
    EXPECT_EQ(in_.keysUp[0], Key::E);
    EXPECT_EQ(in_.keysUp[1], Key::Space);
    EXPECT_EQ(in_.keysUp[2], Key::F11);
    EXPECT_EQ(in_.keysUp[3], Key::Undo);
}

TEST_F(Pump, EveryKeyTheGameReadsArrivesAsItself) {
    // Shift+Tab and Ctrl+Z come with their modifier; each is told apart from
    // the key without it.
    const Key keys[] = {Key::E,      Key::B,    Key::G,       Key::F11,       Key::Escape,
                        Key::Space,  Key::Left, Key::Right,   Key::Up,        Key::Down,
                        Key::Return, Key::Tab,  Key::BackTab, Key::BackSpace, Key::Undo};
    for (Key k : keys) PushKeyUp(k);
    PumpNow();
    ASSERT_EQ(in_.keysUp.size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(in_.keysUp[i], keys[i]) << "key " << i;
}

TEST_F(Pump, QuitWinsOverBackground) {
    PushEnterBackground();
    EXPECT_EQ(PumpNow(), FrontEnd::Event::Background);
    EXPECT_EQ(PumpNow(), FrontEnd::Event::None);
    PushQuit();
    PushEnterBackground();
    EXPECT_EQ(PumpNow(), FrontEnd::Event::Quit);
}

TEST_F(Pump, ANewScreenShapeKeepsTheVisibleWidthAndTellsTheScene) {
    // The scene was made for a square screen on which its camera shows 6 units across.
    Scene other;
    other.SetScreenSize({300.0f, 300.0f});
    auto& cam = other.CreateObject("Camera").AddComponent<Camera>();
    cam.orthographicSize = 3.0f;
    other.SetMainCamera(&cam);
    EXPECT_EQ(fe_->Pump(in_, other), FrontEnd::Event::None);
    EXPECT_EQ(other.ScreenSize().x, 200.0f);
    EXPECT_EQ(other.ScreenSize().y, 400.0f);
    EXPECT_FLOAT_EQ(cam.VisibleWidth(), 6.0f);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 6.0f);
    // Nothing changes while the shape stays.
    fe_->Pump(in_, other);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 6.0f);
}

}  // namespace
}  // namespace hx::sdl
