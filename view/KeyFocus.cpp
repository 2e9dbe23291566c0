/*
 * Decides where the keyboard focus goes and what a key asks for, without touching the scene.
 * OnArrow moves over the cells with FocusStep and OnTab walks the stops with NextTabStop, while
 * OnEnter only returns an act for the caller to carry out. An empty control means the focus is on
 * the board.
 */
#include "view/KeyFocus.h"

#include <cassert>
#include <iterator>
#include <vector>

namespace hx {
namespace {

bool OnBoard(int cols, int rows, int cell) {
    return cell >= 0 && cell < cols * rows;
}

}  // namespace

int FocusStep(int cols, int rows, int cell, Arrow arrow) {
    assert(cols > 0 && rows > 0 && OnBoard(cols, rows, cell) && "FocusStep: a cell of the board");
    // With 5 columns, cell 7 is row 1, column 2: Up gives 12 and Down gives 2.
    const int row = cell / cols;
    const int col = cell % cols;
    switch (arrow) {
        case Arrow::Left:
            return col > 0 ? cell - 1 : cell;
        case Arrow::Right:
            return col + 1 < cols ? cell + 1 : cell;
        case Arrow::Up:
            return row + 1 < rows ? cell + cols : cell;
        case Arrow::Down:
            return row > 0 ? cell - cols : cell;
    }
    return cell;
}

std::string NextTabStop(const std::string& from, bool backwards, bool boardOpen,
                        const std::function<bool(std::string_view)>& pressable) {
    std::vector<std::string> open;
    if (boardOpen) open.emplace_back();
    for (const char* name : kTabOrder) {
        if (pressable(name)) open.emplace_back(name);
    }
    if (open.empty()) return from;
    // The size is no valid index, so it stands for "not found".
    std::size_t at = open.size();
    for (std::size_t k = 0; k < open.size(); ++k) {
        if (open[k] == from) at = k;
    }
    if (at == open.size()) return backwards ? open.back() : open.front();
    const std::size_t n = open.size();
    // Adding n first keeps the unsigned index from going below zero: with 3 stops, back from 0 is
    // (0 + 3 - 1) % 3 = 2.
    return open[backwards ? (at + n - 1) % n : (at + 1) % n];
}

void KeyFocus::OnArrow(Arrow a, int cols, int rows, int start, bool boardOpen) {
    if (!boardOpen) return;
    // Tested against the current board size, so this catches a cell kept from a larger board as
    // well as the initial -1. The key that places the focus doesn't also move it.
    if (!OnBoard(cols, rows, cell)) {
        cell = OnBoard(cols, rows, start) ? start : 0;
        control.clear();
        shown = true;
        return;
    }
    if (!shown || !control.empty()) {
        control.clear();
        shown = true;
        return;
    }
    cell = FocusStep(cols, rows, cell, a);
}

KeyFocus::Act KeyFocus::OnEnter(int cols, int rows, int start, bool boardOpen,
                                bool controlPressable) {
    if (!control.empty()) {
        if (shown && controlPressable) return Act::PressControl;
        // The focus stays on a control that can't be pressed, with its ring hidden. Once it can
        // be, one Enter shows the ring and the next presses.
        shown = controlPressable;
        return Act::None;
    }
    if (!boardOpen) return Act::None;
    if (!OnBoard(cols, rows, cell)) {
        cell = OnBoard(cols, rows, start) ? start : 0;
        shown = true;
        return Act::None;
    }
    if (!shown) {
        shown = true;
        return Act::None;
    }
    return Act::TapCell;
}

void KeyFocus::OnTab(bool backwards, int cols, int rows, int start, bool boardOpen,
                     const std::function<bool(std::string_view)>& pressable) {
    control = NextTabStop(control, backwards, boardOpen, pressable);
    if (control.empty() && !OnBoard(cols, rows, cell))
        cell = OnBoard(cols, rows, start) ? start : 0;
    // With nothing open NextTabStop hands back the old control, so whether it can be pressed is
    // asked again here.
    shown = control.empty() ? boardOpen : pressable(control);
}

}  // namespace hx
