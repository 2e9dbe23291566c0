#include "skills/GameController.h"

#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "skills/GVersion.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace hx {

GameController* GameController::instance = nullptr;

void GameController::Awake() {
    assert(board != nullptr && "GameController: the builder sets the board");
    if (instance == nullptr) instance = this;
}

// Cleared only when the component goes, after every OnDestroy of its scene:
// the board still saves the gem count from its own.
GameController::~GameController() {
    if (instance == this) instance = nullptr;
}

void GameController::Start() {
    // The front end's own rate; the screen is kept awake by the front end
    // while the game's window is open.
    scene().SetTargetFrameRate(0);
    if (clsGVersion != nullptr) clsGVersion->UpdateVerStr(sPlatform);
    UpdateGemNum();  // the count the board has loaded by now
}

void GameController::UpdateGemNum() {
    const std::string text = std::to_string(gemsNum);
    if (gemsNumText != nullptr && gemsNumText->text != text) gemsNumText->text = text;
    if (dlgGemsNumText != nullptr && dlgGemsNumText->text != text) dlgGemsNumText->text = text;
    if (gemPanel == nullptr) return;
    const float width = static_cast<float>(text.size() * 30 + 208) * uiUnit;
    GameObject& o = gemPanel->gameObject();
    if (!panelLeftKnown_) {
        panelLeft_ = o.localPosition.x - gemPanel->size.x * 0.5f;
        panelLeftKnown_ = true;
    }
    if (gemPanel->size.x != width) gemPanel->size.x = width;
    const float x = panelLeft_ + width * 0.5f;
    if (o.localPosition.x != x) o.localPosition.x = x;
    if (auto* b = o.GetComponent<Button>()) b->size.x = width;
}

void GameController::AddGems(int v) {
    const long long next = static_cast<long long>(gemsNum) + v;
    gemsNum = static_cast<int>(std::clamp<long long>(next, 0, kMaxGems));
    UpdateGemNum();
    board->SaveGameData();
}

bool GameController::SubGem(int v) {
    const long long next = static_cast<long long>(gemsNum) - v;
    if (next < 0) {
        ShowIAPDlg();
        return false;
    }
    gemsNum = static_cast<int>(std::min<long long>(next, kMaxGems));
    UpdateGemNum();
    board->SaveGameData();
    return true;
}

void GameController::ShowIAPDlg() {
    // A close still pending would hide the dialog just shown again.
    scene().Timers().Cancel(gameObject().Id(), "OnHideIAPDlg");
    if (dlgIAP != nullptr) dlgIAP->SetActive(true);
}

void GameController::HideIAPDlg() {
    scene().Timers().Cancel(gameObject().Id(), "OnHideIAPDlg");
    scene().Timers().Invoke(gameObject().Id(), "OnHideIAPDlg", 0.3, [this] { OnHideIAPDlg(); });
}

void GameController::OnHideIAPDlg() {
    if (dlgIAP != nullptr) dlgIAP->SetActive(false);
}

void GameController::RequestGem(const std::string& /*kind*/) {}

}  // namespace hx
