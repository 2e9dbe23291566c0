#pragma once

#include "runtime/FrontEnd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hx::sdl {

// Opens the game's window: `width` x `height` logical pixels, portrait,
// resizable and sharp on high-DPI screens. With `offscreen` there is no
// window to see: drawing goes to a picture of exactly `width` x `height`
// pixels made by the software renderer, so screenshots come out the same on
// every machine. Without `withAudio`, or when no sound device opens, Audio()
// is null; with `recordAudio` too, a machine without a sound device still
// mixes (into SDL's dummy device), so that the mix can be recorded. Returns
// null, with a log line, when no video can be opened.
std::unique_ptr<FrontEnd> CreateFrontEnd(int width, int height, bool offscreen, bool withAudio,
                                         bool recordAudio = false);

// A rectangle of pixels, from the top left.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What drawing the last frame involved, for measuring tools and tests.
struct FrameStats {
    int items = 0;             // drawable components found
    int drawCalls = 0;         // of those, drawn (each particle counts)
    int redrawnPercent = 100;  // share of the picture drawn again (the rest was kept)
    int hidden = 0;            // drawables not drawn where an opaque picture covers them
    std::size_t spriteTextures = 0;
    std::size_t bakedTextures = 0;  // sprites kept tinted and scaled
    std::size_t textTextures = 0;
    std::uint64_t textsRasterised = 0;  // since the front end opened
    int textsEnlarged = 0;              // texts drawn from a smaller texture scaled up (blocky)
    // What the last picture's present sent to the window: only what changed
    // where the renderer allows it, all of it otherwise; nothing offscreen.
    std::vector<Rect> presented;
};
// Zeros for a front end that this file did not make.
FrameStats LastFrameStats(const FrontEnd& fe);
// The next draw paints the whole picture instead of only what changed (the
// front end does this itself when the window's pixels were lost).
void ForgetLastPicture(FrontEnd& fe);
// The picture the last draw left in the window (or, offscreen, the picture),
// `width` x `height` RGBA pixels row by row from the top; false when it
// cannot be read or the front end is not this file's.
bool ReadWindowPicture(FrontEnd& fe, std::vector<std::uint8_t>& rgba, int& width, int& height);

}  // namespace hx::sdl
