#pragma once

#include <utility>
#include <vector>

#include "runtime/Object.h"
#include "scene/ScreenParts.h"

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
// smaller until it fits.
class ScreenLayout : public Component {
public:
    static constexpr float kDesignWidth = 10.8f;
    static constexpr float kDesignHeight = 24.2f;

    Camera* camera = nullptr;
    Board* board = nullptr;
    BlockBuffer* buffer = nullptr;
    ScreenParts parts;

    void Awake() override;
    void OnDestroy() override;
    // Places everything for the scene's current screen size.
    void Apply();

    bool Landscape() const { return landscape_; }
    // The board's scale on this screen (1 where it fits as designed).
    float BoardScale() const { return boardScale_; }

private:
    void PlaceHeaderPortrait(float top, float halfW);
    void PlaceHeaderLandscape(float top, float bottom, float halfW, float boardLeft, float boardRight);
    void PlacePanels(float halfW, float halfH);
    void PlaceSkills(float halfW, float halfH, float boardLeft, float boardRight, float boardCy);
    // Sizes a header item at `k` times the size it was built with.
    void Grow(GameObject* o, float k);

    std::vector<std::pair<GameObject*, Vec3>> builtScales_;

    bool landscape_ = false;
    float boardScale_ = 1.0f;
};

}  // namespace hx
