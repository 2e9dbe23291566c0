#pragma once

#include "runtime/Input.h"
#include "runtime/Object.h"
#include "runtime/Render.h"
#include "scene/ScreenParts.h"
#include "view/KeyFocus.h"

#include <string>
#include <vector>

namespace hx {

class Board;
class HexBoard;

// Play by keyboard: the arrows move a focus ring over the cells of the board
// on screen (the guided game's while it shows), Enter or Space taps the
// focused cell, Tab and Shift+Tab walk the controls that can be pressed now
// and Enter presses the one in focus, Backspace and Ctrl+Z undo. A key taps
// and presses as a player's finger would (the scene's queued tap), so each
// screen takes from the keys exactly what it takes from a tap: while the
// pause panel or a dialog covers the board, only its own controls. The ring
// hides when the player taps or clicks and comes back with the next key.
// (Esc is the pause key of HudBinding.)
class KeyBinding : public Component {
  public:
    Board* board = nullptr;
    ScreenParts* parts = nullptr;
    std::vector<NamedControl> controls;  // every control the screen has, by its pressing name
    KeyFocus focus;

    void Awake() override;
    void Update(float dt) override;

    // The cell of the board on screen that the ring shows on; -1 for none.
    int FocusedCell() const;
    // The name of the control the ring shows on; empty for none.
    std::string FocusedControl() const;
    // Backspace and Ctrl+Z: press the undo control as a tap would; nothing
    // while the screen has none that can be pressed.
    void UndoByKey();

  private:
    HexBoard& ShownBoard() const;
    int StartCell() const;
    bool BoardOpen() const;
    // The strike's choice opened by the keys: the pointer held on a cell.
    bool Striking() const;
    void BeginStrike();
    void MoveStrike(Arrow a);
    void EndStrike(bool strike);
    bool Offered(int cell) const;
    GameObject* Control(std::string_view name) const;
    bool Pressable(std::string_view name) const;
    void Handle(Key k);
    void TapAt(const Vec3& world);
    void ShowRing();
    SpriteRef RingPicture(int kind, int w, int h, float band, float halfW, float halfH);

    struct Picture {
        int kind, w, h, band;
        SpriteRef sprite;
    };
    std::vector<Key> pending_;  // keys that wait for a tap in flight
    bool striking_ = false;     // the keys hold the pointer for the strike's choice
    const HexBoard* lastBoard_ = nullptr;
    GameObject* ring_ = nullptr;   // around the focused cell
    GameObject* frame_ = nullptr;  // around the focused control
    std::vector<Picture> pictures_;
};

namespace screen {

// The keyboard's focus over the board and the controls built so far.
KeyBinding& BuildKeys(Scene& s, Board& board, ScreenParts& parts,
                      const std::vector<NamedControl>& controls);

}  // namespace screen
}  // namespace hx
