// The gem panel and the version label on the lowest row of the screen, and
// the gem dialog that a tap on the panel opens in the middle of the view.
#include "board/Board.h"
#include "runtime/Camera.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillsWiring.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"
#include "skills/GVersion.h"
#include "skills/GameController.h"
#include "skills/SkillSet.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx::screen {
namespace {

using namespace kit;

constexpr float kRoomLeft = -1.3f;  // the gem room's left edge, from its centre
constexpr float kPanelHeight = 0.6f;
constexpr float kPanelTap = 1.06f;  // the height its taps land on
constexpr Color32 kGemPanel{44, 54, 96, 235};
constexpr Color32 kGemTint{110, 226, 255, 255};

struct GemLooks {
    SpriteRef pill, card, gem;
};

const GemLooks& Looks() {
    static const GemLooks looks{art::Panel(268, 104, 52), art::Panel(460, 340, 40), art::Gem(96)};
    return looks;
}

// The card grows in on "OnOpen" and shrinks on "OnClose" until the
// controller hides it.
Animator::Controller CardPop() {
    return [t = -1.0f, closing = false](Animator& a, float dt) mutable {
        GameObject& card = a.gameObject();
        if (a.ConsumeTrigger("OnOpen")) {
            t = 0.0f;
            closing = false;
        }
        if (a.ConsumeTrigger("OnClose") && !closing) {
            t = 0.0f;
            closing = true;
        }
        if (t < 0.0f) return;
        t += dt;
        float k;
        if (closing) {
            const float u = std::min(t / 0.25f, 1.0f);
            k = 1.0f - 0.4f * u * u;
        } else {
            const float u = std::min(t / 0.2f, 1.0f);
            k = u < 1.0f ? 0.8f + 0.2f * (1.0f - (1.0f - u) * (1.0f - u)) +
                               0.06f * std::sin(3.14159265f * u)
                         : 1.0f;
        }
        const Vec3 want{k, k, 1.0f};
        if (!(card.localScale == want)) card.localScale = want;
        if (t >= (closing ? 0.25f : 0.2f)) t = -1.0f;
    };
}

// Watches the dialog from an object that is always shown: each time it
// appears, however it was asked for, the card grows in with its sound.
Animator::Controller DialogWatch(GameController* gc, Animator* card, Board* board) {
    return [gc, card, board, shown = false](Animator&, float) mutable {
        const bool now = gc->dlgIAP != nullptr && gc->dlgIAP->ActiveSelf();
        if (now && !shown) {
            card->SetTrigger("OnOpen");
            board->PlaySnd(board->dlgAppear, board->gameObject().Position(), 0.0f,
                           board->sndVolume);
        }
        shown = now;
    };
}

// The dialog rides on the camera, so it is in the middle of whatever the view
// shows (the pause panel moves the camera).
GameObject& BuildDialog(Scene& s, Board& board, GameController& gc,
                        std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    const GemLooks& looks = Looks();
    assert(s.MainCamera() != nullptr &&
           "the gem dialog rides on the camera: build the camera first");
    GameObject* camObj = &s.MainCamera()->gameObject();
    GameObject& dlg = s.CreateObject("DlgIAP", camObj);
    dlg.localPosition = {0.0f, 0.0f, -camObj->localPosition.z};
    // As large a part of a wide view as of a phone's upright one.
    dlg.AddComponent<Animator>().controller = [cam = s.MainCamera()](Animator& a, float) {
        if (cam == nullptr) return;
        const float k =
            std::clamp(std::min(cam->VisibleWidth(), cam->VisibleHeight()) / 10.8f, 1.0f, 1.8f);
        const Vec3 want{k, k, 1.0f};
        if (!(a.gameObject().localScale == want)) a.gameObject().localScale = want;
    };

    // The dim over everything takes every tap outside the card: it closes.
    GameObject& dim = Local(s, dlg, "Dim", {});
    AddSprite(dim, art.white, {kCard, 20}, Color::From(ui::kDim));
    dim.localScale = {70.0f, 70.0f, 1.0f};
    auto& dimTap = dim.AddComponent<Button>();
    dimTap.size = {0.64f, 0.64f};
    dimTap.sorting = {kCard, 20};
    GameObject& card = Local(s, dlg, "Card", {});
    AddImage(card, looks.card, {4.6f, 3.4f}, {kCard, 21}, palette::kPanel);
    card.AddComponent<Animator>().controller = CardPop();
    auto& cardTap = card.AddComponent<Button>();  // a tap on the card itself does nothing
    cardTap.size = {4.6f, 3.4f};
    cardTap.sorting = {kCard, 21};

    const Color ink = Color::From(palette::kPanelInk);
    AddText(Local(s, card, "Title", {0.0f, 1.22f, 0.0f}), "Your gems", 0.34f, {kCard, 22}, ink);
    AddImage(Local(s, card, "Gem", {-0.75f, 0.52f, 0.0f}), looks.gem, {0.7f, 0.7f}, {kCard, 22},
             kGemTint);
    GameObject& count = Local(s, card, "Count", {-0.22f, 0.52f, 0.0f});
    gc.dlgGemsNumText = &AddText(count, "0", 0.56f, {kCard, 22}, ink, TextAlign::Left);
    gc.dlgGemsNumText->maxWidth = 2.35f;
    // What they are: the guided game's reward, and nothing in play spends them.
    const char* const about[] = {"A reward for the guided game.", "Keep them: nothing costs gems."};
    for (int k = 0; k < 2; ++k) {
        GameObject& line = Local(s, card, "About" + std::to_string(k),
                                 {0.0f, -0.14f - 0.36f * static_cast<float>(k), 0.0f});
        AddText(line, about[k], 0.26f, {kCard, 22}, ink).maxWidth = 4.1f;
    }

    GameObject& close = Local(s, card, "Close", {0.0f, -1.12f, 0.0f});
    AddImage(close, looks.pill, {2.0f, 0.72f}, {kCard, 23}, palette::kButton);
    AddText(Local(s, close, "Caption", {}), "Close", 0.32f, {kCard, 24},
            Color::From(palette::kIconInk));
    auto& closeTap = close.AddComponent<Button>();
    closeTap.size = {2.0f, 1.1f};
    closeTap.sorting = {kCard, 24};
    Animator* pop = card.GetComponent<Animator>();
    auto hide = [&gc, &board, pop] {
        if (!gc.dlgIAP->ActiveSelf() ||
            gc.scene().Timers().IsInvoking(gc.gameObject().Id(), "OnHideIAPDlg"))
            return;
        pop->SetTrigger("OnClose");
        board.PlaySnd(board.dlgDisappear, board.gameObject().Position(), 0.0f, board.sndVolume);
        gc.HideIAPDlg();
    };
    closeTap.onClick.push_back(hide);
    dimTap.onClick.push_back(hide);
    controls.push_back({"gemsclose", {&close}});
    dlg.SetActive(false);
    return dlg;
}

}  // namespace

