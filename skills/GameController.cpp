#include "skills/GameController.h"

#include <string>

#include "runtime/Render.h"

namespace hx {

GameController* GameController::instance = nullptr;

void GameController::Awake() {
    if (instance == nullptr) instance = this;
}

// Cleared only when the component goes, after every OnDestroy of its scene:
// the board still saves the gem count from its own.
GameController::~GameController() {
    if (instance == this) instance = nullptr;
}

void GameController::UpdateGemNum() {
    if (gemsNumText != nullptr) gemsNumText->text = std::to_string(gemsNum);
}

}  // namespace hx
