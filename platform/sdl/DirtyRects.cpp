/*
 * Collects screen rectangles and reduces them to fewer, larger ones. Empty input is dropped on the
 * way in; until Merge runs, the list may hold overlaps, which Area counts twice.
 */
#include "platform/sdl/DirtyRects.h"

namespace hx::sdl {
namespace {

constexpr long kSlack = 48 * 48;  // joining may draw this many extra pixels
constexpr std::size_t kMostRects = 16;

long AreaOf(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

}  // namespace

void DirtyRects::Add(const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) rects_.push_back(r);
}

void DirtyRects::Merge() {
    bool merged = true;
    // Each join restarts the scan, since the grown rectangle may now reach ones already passed; a
    // join removes one entry, so the loop ends.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&rects_[i], &rects_[j], &u);
                // Two 40x40 squares 50 pixels apart have a 130x40 union: 5200 is within 3200 +
                // 2304, so they join.
                if (SDL_HasIntersection(&rects_[i], &rects_[j]) ||
                    AreaOf(u) <= AreaOf(rects_[i]) + AreaOf(rects_[j]) + kSlack) {
                    rects_[i] = u;
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (rects_.size() > kMostRects) {
        SDL_Rect u = rects_[0];
        for (const SDL_Rect& r : rects_) SDL_UnionRect(&u, &r, &u);
        rects_.assign(1, u);
    }
}

// Rectangles are tested one at a time, so a box covered only by two together still counts as cut.
bool DirtyRects::CutsThrough(const SDL_Rect& r) const {
    for (const SDL_Rect& d : rects_) {
        SDL_Rect cut;
        if (SDL_IntersectRect(&r, &d, &cut) && (cut.w != r.w || cut.h != r.h)) return true;
    }
    return false;
}

long DirtyRects::Area() const {
    long a = 0;
    for (const SDL_Rect& r : rects_) a += AreaOf(r);
    return a;
}

}  // namespace hx::sdl
