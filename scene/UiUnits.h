#pragma once

// Sizes that the game's design gives in UI units (the gem panel's width, the
// badge light's travel) become world units at this scale.
namespace hx::ui {

inline constexpr float kUiUnit = 0.005f;  // world units per UI unit

}  // namespace hx::ui
