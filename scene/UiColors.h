#pragma once

#include "runtime/Math.h"

// Colours of the screen around the board that the block palette does not own.
namespace hx::ui {

inline constexpr Color32 kGold{255, 204, 84, 255};
inline constexpr Color32 kDim{6, 8, 22, 150};             // behind the game-over card
inline constexpr Color32 kPauseDim{4, 6, 18, 165};        // behind the pause panel
inline constexpr Color32 kSwatchBar{206, 212, 232, 255};  // behind the sky swatches
inline constexpr Color32 kCardShade{28, 34, 62, 255};
inline constexpr Color32 kMuted{120, 128, 160, 255};

}  // namespace hx::ui
