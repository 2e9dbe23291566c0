#pragma once

#include <SDL.h>

#include <vector>

namespace hx::sdl {

// The parts of the picture to draw again: a few rectangles, joined where one
// is cheaper to draw than two.
class DirtyRects {
  public:
    void Clear() { rects_.clear(); }
    // Empty rectangles are ignored.
    void Add(const SDL_Rect& r);
    // Joins what overlaps or lies close; many rectangles become their bounds.
    void Merge();
    // True when `r` is partly, but not wholly, inside one of the rectangles.
    bool CutsThrough(const SDL_Rect& r) const;
    long Area() const;
    const std::vector<SDL_Rect>& Rects() const { return rects_; }

  private:
    std::vector<SDL_Rect> rects_;
};

}  // namespace hx::sdl
