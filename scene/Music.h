#pragma once

#include "runtime/Audio.h"

#include <cstddef>
#include <memory>

namespace hx::sounds {

// The calm music loop, made in code: 24 bars at 80 beats a minute (72 s) of
// soft chords, bass, a bell arpeggio and a slow tune in three phrases, in
// stereo at 44100 Hz. The end runs on into the start, so it loops without a
// seam. Its peak is kMusicPeak of full scale. Each call makes a new clip (a
// few tens of milliseconds); it touches no shared state, so any thread may
// call it.
std::shared_ptr<AudioClip> MakeMusic();
// Frames of the clip MakeMusic makes, without making it.
std::size_t MusicFrames();

inline constexpr float kMusicPeak = 0.537f;

}  // namespace hx::sounds
