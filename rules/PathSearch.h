#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

namespace hx {

// The neighbours of cell `k` on a board of `cols` columns and `rows` rows
// (index = row × cols + column, row 0 at the bottom, odd columns half a step
// higher), clockwise from straight below: below, lower left, upper left,
// above, upper right, lower right. Missing ones are skipped; the others keep
// that order. Writes them to the front of `out` and returns how many (0..6).
// The relation is symmetric.
int HexNeighbours(int cols, int rows, int k, std::array<int, 6>& out);

// Path of a moving piece over a board of cells numbered 0 .. cellCount − 1.
// Knows nothing of the cells themselves: the caller supplies the neighbour
// lists and says which cells may be entered. Keeps its scratch between
// searches, so a search on a board no larger than before allocates nothing.
class PathSearch {
  public:
    // The path from `from` to `to`, start first, both ends included: a
    // shortest chain of neighbouring cells that enters only cells for which
    // `isEmpty(k)` holds (`from` itself may hold the piece). Of several
    // equally short chains it is the one that, step by step, takes the
    // neighbour that comes first in its cell's list. Just `from` when the two
    // are one cell; empty when `to` cannot be reached.
    // `neighbours(k)` yields cell k's neighbours as cell indices (any range of
    // int), in tie-break order; the relation must be symmetric. The result
    // stays valid until the next search.
    //
    // Cost: linear in the cells within the path's length of `to`, no
    // recursion.
    template <class Neighbours, class IsEmpty>
    const std::vector<int>& Find(int cellCount, int from, int to, const Neighbours& neighbours,
                                 const IsEmpty& isEmpty);

  private:
    // Makes room for `cellCount` cells and forgets the previous search's
    // distances.
    void Begin(int cellCount);
    bool Reached(int k) const { return mark_[static_cast<std::size_t>(k)] == stamp_; }
    int Dist(int k) const { return dist_[static_cast<std::size_t>(k)]; }
    void Reach(int k, int d) {
        mark_[static_cast<std::size_t>(k)] = stamp_;
        dist_[static_cast<std::size_t>(k)] = d;
    }

    std::vector<unsigned> mark_;  // a cell's distance is valid when its mark is `stamp_`
    std::vector<int> dist_;       // steps to `to`
    std::vector<int> queue_;
    std::vector<int> path_;
    unsigned stamp_ = 0;
};

template <class Neighbours, class IsEmpty>
const std::vector<int>& PathSearch::Find(int cellCount, int from, int to,
                                         const Neighbours& neighbours, const IsEmpty& isEmpty) {
    assert(from >= 0 && from < cellCount && to >= 0 && to < cellCount && "cell out of range");
    path_.clear();
    if (from == to) {
        path_.push_back(from);
        return path_;
    }
    if (!isEmpty(to)) return path_;
    Begin(cellCount);

    // Steps to `to` over empty cells, one ring at a time, until `from` is
    // met. Every ring nearer than `from` is then complete, which is all the
    // walk below reads.
    queue_.clear();
    Reach(to, 0);
    queue_.push_back(to);
    bool met = false;
    for (std::size_t head = 0; head < queue_.size() && !met; ++head) {
        const int u = queue_[head];
        const int d = Dist(u) + 1;
        for (int n : neighbours(u)) {
            if (Reached(n)) continue;
            if (n == from) {
                Reach(n, d);
                met = true;
                break;
            }
            if (!isEmpty(n)) continue;
            Reach(n, d);
            queue_.push_back(n);
        }
    }
    if (!met) return path_;

    // Each step takes the first neighbour in list order that is one step
    // nearer; that choice at every step is the tie-break between equally
    // short paths.
    int cur = from;
    path_.push_back(cur);
    while (cur != to) {
        const int want = Dist(cur) - 1;
        int next = -1;
        for (int n : neighbours(cur)) {
            if (Reached(n) && Dist(n) == want) {
                next = n;
                break;
            }
        }
        assert(next >= 0 && "neighbour lists must be symmetric");
        if (next < 0) {
            path_.clear();
            return path_;
        }
        cur = next;
        path_.push_back(cur);
    }
    return path_;
}

}  // namespace hx
