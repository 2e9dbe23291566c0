#pragma once

// Sizes that the game's design gives in UI units (the gem panel's width, the
// badge light's travel) become world units at this scale.
namespace hx::ui {

inline constexpr float kUiUnit = 0.005f;  // world units per UI unit

// The pause panel and the game-over card at their full size, world units;
// the layout draws them smaller where the view has less room.
inline constexpr float kPanelW = 7.4f;
inline constexpr float kPanelH = 12.4f;
// The pause panel's title line, from the panel's middle: the statistics
// button stands at its right end.
inline constexpr float kPanelTitleY = 5.15f;
inline constexpr float kCardW = 7.4f;
inline constexpr float kCardH = 9.2f;

}  // namespace hx::ui
