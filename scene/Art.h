#pragma once

#include "runtime/Math.h"
#include "runtime/Render.h"

#include <string>

namespace hx::art {

// Pictures made in code. Shapes are drawn light on transparent so that a
// sprite renderer's tint gives them their colour; sizes are in pixels at
// 100 pixels per world unit unless the function says otherwise. A picture
// has its size at once and is painted the first time its pixels are asked
// for (Sprite::Pixels), so that making one costs next to nothing.

// A flat-topped hexagon cell with a soft bevel, `w` x `h` pixels.
SpriteRef HexCell(int w, int h);
// A block: a raised hexagon with a glossy top, `w` x `h` pixels.
SpriteRef HexBlock(int w, int h);
// The glowing ring around a focused cell.
SpriteRef HexRing(int w, int h);
// A glow around the outline of the hexagon that HexBlock draws in `inner` x
// `innerH` pixels: brightest on the outline, fading out over the margin of
// the `w` x `h` picture and over `inside` pixels towards the middle. With no
// margin it is a bright rim on the block's own edge.
SpriteRef HexHalo(int w, int h, int inner, int innerH, float inside);
// A blurred hexagon drawn black: the shadow under a lifted block.
SpriteRef HexShadow(int w, int h);
// A bold diagonal cross with round ends (a refused move).
SpriteRef Cross(int size);
// A soft round dot (particles, sparks).
SpriteRef Dot(int size);
// A rounded rectangle panel with a light border.
SpriteRef Panel(int w, int h, int radius);
// An even white square, opaque to its edges (a stretched cover).
SpriteRef Flat(int size);
// A round button face.
SpriteRef RoundButton(int size);
// Icons drawn white: "pause", "play", "sound", "mute", "music", "nomusic", "renew",
// "undo", "chart", "daily", "vibrate", "novibrate".
SpriteRef Icon(const std::string& name, int size);
// A fly-off shard (a small triangle).
SpriteRef Shard(int size);
// A text sprite: drawn by the front end with the game's bold font.
SpriteRef Text(const std::string& name, const std::string& text, float height);

// The level badge and the gems. Drawn light on transparent like the rest.
// A five-pointed star with a soft bevel, point up.
SpriteRef Star(int size);
// A ring `band` pixels wide touching the edges of a `size` picture; with
// `upperHalf` only the part above the middle line.
SpriteRef RingBand(int size, int band, bool upperHalf);
// A round medal with a raised rim, `size` pixels across.
SpriteRef Medal(int size);
// A jagged electric arc around a circle of `size` pixels, drawn glowing; the
// same `seed` draws the same arc.
SpriteRef Bolt(int size, unsigned seed);
// A soft upright bar of light, `w` x `h` pixels.
SpriteRef Gleam(int w, int h);
// A cut gem with its facets in greys, `size` pixels across.
SpriteRef Gem(int size);

// The electric-pole strike: a charge pole (an orb on a mast with insulator
// rings and a foot), `w` x `h` pixels.
SpriteRef ChargePole(int w, int h);
// A jagged bolt along the picture's height: a white core in a pale blue
// glow, faded at both ends; made to be stretched.
SpriteRef Beam(int w, int h);
// A target reticle: a ring with four ticks pointing in over a faint disc.
SpriteRef Reticle(int size);

// The energy gauge: an upright capsule `w` x `h` pixels. `Back` is the tube
// with its dark inside and light rim (drawn under the fill), `Glass` its rim
// and a gloss stripe on a clear inside (drawn over the fill), `Glow` a soft
// halo filling the picture around it.
enum class TubePart { Back, Glass, Glow };
SpriteRef EnergyTube(int w, int h, TubePart part);
// A lightning flash icon, `size` pixels square.
SpriteRef LightningIcon(int size);

// The guided first game: a cartoon hand with its index finger out, white
// with a dark outline and a soft shadow, drawn `size` pixels tall on a
// picture `size` wide and `height` tall (a hand turned sideways fits a lower
// one), turned `degrees` anticlockwise from pointing straight up (the turn is
// painted in, so the picture is drawn upright). PointingHandTip is where the
// fingertip lies from the picture's centre, in world units at scale 1.
SpriteRef PointingHand(int size, int height, float degrees);
Vec2 PointingHandTip(int size, float degrees);

}  // namespace hx::art
