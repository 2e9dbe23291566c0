/*
 * Gives an image its own copy of a shine material and times the passes from the player's last
 * input. UpdateParam builds and fills the copy, Played sets the time limit on it, and
 * WakeForNextPass reads it back to set a timer. All three share mDynaMaterial, so until
 * UpdateParam has made it the other two have nothing to work on.
 */
#include "view/ImageFlashEffect.h"

#include "runtime/Log.h"
#include "runtime/Scene.h"

#include <cmath>

namespace hx {
namespace {

constexpr const char* kWake = "ShineWake";

}  // namespace

void ImageFlashEffect::Update(float) {
    const InputState& in = scene().Input();
    if (in.pointerDown || in.pointerUp || !in.keysUp.empty()) Played();
}

void ImageFlashEffect::Played() {
    if (!mDynaMaterial) return;
    if (RestAfter > 0.0f) {
        // With RestAfter at 5, input at time 12 sets the limit to 17, and further input moves it
        // on.
        mDynaMaterial->floats["_LightUntil"] =
            static_cast<float>(scene().Time() + static_cast<double>(RestAfter));
    } else {
        // No limit is expressed by a missing entry, so one set earlier has to go.
        mDynaMaterial->floats.erase("_LightUntil");
    }
    WakeForNextPass();
}

void ImageFlashEffect::WakeForNextPass() {
    // The pending timer is dropped first, so that repeated touches don't pile up wake-ups.
    scene().Timers().Cancel(gameObject().Id(), kWake);
    if (!mDynaMaterial) return;
    const double next = NextShinePass(*mDynaMaterial, scene().Time());
    // Without a finite time no timer is set, and the chain of wake-ups rests until Played starts
    // it again.
    if (!std::isfinite(next)) return;
    // Nothing needs to happen then: the band coming into view is a new
    // picture, and the frames after it follow as long as it moves.
    scene().Timers().Invoke(gameObject().Id(), kWake, next - scene().Time(),
                            [this] { WakeForNextPass(); });
}

void ImageFlashEffect::UpdateParam() {
    if (Material == nullptr) {
        Log::Warning("Metarial is miss");
        return;
    }
    if (mGraphic == nullptr) {
        if (auto* img = gameObject().GetComponent<Image>()) {
            mGraphic = img;
        } else if (auto* txt = gameObject().GetComponent<TextRenderer>()) {
            mGraphic = txt;
        } else {
            return;
        }
    }
    auto* image = dynamic_cast<Image*>(mGraphic);
    if (image == nullptr) {
        Log::Error("FlashEffec need component type of Image\xE3\x80\x81RawImage");
        return;
    }
    // Made once; later calls only rewrite its values, and the source Material stays unchanged.
    if (!mDynaMaterial) {
        mDynaMaterial = std::make_unique<hx::Material>(*Material);
        mDynaMaterial->name = Material->name + "(Copy)";
        mDynaMaterial->runtimeOnly = true;
    }
    mDynaMaterial->mainTexture = nullptr;
    if (OverrideTexture) {
        mDynaMaterial->mainTexture = OverrideTexture;
        image->sprite = nullptr;
    } else {
        mDynaMaterial->mainTexture = image->sprite;
    }
    if (Duration > Interval) {
        Log::Warning("ImageFlashEffect.UpdateParam:Duration need less Interval");
        Interval = Duration + 0.5f;
    }
    mDynaMaterial->colors["_LightColor"] = Color;
    mDynaMaterial->floats["_LightPower"] = Power;
    mDynaMaterial->floats["_LightScale"] = Scale;
    mDynaMaterial->floats["_LightAngle"] = Angle;
    mDynaMaterial->floats["_LightDuration"] = Duration;
    mDynaMaterial->floats["_LightInterval"] = Interval;
    mDynaMaterial->floats["_LightOffSetX"] = OffSet;
    image->material = mDynaMaterial.get();
}

}  // namespace hx
