#pragma once

#include "runtime/Render.h"

namespace hx::art {

// One of the five points of a chunky five-pointed star, point up: point 0 is
// the top one and the others follow clockwise. The point is a kite from the
// star's middle to its tip, with a light and a shaded facet and a thin gap to
// its neighbours, drawn light on a clear `size` x `size` picture whose middle
// is the star's, so that the five pictures laid over each other make the
// whole star.
SpriteRef StarPoint(int size, int point);

}  // namespace hx::art
