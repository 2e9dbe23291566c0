#pragma once

// The size of the guided first game's board (its script is made for it):
// cells numbered row by row from the bottom left, index = row * kTutorialCols
// + column.
namespace hx {

inline constexpr int kTutorialCols = 5;
inline constexpr int kTutorialRows = 8;
inline constexpr int kTutorialCells = kTutorialCols * kTutorialRows;

}  // namespace hx
