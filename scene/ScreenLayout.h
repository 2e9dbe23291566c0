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

    std::vector<std::pair<GameObject*, Vec3>> builtScales_;

    Rect safe_;
    Vec2 origin_;  // the safe area's middle from the camera's, world units
    float ppu_ = 1.0f;
    bool landscape_ = false;
    float boardScale_ = 1.0f;
    Vec2 helpOnScreen_;                // the help button from the camera's centre
    std::size_t helpCellsPlaced_ = 0;  // the guided game's cells when it was last laid out
};

}  // namespace hx
