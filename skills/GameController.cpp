#include "skills/GameController.h"

#include <string>

#include "runtime/Render.h"

namespace hx {

GameController* GameController::instance = nullptr;

void GameController::Awake() {
    if (instance == nullptr) instance = this;
}

void GameController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameController::UpdateGemNum() {
    if (gemsNumText != nullptr) gemsNumText->text = std::to_string(gemsNum);
}

}  // namespace hx
