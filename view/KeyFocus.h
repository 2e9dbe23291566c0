#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hx {

// The four arrow keys.
enum class Arrow { Left, Right, Up, Down };

// The cell the keyboard focus goes to from `cell` on a board of `cols`
// columns and `rows` rows (index = row × cols + column, row 0 at the bottom,
// odd columns half a step higher): left and right along the row, up and down
// to the cell straight above or below, which the columns of the hexagons
// stack. Each step lands on a neighbour of `cell`; at the board's edge the
// focus stays where it is.
int FocusStep(int cols, int rows, int cell, Arrow arrow);

// The controls Tab walks, by the names the scenario runner presses them by.
// Only those that can be pressed now count, so each screen walks its own: a
// dialog's or a card's controls come first, then the pause panel's, then the
// main screen's (pause, help, removal, poles, undo, gems) and the guided
// game's removal button.
inline constexpr const char* kTabOrder[] = {"gemsclose", "confirm", "cancel",    "again",  "toplay",
                                            "resume",    "newgame", "sound",     "music",  "mode",
                                            "sky",       "pause",   "help",      "remove", "poles",
                                            "undo",      "gems",    "helpremove"};

// A stop of the Tab walk: a control's name, or the board (the empty name).
// The stop after `from` (before it, `backwards`) in the walk of the board
// followed by kTabOrder, wrapping round, among the stops that are open now:
// the board when `boardOpen`, a control when `pressable` says so. A `from`
// that is not open starts the walk: its first open stop (its last,
// backwards). `from` itself when nothing is open.
std::string NextTabStop(const std::string& from, bool backwards, bool boardOpen,
                        const std::function<bool(std::string_view)>& pressable);

// Where the keyboard's focus is and whether its ring shows. The focus is on
// a cell of the board or on a control; the cell is kept while the focus is
// on a control or the ring is hidden, so that it comes back where it was.
struct KeyFocus {
    int cell = -1;        // the board's focused cell; -1 before the first key
    std::string control;  // the focused control; empty: the focus is on the board
    bool shown = false;   // the ring shows; a tap or click hides it

    // What a key asks of the screen.
    enum class Act { None, TapCell, PressControl };

    // An arrow: the focus goes back to the board, or moves over it when it
    // is there and shows. A hidden ring or a focus on a control only comes
    // back, on `cell` (on `start` when it is no cell of a `cols` × `rows`
    // board). Nothing while the board is closed.
    void OnArrow(Arrow a, int cols, int rows, int start, bool boardOpen);
    // Enter or Space: taps the focused cell or presses the focused control
    // when the ring shows and its target is open; a hidden ring only shows.
    Act OnEnter(int cols, int rows, int start, bool boardOpen, bool controlPressable);
    // Tab (Shift+Tab `backwards`): the next stop (NextTabStop); the ring shows.
    void OnTab(bool backwards, int cols, int rows, int start, bool boardOpen,
               const std::function<bool(std::string_view)>& pressable);
    // A tap or a click by the player.
    void OnPointer() { shown = false; }
};

}  // namespace hx