void BuildGemsAndVersion(Scene& s, Board& board, ScreenParts& parts,
                         std::vector<NamedControl>& controls) {
    const GemLooks& looks = Looks();
    GameObject& gcObj = s.CreateObject("GameController");
    auto& gc = gcObj.AddComponent<GameController>();
    gc.board = &board;
    SkillsOf(board).gameController = &gc;
    gc.uiUnit = ui::kUiUnit;

    // The panel keeps its left edge at the room's and grows to the right.
    GameObject& gems = Child(s, nullptr, "GemPanel", {-3.6f, -11.2f, 0.0f});
    parts.gems = &gems;
    const float width = 238.0f * ui::kUiUnit;
    GameObject& panel = Local(s, gems, "Panel", {kRoomLeft + width * 0.5f, 0.0f, 0.0f});
    gc.gemPanel = &AddImage(panel, looks.pill, {width, kPanelHeight}, {kHud, 0}, kGemPanel);
    auto& tap = panel.AddComponent<Button>();
    tap.size = {width, kPanelTap};
    tap.sorting = {kHud, 1};
    AddImage(Local(s, gems, "Gem", {kRoomLeft + 0.27f, 0.0f, 0.0f}), looks.gem, {0.38f, 0.38f},
             {kHud, 1}, kGemTint);
    GameObject& num = Local(s, gems, "GemsNum", {kRoomLeft + 0.52f, 0.0f, 0.0f});
    gc.gemsNumText = &AddText(num, "5", 0.32f, {kHud, 2}, {1, 1, 1, 1}, TextAlign::Left);
    gc.gemsNumText->maxWidth = 1.8f;
    controls.push_back({"gems", {&panel}});

    gc.dlgIAP = &BuildDialog(s, board, gc, controls);
    gems.AddComponent<Animator>().controller =
        DialogWatch(&gc, gc.dlgIAP->FindChild("Card")->GetComponent<Animator>(), &board);
    tap.onClick.push_back([&gc] { gc.ShowIAPDlg(); });

    GameObject& version = Child(s, nullptr, "Version", {5.0f, -11.2f, 0.0f});
    AddText(version, "", 0.3f, {kHud, 2}, Color::From(ui::kMuted), TextAlign::Right);
    gc.clsGVersion = &version.AddComponent<GVersion>();
    parts.version = &version;
    gc.UpdateGemNum();
}

}  // namespace hx::screen
