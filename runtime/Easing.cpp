/*
 * Evaluate settles both ends of the range first, then picks the curve's formula for the progress
 * in between.
 */
#include "runtime/Easing.h"

#include <cmath>

namespace hx {
namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, each shifted to its own lowest point. Since n is d squared,
// the first reaches 1 at t = 1/d. At t = 0.5 the second applies: t becomes about -0.045 and the
// result about 0.766.
float OutBounce(float t) {
    const float n = 7.5625f;
    const float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The exponential formulas miss their ends slightly: InExpo would give about 0.001 at 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InBack: {
            const float c1 = 1.70158f;
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return (c1 + 1.0f) * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            float u = t - 1.0f;
            return 1.0f + (c1 + 1.0f) * u * u * u + c1 * u * u;
        }
        case Ease::InElastic: {
            const float c4 = 2.0f * kPi / 3.0f;
            // With c4 the sine repeats every 0.3 of progress, while the power of two scales the
            // swing.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            const float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::OutBounce:
            return OutBounce(t);
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace hx
