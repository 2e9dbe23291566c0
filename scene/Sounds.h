#pragma once

#include <string>
#include <vector>

#include "runtime/Audio.h"

namespace hx::sounds {

// Every clip the game plays, synthesized in code: short soft blips, chimes and
// whooshes, and a calm music loop. Made once per process and shared.
//
// Prepare starts making them all on worker threads, so that the work overlaps
// with opening the window; All and Music then wait for what is not done yet.
void Prepare();
const std::vector<ClipRef>& All();
ClipRef Get(const std::string& name);

// The music loop takes longest to make. StartMusic begins making it on a
// worker thread; MusicIfReady gives it once it is done (null before), and
// Music waits for it. Without StartMusic, Music makes it on the spot.
void StartMusic();
ClipRef MusicIfReady();
ClipRef Music();

}  // namespace hx::sounds
