#pragma once

namespace hx {

// Easing curves: stateless maps from progress in [0, 1] to eased progress.
// Every curve gives 0 at 0 and 1 at 1; elastic and back curves overshoot.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InBack,
    OutBack,
    InElastic,
    OutElastic,
    OutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace hx
