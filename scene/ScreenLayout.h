#pragma once

#include "runtime/Object.h"
#include "runtime/Scene.h"
#include "scene/ScreenParts.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace hx {

class Board;
class BlockBuffer;
class Button;
class Camera;

// Fits the screen around the board to the screen's shape, at start and at
// once whenever the shape changes (a resize, full screen, a turned phone).
//
// Where the screen is at least as tall as the design (10.8 by 24.2 world
// units), the camera shows the design's width and the header and the foot
// keep to the top and bottom edges; on a shorter or wider screen it shows the
// whole design height instead, so nothing is ever cut off. A landscape screen
// puts the header beside the board. A board larger than its room is drawn
// smaller until it fits. The guided game below the board is laid out the
// same way for the camera's view of it, clear of the board's own view where
// the two meet; the help button keeps one place on the screen wherever the
// camera looks.
class ScreenLayout : public Component {
  public:
    static constexpr float kDesignWidth = 10.8f;
    static constexpr float kDesignHeight = 24.2f;

    Camera* camera = nullptr;
    Board* board = nullptr;
    BlockBuffer* buffer = nullptr;
    ScreenParts parts;

    void Awake() override;
    // Again once every object is awake: the guided game's cells are made
    // after the layout's first placing.
    void Start() override { Apply(); }
    // Keeps the help button with the camera, and lays out the guided game
    // again once its cells are there.
    void Update(float dt) override;
    void OnDestroy() override;
    // Places everything for the scene's current screen size.
    void Apply();

    bool Landscape() const { return landscape_; }
    // The part of the screen the layout keeps everything in, pixels from the
    // top left: the platform's safe area, or FixedInsets where it tells none.
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    Rect SafeArea() const { return safe_; }
    // Screen pixels per world unit.
    float PixelsPerUnit() const { return ppu_; }
    // From this many pixels per world unit on, no text is drawn smaller than
    // 11 pixels and no control smaller than 40; a smaller screen shows the
    // same design drawn smaller as a whole.
    static constexpr float kLeastPixelsPerUnit = 38.0f;
    // The smallest letters a text may have on a screen the layout accepts.
    static constexpr float kLeastTextPixels = 11.0f;
    bool Accepted() const { return ppu_ >= kLeastPixelsPerUnit - 1e-3f; }
    // The margin kept on a screen whose platform reports no safe area.
    static Scene::Insets FixedInsets(Vec2 screenPx);
    // The board's scale on this screen (1 where it fits as designed).
    float BoardScale() const { return boardScale_; }
    // On a screen at least the size of a small phone, every control a finger
    // presses takes at least this many CSS pixels each way (a page's, or the
    // screen's own pixels where there is no page).
    static constexpr float kLeastTouchCss = 44.0f;
    // The least side of a control's hit area on this screen, world units; 0
    // on a screen smaller than any phone, which shows the design smaller as a
    // whole.
    float LeastTouch() const { return touch_; }
    // The controls whose hit areas the layout keeps at LeastTouch (the scene
    // sets them once they are all built).
    std::vector<NamedControl> controls;

  private:
    void PlaceHeaderPortrait(float top, float halfW);
    void PlaceHeaderLandscape(float top, float bottom, float halfW, float boardLeft,
                              float boardRight);
    void PlacePanels(float halfW, float halfH);
    void PlaceSkills(float halfW, float halfH, float boardLeft, float boardRight, float boardCy);
    // The energy gauge's caption shows only where its letters read.
    void ShowEnergyLabelWhereItReads();
    void PlaceTutorial(float halfW, float halfH);
    void FollowCamera();
    // Places `o` at (x, y) from the safe area's middle.
    void Put(GameObject* o, float x, float y) const;
    // Half the width of the whole screen, world units.
    float FullHalfW() const;
    // Sizes a header item at `k` times the size it was built with.
    void Grow(GameObject* o, float k);
    // Keeps the hit area of every shown control at least LeastTouch each way
    // as it is drawn now (a larger one as it was built).
    void ReachAll();
    // The rooms the screen's parts take, world units: what the design gives
    // them, more where controls must be larger to be hit.
    struct Rooms {
        float side = 0;     // beside the board, for the energy gauge and the poles
        float lowestY = 0;  // the lowest row's middle, from the view's foot
        float footY = 0;    // the foot row's middle (badge, removal button)
        float foot = 0;     // under the board
        float icon = 0;     // the side of the round buttons at the top (pause, undo, help)
        float inset = 0;    // their middles from the view's top and side edges
        float gap = 0;      // between the middles of two of them side by side
    };
    Rooms RoomsFor(float touch) const;

    std::vector<std::pair<GameObject*, Vec3>> builtScales_;
    std::vector<std::pair<Button*, Vec2>> builtHits_;
    Rooms rooms_;
    float touch_ = 0.0f;

    Rect safe_;
    Vec2 origin_;  // the safe area's middle from the camera's, world units
    float ppu_ = 1.0f;
    bool landscape_ = false;
    float boardScale_ = 1.0f;
    Vec2 helpOnScreen_;                // the help button from the camera's centre
    std::size_t helpCellsPlaced_ = 0;  // the guided game's cells when it was last laid out
};

}  // namespace hx
