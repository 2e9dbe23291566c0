#pragma once

#include "runtime/Object.h"
#include "scene/ScreenParts.h"

#include <string>

namespace hx {

class Board;

// Keeps the words and marks around the board in step with the game: the
// captions of the switches and the mode, the ringed sky swatch, the swap
// caption once swapping is open, the game-over card's figures and its dim,
// which controls take taps, and Esc (or a phone's Back) to pause and resume.
// It only writes what changed, so an idle screen stays the same.
class HudBinding : public Component {
  public:
    Board* board = nullptr;
    ScreenParts* parts = nullptr;

    void Awake() override;
    void Update(float dt) override;

  private:
    void Captions();
    void Controls();
    void GameOver(float dt);
    void Keys();

    bool overShown_ = false;
    float overTime_ = 0.0f;
    int lastMode_ = -1;
    int controlsState_ = -1;  // paused and asking, as last applied to the panel
};

}  // namespace hx
