#pragma once

#include "runtime/Audio.h"

namespace hx::sounds {

// The calm music loop, made in code: 24 bars at 80 beats a minute (72 s) of
// soft chords, bass, a bell arpeggio and a slow tune in three phrases, in
// stereo at 44100 Hz. The end runs on into the start, so it loops without a
// seam. Its peak is kMusicPeak of full scale. Each call makes a new clip (a
// few tens of milliseconds); it touches no shared state, so any thread may
// call it.
ClipRef MakeMusic();

inline constexpr float kMusicPeak = 0.537f;

}  // namespace hx::sounds
