#include "rules/PathSearch.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace hx::test {
namespace {

// A board as the path rules see it: neighbour lists as the game builds them
// and the cells that hold a block.
struct Grid {
    int cols = 0;
    int rows = 0;
    std::vector<std::vector<int>> adj;
    std::vector<char> taken;

    Grid(int c, int r)
        : cols(c), rows(r), adj(static_cast<std::size_t>(c * r)), taken(adj.size(), 0) {
        std::array<int, 6> out{};
        for (int k = 0; k < Cells(); ++k) {
            const int n = HexNeighbours(cols, rows, k, out);
            adj[static_cast<std::size_t>(k)].assign(out.begin(), out.begin() + n);
        }
    }
    int Cells() const { return cols * rows; }
    bool Empty(int k) const { return taken[static_cast<std::size_t>(k)] == 0; }
    std::string Name() const {
        std::string s = std::to_string(cols) + "x" + std::to_string(rows) + " taken:";
        for (int k = 0; k < Cells(); ++k) {
            if (!Empty(k)) s += " " + std::to_string(k);
        }
        return s;
    }
};

// The rule as the game first had it: depth first in neighbour order, a cell
// entered again only along a strictly shorter path, its path list copied from
// the caller's; nothing is entered beyond the target.
class Recursion {
  public:
    explicit Recursion(const Grid& g) : g_(g) {}

    std::vector<int> Path(int from, int to) {
        paths_.assign(static_cast<std::size_t>(g_.Cells()), {});
        deep_.assign(static_cast<std::size_t>(g_.Cells()), g_.Cells());
        Check(from, to, nullptr, 0);
        return paths_[static_cast<std::size_t>(to)];
    }

  private:
    void Check(int f, int t, const std::vector<int>* fs, int deep) {
        const auto fi = static_cast<std::size_t>(f);
        if (deep >= deep_[fi]) return;
        paths_[fi].clear();
        if (fs != nullptr) paths_[fi].insert(paths_[fi].end(), fs->begin(), fs->end());
        paths_[fi].push_back(f);
        deep_[fi] = deep;
        if (f == t) return;
        for (int n : g_.adj[fi]) {
            if (g_.Empty(n)) Check(n, t, &paths_[fi], deep + 1);
        }
    }

