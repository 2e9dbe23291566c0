// The pause panel's bar of the game's ID, and what keeps the ID, the word
// after a copy and the vibration switch in step with the game.
#include "board/Board.h"
#include "runtime/Device.h"
#include "scene/Art.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/UiColors.h"

#include <string>

namespace hx::screen {
namespace {

using namespace kit;

constexpr float kCopiedSeconds = 1.6f;  // how long the bar says what a copy did

class GameIdRow : public Component {
  public:
    Board* board = nullptr;
    ScreenParts* parts = nullptr;

    // A press: the ID to the clipboard, and a word of how that went.
    void Copy() {
        const std::string id = board->GameIdText();
        if (id.empty()) return;
        Device* d = Device::Current();
        said_ = d != nullptr && d->CopyText(id) ? "copied " + id : "copy it by hand: " + id;
        sayFor_ = kCopiedSeconds;
    }

    void Update(float dt) override {
        if (sayFor_ > 0.0f) {
            sayFor_ -= dt;
            if (sayFor_ <= 0.0f) said_.clear();
        }
        const std::string id = board->GameIdText();
        std::string text = !said_.empty()            ? said_
                           : id.empty()              ? "this game has no ID"
                           : board->dailyDay.empty() ? "game " + id
                                                     : "daily " + id;
        Set(parts->gameIdCaption, text);
        const bool on = board->isVibration;
        Show(parts->vibrationOff, on);
        Show(parts->vibrationOn, !on);
        Set(parts->vibrationCaption, on ? "vibration on" : "vibration off");
        // A copy's word stays up its time, however still the screen is.
        if (sayFor_ > 0.0f) scene().KeepAwake();
    }

  private:
    static void Set(TextRenderer* t, const std::string& text) {
        if (t != nullptr && t->text != text) t->text = text;
    }
    static void Show(GameObject* o, bool on) {
        if (o != nullptr && o->ActiveSelf() != on) o->SetActive(on);
    }

    std::string said_;
    float sayFor_ = 0.0f;
};

}  // namespace

void BuildGameIdRow(Scene& s, Board& board, ScreenParts& parts, GameObject& panel, float y,
                    std::vector<NamedControl>& controls) {
    GameObject& bar = Local(s, panel, "BtnGameId", {0.0f, y, 0.0f});
    constexpr float w = 6.2f, h = 1.1f;
    auto& img = bar.AddComponent<Image>();
    img.sprite = art::Panel(static_cast<int>(w * 100.0f), static_cast<int>(h * 100.0f), 34);
    img.size = {w, h};
    img.color = Color::From(ui::kSwatchBar);
    img.sorting = {kPanel, 1};
    GameObject& label = Local(s, bar, "GameIdCaption", {0.0f, 0.0f, 0.0f});
    parts.gameIdCaption = &AddText(label, "", 0.46f, {kPanel, 3}, Color::From(ui::kDialogInk));
    parts.gameIdCaption->maxWidth = w - 0.4f;
    auto& row = panel.AddComponent<GameIdRow>();
    row.board = &board;
    row.parts = &parts;
    auto& button = bar.AddComponent<Button>();
    button.size = {w, h};
    button.sorting = {kPanel, 1};
    button.onClick.push_back([&row] { row.Copy(); });
    controls.push_back({"gameid", {&bar}});
}

}  // namespace hx::screen
