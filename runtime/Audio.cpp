/*
 * Starting a clip sets three things: the start time on the scene's clock, a record in the scene
 * and a voice at the output, if there is one. IsPlaying goes by the clock and the clip's length,
 * not by the voice, so a silent game keeps the same timing.
 */
#include "runtime/Audio.h"

#include "runtime/Scene.h"

namespace hx {
namespace {
const char* const kDelayedPlay = "AudioSource.Play";
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    Scene& s = scene();
    startedAt_ = s.Time();
    record_ =
        s.RecordPlay({s.Time(), clip->name, mute ? 0.0f : volume, gameObject().Position(), loop});
    if (AudioOut* out = s.Audio()) voice_ = out->Play(*clip, mute ? 0.0f : volume, loop);
}

void AudioSource::PlayDelayed(float delay) {
    if (delay <= 0.0f) {
        Play();
        return;
    }
    scene().Timers().Cancel(gameObject().Id(), kDelayedPlay);
    scene().Timers().Invoke(gameObject().Id(), kDelayedPlay, delay, [this] { Play(); });
}

void AudioSource::Stop() {
    Scene& s = scene();
    s.Timers().Cancel(gameObject().Id(), kDelayedPlay);
    // Must come before startedAt_ is reset, which IsPlaying reads; a clip that already ran out is
    // not marked as stopped.
    if (record_ >= 0 && IsPlaying()) s.MarkStopped(record_);
    if (voice_ >= 0) {
        if (AudioOut* out = s.Audio()) out->Stop(voice_);
    }
    voice_ = -1;
    record_ = -1;
    startedAt_ = -1.0;
}

void AudioSource::SetMute(bool m) {
    mute = m;
    if (voice_ >= 0) {
        if (AudioOut* out = scene().Audio()) out->SetVolume(voice_, mute ? 0.0f : volume);
    }
}

bool AudioSource::IsPlaying() const {
    if (startedAt_ < 0.0 || !clip) return false;
    return loop || scene().Time() - startedAt_ < clip->Length();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace hx
