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

// The same music made a piece at a time, for a frame thread that has no
// other thread to make it on: each MakeSome adds one piece (a bar of one
// voice, a few notes of the tune, or a part of the echo, the mix or the
// output) and says whether any is left; Clip finishes what is left and gives
// the clip (once).
class MusicMaker {
  public:
    MusicMaker();
    ~MusicMaker();
    MusicMaker(const MusicMaker&) = delete;
    MusicMaker& operator=(const MusicMaker&) = delete;

    bool MakeSome();
    std::shared_ptr<AudioClip> Clip();

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

inline constexpr float kMusicPeak = 0.537f;

}  // namespace hx::sounds
