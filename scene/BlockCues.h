#pragma once

#include "runtime/Render.h"

namespace hx::art {

// The last value that has a mark of its own.
inline constexpr int kCueValues = 30;

// What the mark of a value is made of: the shape of its pieces and how many.
enum class CueShape { Dot, Bar, Triangle, Ring, Cross };
struct CueMarks {
    CueShape shape;
    int count;  // 1 to 6, laid out as on a die
};

// The marks of `value` (1 .. kCueValues): every six values take the next
// shape, and within six the count runs from one to six, so a merge that
// raises a block by two adds two pieces or turns them into the next shape.
CueMarks MarksOf(int value);

// The mark that stands for `value` on a block while the numbers are hidden:
// its pieces drawn white with a soft dark rim on a clear `w` x `h` picture
// (the block's own size, at 100 pixels per world unit), within the face of
// the block that HexBlock draws at that size. It reads by shape and count
// alone, so it keeps the values apart for every player whatever colours they
// see. Null for a value outside 1 .. kCueValues.
SpriteRef BlockCue(int value, int w, int h);

}  // namespace hx::art
