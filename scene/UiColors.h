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

// The dialogs (the pause panel, its question, the game-over card): opaque
// faces, and inks that read on them at a contrast of 4.5:1 or more.
inline constexpr Color32 kDialogFace{240, 242, 250, 255};
inline constexpr Color32 kDialogInk{30, 36, 70, 255};
inline constexpr Color32 kDialogMuted{78, 86, 120, 255};
inline constexpr Color32 kDialogButton{60, 84, 180, 255};  // under white captions
inline constexpr Color32 kDialogWarm{190, 70, 40, 255};    // under white captions
inline constexpr Color32 kDialogOff{110, 112, 130, 255};
inline constexpr Color32 kBanner{255, 204, 84, 255};  // a new best, under dark ink

}  // namespace hx::ui