    const Grid& g_;
    std::vector<std::vector<int>> paths_;
    std::vector<int> deep_;
};

std::vector<int> Search(PathSearch& s, const Grid& g, int from, int to) {
    auto neighbours = [&g](int k) -> const std::vector<int>& {
        return g.adj[static_cast<std::size_t>(k)];
    };
    auto isEmpty = [&g](int k) { return g.Empty(k); };
    return s.Find(g.Cells(), from, to, neighbours, isEmpty);
}

Grid RandomGrid(int cols, int rows, double density, std::mt19937& rng) {
    Grid g(cols, rows);
    std::bernoulli_distribution wall(density);
    for (auto& t : g.taken) t = wall(rng) ? 1 : 0;
    return g;
}

TEST(PathSearch, TakesTheFirstShortestPathInNeighbourOrder) {
    // 4 columns, 3 rows: 0, 1, 5, 10, 11 and 0, 1, 6, 10, 11 and 0, 1, 6, 7, 11
    // are as short as the path taken.
    struct Case {
        std::vector<int> taken;
        std::vector<int> path;
    };
    const std::vector<Case> cases = {
        {{0}, {0, 4, 5, 10, 11}},
        {{0, 4}, {0, 1, 5, 10, 11}},
        {{0, 4, 5}, {0, 1, 6, 10, 11}},
        {{0, 4, 5, 10}, {0, 1, 6, 7, 11}},
    };
    PathSearch search;
    for (const Case& c : cases) {
        Grid g(4, 3);
        for (int k : c.taken) g.taken[static_cast<std::size_t>(k)] = 1;
        SCOPED_TRACE(g.Name());
        EXPECT_EQ(Search(search, g, 0, 11), c.path);
        EXPECT_EQ(Recursion(g).Path(0, 11), c.path);
    }
}

TEST(PathSearch, RefusesWhatNoPathOfEmptyCellsReaches) {
    struct Case {
        int cols, rows;
        std::vector<int> taken;
        int from, to;
        std::vector<int> path;
    };
    const std::vector<Case> cases = {
        {1, 1, {0}, 0, 0, {0}},                 // the start is its own path
        {4, 3, {0, 5}, 0, 5, {}},               // the target holds a block
        {4, 3, {0, 1, 4}, 0, 11, {}},           // the start is walled in
        {4, 3, {0, 7, 10}, 0, 11, {}},          // so is the target
        {3, 1, {0, 1}, 0, 2, {}},               // a row cut in two
        {3, 1, {0}, 0, 2, {0, 1, 2}},           // ... and open
        {4, 3, {5}, 0, 11, {0, 1, 6, 10, 11}},  // the start may be empty
    };
    PathSearch search;
    for (const Case& c : cases) {
        Grid g(c.cols, c.rows);
        for (int k : c.taken) g.taken[static_cast<std::size_t>(k)] = 1;
        SCOPED_TRACE(g.Name() + " " + std::to_string(c.from) + "->" + std::to_string(c.to));
        EXPECT_EQ(Search(search, g, c.from, c.to), c.path);
        EXPECT_EQ(Recursion(g).Path(c.from, c.to), c.path);
    }
}

// One search object for every board, growing and shrinking, so stale scratch
// from a larger board would show. The recursion's cost grows steeply with the
// open space around the start: boards up to 6x6 are compared for every pair,
// larger ones for a few; square boards over 256 cells are walled all over,
// the other large ones only leave a window of up to 8x8 cells open.
TEST(PathSearch, AgreesWithTheRecursionOnRandomBoardsOfEverySize) {
    std::mt19937 rng(20240611);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PathSearch search;
    int compared = 0;
    int found = 0;
    for (int cols = 1; cols <= 32; ++cols) {
        for (int rows = 1; rows <= 32; ++rows) {
            const bool small = cols <= 6 && rows <= 6;
            const bool large = cols * rows > 256;
            const bool window = large && cols != rows;
            const double fewest = small ? 0.0 : (window ? 0.15 : (large ? 0.3 : 0.25));
            const double most = large && !window ? 0.45 : 0.5;
            std::uniform_real_distribution<double> density(fewest, most);
            for (int b = 0; b < (small ? 2 : 1); ++b) {
                Grid g = RandomGrid(cols, rows, density(rng), rng);
                // The open part: columns c0 .. c0 + w - 1, rows r0 .. r0 + h - 1.
                const int w = window ? std::min(cols, 8) : cols;
                const int h = window ? std::min(rows, 8) : rows;
                const int c0 = between(0, cols - w);
                const int r0 = between(0, rows - h);
                for (int k = 0; k < g.Cells(); ++k) {
                    const int i = k / cols;
                    const int j = k % cols;
                    if (i < r0 || i >= r0 + h || j < c0 || j >= c0 + w) {
                        g.taken[static_cast<std::size_t>(k)] = 1;
                    }
                }
                auto inside = [&] {
                    return (r0 + between(0, h - 1)) * cols + c0 + between(0, w - 1);
                };
                Recursion ref(g);
                auto compare = [&](int from, int to) {
                    std::vector<int> want = ref.Path(from, to);
                    ASSERT_EQ(Search(search, g, from, to), want)
                        << g.Name() << ", " << from << " -> " << to;
                    ++compared;
                    found += want.size() > 1 ? 1 : 0;
                };
                if (small) {
                    for (int from = 0; from < g.Cells(); ++from) {
                        for (int to = 0; to < g.Cells(); ++to) compare(from, to);
                    }
                } else {
                    for (int k = 0; k < 2; ++k) {
                        const int to = inside();
                        g.taken[static_cast<std::size_t>(to)] = 0;  // mostly worth a search
                        compare(inside(), to);
                    }
                }
                if (HasFatalFailure()) return;
            }
        }
    }
    // The sample must be mostly real searches, not refusals.
    EXPECT_GT(found, compared / 3) << found << " of " << compared;
}

// The board's own search: neighbour lists of its cells, blocks as walls, the
// path on the target's list.
using BoardPathSearch = GameTest;

TEST_F(BoardPathSearch, TheBoardTakesTheSamePathsAsTheRecursion) {
    StartEmpty(7, 6);
    std::mt19937 rng(99);
    std::bernoulli_distribution wall(0.3);
    Grid g(7, 6);
    for (int k = 0; k < g.Cells(); ++k) {
        if (wall(rng)) {
            ASSERT_TRUE(session->Place(k, 3 + k % 5));
            g.taken[static_cast<std::size_t>(k)] = 1;
        }
    }
    Recursion ref(g);
    int found = 0;
    for (int from = 0; from < g.Cells(); ++from) {
        for (int to = 0; to < g.Cells(); ++to) {
            std::vector<int> want = ref.Path(from, to);
            ASSERT_EQ(session->Path(from, to), want) << from << " -> " << to;
            BlockGrid* target = cell(to);
            EXPECT_EQ(target->pathdeep,
                      want.empty() ? g.Cells() : static_cast<int>(want.size()) - 1);
            found += want.size() > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(found, g.Cells());
}

}  // namespace
}  // namespace hx::test
