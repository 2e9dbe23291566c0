#pragma once

#include "runtime/Object.h"

#include <string>

namespace hx {

class Board;
class GVersion;
class Image;
class TextRenderer;

// The app-wide controller: owns the gem count and shows it, shows and hides
// the gem dialog and fills in the version label. One instance, the first that
// woke. Sounds of the cells are parented to its object.
class GameController : public Component {
  public:
    static constexpr int kMaxGems = 500000000;
    static GameController* instance;

    Board* board = nullptr;        // saves the game after a change of the count
    GameObject* dlgIAP = nullptr;  // the gem dialog
    int gemsNum = 5;               // 0 .. kMaxGems
    TextRenderer* gemsNumText = nullptr;
    TextRenderer* dlgGemsNumText = nullptr;  // optional: the count inside the dialog
    // The panel behind the number. Its width follows the digits in UI units,
    // `uiUnit` world units each; it keeps its left edge, and a button on its
    // object keeps its size.
    Image* gemPanel = nullptr;
    float uiUnit = 0.005f;
    GVersion* clsGVersion = nullptr;
    std::string sPlatform;  // the distribution channel; may be empty

    ~GameController() override;
    void Awake() override;
    void Start() override;

    // Shows the count; the panel becomes (digits x 30 + 208) UI units wide.
    void UpdateGemNum();
    // Adds `v` gems (at most kMaxGems in all, never below 0) and saves.
    void AddGems(int v);
    // Spends `v` gems and saves; with fewer than `v`, shows the gem dialog,
    // keeps the count and returns false.
    bool SubGem(int v);
    void ShowIAPDlg();
    // Hides the dialog 0.3 s from now.
    void HideIAPDlg();
    void OnHideIAPDlg();
    // There is no way to buy gems: a request does nothing.
    void RequestGem(const std::string& kind);

  private:
    bool panelLeftKnown_ = false;
    float panelLeft_ = 0.0f;  // the panel's left edge, local x
};

}  // namespace hx
