#pragma once

#include "runtime/Audio.h"
#include "runtime/Object.h"

namespace hx {

// One short-lived sound: made from the sound template at the sound's place,
// plays its clip once (optionally after a delay) and destroys itself
// `lifeTime` seconds after PlaySound. The delay is not added to the lifetime.
class SoundPlayer : public Component {
public:
    float lifeTime = 2.0f;
    AudioSource* sndPlayer = nullptr;

    void Awake() override;
    void PlaySound(const ClipRef& src, float volume, float delay = 0.0f);
    void OnDelMe();
};

}  // namespace hx
