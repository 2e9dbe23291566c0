#pragma once

#include <cstdint>

namespace hx {

class Scene;

// A fingerprint of everything the front end would draw: when it is unchanged
// since the last drawn frame, the frame need not be drawn again.
std::uint64_t RenderStateHash(const Scene& scene);

}  // namespace hx
