#pragma once

#include <string>
#include <vector>

#include "runtime/Audio.h"

namespace hx::sounds {

// Every clip the game plays, synthesized in code: short soft blips, chimes and
// whooshes, and a calm music loop. Made once per process and shared.
const std::vector<ClipRef>& All();
ClipRef Get(const std::string& name);

}  // namespace hx::sounds
