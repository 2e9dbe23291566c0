#pragma once

#include "runtime/Audio.h"

#include <string>
#include <vector>

namespace hx::sounds {

// Every clip the game plays, synthesized in code: short soft blips, chimes and
// breaths of air, and a calm music loop. Made once per process and shared.
//
// Until somebody hears the game, every clip (the music too) comes without its
// samples, at the length it will have: a game nobody hears (headless, a
// screenshot, a window whose sound device did not open) plays and times its
// sounds exactly as a heard one, and makes none of them.
//
// Listen starts making the samples: on worker threads, whose work
// MakeSomeMore then fills into the clips; in a build without threads
// (HEXRISE_NO_THREADS, the browser), a piece at a time, one piece each
// MakeSomeMore call. The clips are filled in place, so MakeSomeMore belongs
// to the thread that runs the scenes (the frame thread). MakeAllNow makes
// everything at once. Frame thread only.
void Listen();
bool Listening();
void MakeAllNow();
// Fills in what is ready (with worker threads) or makes the next piece
// (without); true while something is still to come.
bool MakeSomeMore();

const std::vector<ClipRef>& All();
ClipRef Get(const std::string& name);
// The music loop (see MakeMusic); its samples are made after the effects'.
ClipRef Music();
bool MusicMade();

}  // namespace hx::sounds
