#pragma once

#include "runtime/Audio.h"
#include "runtime/Object.h"

#include <optional>

namespace hx {

struct Template;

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

    // Every one-shot sound: a copy of the sound template `tpl` at `pos`, with
    // no rotation, under `parent`, plays `src` once; `lifeTime` replaces the
    // template's when given.
    static void Spawn(Scene& scene, const Template& tpl, GameObject* parent, const Vec3& pos,
                      const ClipRef& src, float volume, float delay,
                      std::optional<float> lifeTime = std::nullopt);
};

}  // namespace hx
