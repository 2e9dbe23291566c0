// The undo button in the header: it takes the last turn back, and shows
// dimmed while there is nothing to take back.
#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/SkillTips.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hx::screen {

using namespace kit;

namespace {

constexpr float kDimFace = 0.35f;  // the face's alpha while there is nothing to take back
constexpr float kDimIcon = 0.45f;  // and the arrow's
constexpr float kFadeTime = 0.15f;

// Follows whether a turn can be taken back: bright when one can (or will,
// once the turn that plays now is over), dimmed otherwise. It only writes
// what changed.
class UndoLook : public Component {
  public:
    Board* board = nullptr;
    SpriteRenderer* face = nullptr;
    SpriteRenderer* icon = nullptr;

    void Awake() override {
        assert(board != nullptr && face != nullptr && icon != nullptr &&
               "UndoLook: the builder sets the board and the pictures");
        Apply();
    }
    void Update(float dt) override {
        // A turn that plays has been kept to take back: the button stays
        // bright through it unless the turn ends the game.
        const bool on = board->CanUndo() || (board->TurnRunning() && board->isGameing);
        const float target = on ? 1.0f : 0.0f;
        if (lit_ == target) return;
        const float step = dt / kFadeTime;
        lit_ = lit_ < target ? std::min(target, lit_ + step) : std::max(target, lit_ - step);
        Apply();
        if (lit_ != target) scene().KeepAwake();
    }

  private:
    void Apply() {
        Color f = Color::From(palette::kButton);
        f.a *= kDimFace + (1.0f - kDimFace) * lit_;
        Color i = Color::From(palette::kIconInk);
        i.a *= kDimIcon + (1.0f - kDimIcon) * lit_;
        if (!(face->color == f)) face->color = f;
        if (!(icon->color == i)) icon->color = i;
    }
    float lit_ = 0.0f;
};

}  // namespace

void BuildUndoButton(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    GameObject* hud = board.panelPauseBtn != nullptr ? board.panelPauseBtn->Parent() : nullptr;
    GameObject& holder = Child(s, hud, "UndoBtn", {-4.55f, 10.25f, 0.0f});
    GameObject& btn = IconButton(
        s, &holder, "BtnUndo", {-4.55f, 10.25f, 0.0f}, art.undo, Color::From(palette::kButton),
        {kHud, 6},
        [&board, &parts, &holder] {
            if (parts.tips != nullptr && parts.tips->TookPress()) return;  // held for its tip
            if (board.CanUndo()) {
                board.Undo();
                return;
            }
            board.PlaySnd(board.pathDeny, holder.Position(), 0.0f, board.sndVolume);
            if (parts.tips != nullptr) parts.tips->Show(SkillTips::Tip::Undo);
        },
        0.92f);
    auto& look = btn.AddComponent<UndoLook>();
    look.board = &board;
    look.face = btn.GetComponent<SpriteRenderer>();
    look.icon = btn.Children().front()->GetComponent<SpriteRenderer>();
    parts.undo = &holder;
    controls.push_back({"undo", {&btn}});
}

}  // namespace hx::screen
