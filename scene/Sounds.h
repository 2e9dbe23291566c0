#pragma once

#include "runtime/Audio.h"

#include <string>
#include <vector>

namespace hx::sounds {

// Every clip the game plays, synthesized in code: short soft blips, chimes and
// whooshes, and a calm music loop. Made once per process and shared.
//
// Prepare starts making them all on worker threads, so that the work overlaps
// with opening the window; All and Music then wait for what is not done yet.
//
// A build without threads (HEXRISE_NO_THREADS, the browser) makes nothing
// until asked: All gives every effect at once, still silent (no samples), and
// each MakeSomeMore call fills in one of them, then a piece of the music once
// StartMusic asked for it (MusicMaker). The main loop calls it once a frame after the first
// picture, so nothing of this delays that picture. Frame thread only.
void Prepare();
const std::vector<ClipRef>& All();
ClipRef Get(const std::string& name);
// Makes the next piece still missing; false when nothing is left (always,
// with worker threads).
bool MakeSomeMore();

// The music loop takes longest to make. StartMusic begins making it on a
// worker thread (without threads: marks it wanted for MakeSomeMore);
// MusicIfReady gives it once it is done (null before), and Music waits for
// it. Without StartMusic, Music makes it on the spot.
void StartMusic();
ClipRef MusicIfReady();
ClipRef Music();

}  // namespace hx::sounds
