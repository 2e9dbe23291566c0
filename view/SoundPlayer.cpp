/*
 * Plays a sound on a throwaway object: Spawn copies the template, and PlaySound starts the clip
 * and the timer that leads to OnDelMe.
 */
#include "view/SoundPlayer.h"

#include "runtime/Scene.h"

namespace hx {

void SoundPlayer::Awake() {
    sndPlayer = gameObject().GetComponent<AudioSource>();
}

void SoundPlayer::PlaySound(const ClipRef& src, float volume, float delay) {
    if (sndPlayer != nullptr) {
        sndPlayer->clip = src;
        sndPlayer->volume = volume;
        if (delay != 0.0f) {
            sndPlayer->PlayDelayed(delay);
        } else {
            sndPlayer->Play();
        }
    }
    // Set even without an AudioSource, so that the object still goes away. A delay of 0.5 with a
    // lifetime of 2 leaves the clip 1.5 seconds.
    scene().Timers().Invoke(gameObject().Id(), "OnDelMe", lifeTime, [this] { OnDelMe(); });
}

void SoundPlayer::Spawn(Scene& scene, const Template& tpl, GameObject* parent, const Vec3& pos,
                        const ClipRef& src, float volume, float delay,
                        std::optional<float> lifeTime) {
    if (!tpl) return;
    GameObject& obj = scene.Instantiate(tpl, parent, pos);
    obj.localEuler = {};
    auto* sp = obj.GetComponent<SoundPlayer>();
    if (sp == nullptr) return;
    // Must come before PlaySound, which reads lifeTime for its timer.
    if (lifeTime) sp->lifeTime = *lifeTime;
    sp->PlaySound(src, volume, delay);
}

void SoundPlayer::OnDelMe() {
    if (sndPlayer != nullptr) sndPlayer->Stop();
    scene().Destroy(&gameObject());
}

}  // namespace hx
