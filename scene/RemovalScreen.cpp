// The removal button at the foot of the screen: the stock in a disc, "Remove"
// and the blocks one use takes (or the time until the next use), over a mask
// that fills while a use is on its way. It slides aside with the pause panel.
#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillTips.h"
#include "scene/SkillsWiring.h"
#include "skills/BtnRandDel.h"
#include "skills/SkillSet.h"

#include <cassert>
#include <cmath>

namespace hx::screen {
namespace {

using namespace kit;

constexpr float kW = 2.4f;
constexpr float kH = 1.2f;
constexpr float kPulseTime = 0.35f;
constexpr float kAtRest = 0.2f;  // how near its marker the button must be to take taps

// Keeps the button's look and its readiness in step with the stock and the
// screen: greyed while no use is in stock, a pulse when a use comes back, and
// no taps while paused, slid away or while the guided board is shown. Writes
// only what changed, so an idle button costs no frame.
class RemovalLook : public Component {
  public:
    Board* board = nullptr;
    BtnRandDel* del = nullptr;
    Button* button = nullptr;
    GameObject* body = nullptr;
    Image* face = nullptr;
    SpriteRenderer* disc = nullptr;
    TextRenderer* discText = nullptr;

    void Awake() override {
        assert(board != nullptr && del != nullptr &&
               "RemovalLook: the builder sets the board and the button");
    }
    void Update(float dt) override {
        const bool paused = board->btnResume != nullptr && board->btnResume->ActiveInHierarchy();
        const GameObject* show = board->btnDelShow;
        const bool atRest =
            show == nullptr || std::fabs(gameObject().Position().x - show->Position().x) <= kAtRest;
        const bool take = !paused && atRest && !board->gamePauseImm;
        if (button != nullptr && button->interactable != take) button->interactable = take;

        const bool ready = del->delCounts > 0;
        Set(face, ready ? palette::kButton : palette::kButtonOff);
        if (disc != nullptr) SetColor(disc->color, ready ? palette::kPanel : palette::kCaption);
        if (discText != nullptr)
            SetColor(discText->color, ready ? palette::kButton : palette::kPanelInk);

        if (lastCount_ >= 0 && del->delCounts > lastCount_) pulse_ = 0.0f;
        lastCount_ = del->delCounts;
        Pulse(dt);
    }

  private:
    static void SetColor(Color& c, Color32 want) {
        const Color w = Color::From(want);
        if (!(c.r == w.r && c.g == w.g && c.b == w.b && c.a == w.a)) c = w;
    }
    static void Set(Image* im, Color32 want) {
        if (im != nullptr) SetColor(im->color, want);
    }
    void Pulse(float dt) {
        if (pulse_ < 0.0f || body == nullptr) return;
        pulse_ += dt;
        const float u = std::min(pulse_ / kPulseTime, 1.0f);
        const float k = u >= 1.0f ? 1.0f : 1.0f + 0.12f * std::sin(3.14159265f * u);
        body->localScale = {k, k, 1.0f};
        if (u >= 1.0f) {
            pulse_ = -1.0f;
        } else {
            scene().KeepAwake();
        }
    }

    int lastCount_ = -1;
    float pulse_ = -1.0f;
};

}  // namespace

void BuildRemovalButton(Scene& s, Board& board, ScreenParts& parts,
                        std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    GameObject& root = Child(s, nullptr, "BtnDelRandom", {3.6f, -10.4f, 0.0f});
    auto& del = root.AddComponent<BtnRandDel>();
    del.eWorkMode = BtnRandDel::WorkMode::byTimer;
    del.board = &board;
    SkillsOf(board).btnRandDel = &del;
    board.btnDelRandom = &root;
    board.btnDelShow = &Child(s, nullptr, "BtnDelShow", {3.6f, -10.4f, 0.0f});
    board.btnDelHide = &Child(s, nullptr, "BtnDelHide", {7.5f, -10.4f, 0.0f});
    parts.removal = &root;

    GameObject& body = Local(s, root, "Body", {0.0f, 0.0f, 0.0f});
    GameObject& faceObj = Local(s, body, "Face", {0.0f, 0.0f, 0.0f});
    auto& face = faceObj.AddComponent<Image>();
    face.sprite = art.panel;
    face.size = {kW, kH};
    face.color = Color::From(palette::kButton);
    face.sorting = {kHud, 1};

    // Fills from the left while a use is on its way; empty once it is back.
    GameObject& maskObj = Local(s, body, "Mask", {0.0f, 0.0f, 0.0f});
    auto& mask = maskObj.AddComponent<Image>();
    mask.sprite = art.panel;
    mask.size = {kW, kH};
    mask.color = {1.0f, 1.0f, 1.0f, 0.3f};
    mask.fill = Image::Fill::Horizontal;
    mask.fillAmount = 0.0f;
    mask.sorting = {kHud, 2};
    del.comMask = &mask;

    GameObject& discObj = Local(s, body, "Stock", {-0.74f, 0.0f, 0.0f});
    discObj.localScale = {0.62f, 0.62f, 1.0f};
    auto& disc = AddSprite(discObj, art.button, {kHud, 3}, Color::From(palette::kPanel));
    GameObject& countObj = Local(s, body, "StockCount", {-0.74f, 0.0f, 0.0f});
    del.curCount = &AddText(countObj, "0", 0.46f, {kHud, 4}, Color::From(palette::kButton));

    GameObject& textObj = Local(s, body, "Text", {0.4f, 0.0f, 0.0f});
    del.btnText = &AddText(textObj, "Remove 3", 0.34f, {kHud, 4}, Color::From(palette::kIconInk));
    del.btnText->maxWidth = 1.55f;

    auto& button = root.AddComponent<Button>();
    button.size = {kW, kH};
    button.sorting = {kHud, 1};
    button.onClick.push_back([&del, &parts] {
        if (parts.tips != nullptr && parts.tips->TookPress()) return;  // held for its tip
        const int before = del.delCounts;
        del.OnBtnPress();
        if (parts.tips != nullptr && del.delCounts < before)
            parts.tips->FirstUse(SkillTips::Tip::Removal);
    });
    controls.push_back({"remove", {&root}});

    auto& look = root.AddComponent<RemovalLook>();
    look.board = &board;
    look.del = &del;
    look.button = &button;
    look.body = &body;
    look.face = &face;
    look.disc = &disc;
    look.discText = del.curCount;
}

}  // namespace hx::screen
