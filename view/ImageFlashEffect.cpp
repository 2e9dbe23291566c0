/*
 * Gives an image its own copy of a material and writes the effect's settings into it. UpdateParam
 * may run again after a setting changes: the copy is made once and then refilled, so the shared
 * material is never altered.
 */
#include "view/ImageFlashEffect.h"

#include "runtime/Log.h"

namespace hx {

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
    // A text label found above ends here with the error, before a material is made.
    auto* image = dynamic_cast<Image*>(mGraphic);
    if (image == nullptr) {
        Log::Error("FlashEffec need component type of Image\xE3\x80\x81RawImage");
        return;
    }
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
        // A Duration of 4 with an Interval of 3 raises the Interval to 4.5.
        Interval = Duration + 0.5f;
    }
    mDynaMaterial->colors["_LightColor"] = Color;
    mDynaMaterial->floats["_LightPower"] = Power;
    mDynaMaterial->floats["_LightScale"] = Scale;
    mDynaMaterial->floats["_LightAngle"] = Angle;
    mDynaMaterial->floats["_LightDuration"] = Duration;
    mDynaMaterial->floats["_LightInterval"] = Interval;
    mDynaMaterial->floats["_LightOffSetX"] = OffSet;
    // The image gets a bare pointer; mDynaMaterial remains the owner.
    image->material = mDynaMaterial.get();
}

}  // namespace hx
