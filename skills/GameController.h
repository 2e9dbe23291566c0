#pragma once

#include "runtime/Object.h"

namespace hx {

class GVersion;
class TextRenderer;

// The app-wide controller: owns the gem count. One instance, the first that
// woke. Sounds of the cells are parented to its object.
class GameController : public Component {
public:
    static GameController* instance;

    GameObject* dlgIAP = nullptr;
    int gemsNum = 5;
    TextRenderer* gemsNumText = nullptr;
    GVersion* clsGVersion = nullptr;

    ~GameController() override;
    void Awake() override;
    // Shows the gem count (when the screen has a label for it).
    void UpdateGemNum();
};

}  // namespace hx
