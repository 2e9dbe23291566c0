// Measures what drawing the real game costs with the software renderer: a
// board is set up so that one move sets off a chain of merges (flights,
// particles, trails, rising numbers), and every frame whose picture changed
// is drawn offscreen, timed in CPU time of this thread.
//
//   sdl_draw_stats [--size WxH] [--shots DIR] [--every N]
//
// Prints the first (cold) frame, then median, 99th percentile and worst of
// the cascade's frames. With --shots, every Nth drawn frame is also saved as
// a PNG for looking at.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Session.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/RenderHash.h"
#include "runtime/Storage.h"

namespace {

double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

bool Free(const hx::BlockGrid* g, const std::vector<int>& used) {
    return std::find(used.begin(), used.end(), g->gridIdx) == used.end();
}

// Puts blocks around a middle cell so that moving a 1 onto it merges four 1s
// into a 3, which joins three 3s into a 5, and so on. Returns the cells to
// tap (the moving block, then its target), or an empty list.
std::vector<int> SetUpCascade(hx::Session& s) {
    hx::Board& b = s.board();
    s.ClearBoard();
    s.SetBuffer({2, 4, 6});
    const hx::BlockGrid* core = nullptr;
    for (const hx::BlockGrid* g : b.blockGrids) {
        if (g->adjoinBlocks.size() == 6) {
            core = g;
            if (g->gridIdx >= static_cast<int>(b.blockGrids.size()) / 2) break;
        }
    }
    if (core == nullptr) return {};
    std::vector<int> used{core->gridIdx};
    for (const hx::BlockGrid* n : core->adjoinBlocks) used.push_back(n->gridIdx);
    auto& around = core->adjoinBlocks;
    // Three 1s next to the core.
    for (int k = 0; k < 3; ++k) s.Place(around[static_cast<std::size_t>(k)]->gridIdx, 1);
    // For 3, 5 and 7: one next to the core and two more touching that one.
    for (int step = 0; step < 3; ++step) {
        const hx::BlockGrid* n = around[static_cast<std::size_t>(3 + step)];
        int value = 3 + 2 * step;
        s.Place(n->gridIdx, value);
        int added = 0;
        for (const hx::BlockGrid* m : n->adjoinBlocks) {
            if (added == 2) break;
            if (!Free(m, used)) continue;
            bool touchesCore = false;
            for (const hx::BlockGrid* c : m->adjoinBlocks) touchesCore = touchesCore || c == core;
            if (touchesCore) continue;
            s.Place(m->gridIdx, value);
            used.push_back(m->gridIdx);
            ++added;
        }
    }
    // The moving 1: as far from the core as a free cell with a way there.
    for (auto it = b.blockGrids.rbegin(); it != b.blockGrids.rend(); ++it) {
        const hx::BlockGrid* g = *it;
        if (g->block != nullptr || !Free(g, used)) continue;
        bool nearOnes = false;
        for (const hx::BlockGrid* m : g->adjoinBlocks) {
            nearOnes = nearOnes || (m->block != nullptr) || m == core;
        }
        if (nearOnes) continue;
        if (!s.Place(g->gridIdx, 1)) continue;
        if (s.Path(g->gridIdx, core->gridIdx).size() >= 2) return {g->gridIdx, core->gridIdx};
        // No way through: try another start.
        s.ClearBoard();
        return {};
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1080;
    int height = 2400;
    std::string shots;
    int every = 10;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else if (a == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (a == "--every" && i + 1 < argc) {
            every = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: sdl_draw_stats [--size WxH] [--shots DIR] [--every N]\n");
            return 2;
        }
    }
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) / ("hexrise-draw-stats-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    hx::Storage::SetPrivatePath(dir.string());
    if (!shots.empty()) std::filesystem::create_directories(shots, ec);

    auto fe = hx::sdl::CreateFrontEnd(width, height, true, false);
    if (!fe) return 1;
    int rc = 0;
    {
        hx::Session::Options opt;
        opt.seed = 7;
        opt.screen = fe->ScreenSize();
        hx::Session session(opt);
        session.board().ReNew(false);
        session.Settle();

        double t0 = ThreadMs();
        fe->Render(session.scene());
        double first = ThreadMs() - t0;
        t0 = ThreadMs();
        fe->Render(session.scene());
        double second = ThreadMs() - t0;

        std::vector<int> taps = SetUpCascade(session);
        if (taps.size() != 2) {
            std::fprintf(stderr, "sdl_draw_stats: could not set up the cascade\n");
            rc = 1;
        } else {
            int valueBefore = 0;
            session.Settle();
            session.Tap(taps[0]);
            session.Tap(taps[1]);
            std::vector<double> frames;
            std::uint64_t last = 0;
            int drawn = 0;
            const double end = session.scene().Time() + 30.0;
            while (!session.Settled() && session.scene().Time() < end) {
                session.Step();
                std::uint64_t h = hx::RenderStateHash(session.scene());
                if (h == last) continue;
                last = h;
                t0 = ThreadMs();
                fe->Render(session.scene());
                frames.push_back(ThreadMs() - t0);
                if (!shots.empty() && drawn % every == 0) {
                    char name[64];
                    std::snprintf(name, sizeof name, "/frame%04d.png", drawn);
                    fe->Screenshot(session.scene(), shots + name);
                }
                ++drawn;
            }
            const hx::BlockGrid* core = session.board().blockGrids[static_cast<std::size_t>(taps[1])];
            int valueAfter = core->block != nullptr ? core->block->blockValue : 0;
            (void)valueBefore;
            std::printf("size %dx%d, software renderer\n", width, height);
            std::printf("first frame (cold caches): %.2f ms, second: %.2f ms\n", first, second);
            std::printf("cascade: %zu frames drawn, median %.2f ms, p99 %.2f ms, worst %.2f ms (CPU)\n",
                        frames.size(), Percentile(frames, 0.5), Percentile(frames, 0.99),
                        frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end()));
            std::printf("moved 1 from cell %d to %d; that cell now holds %d\n", taps[0], taps[1], valueAfter);
        }
    }
    fe.reset();
    std::filesystem::remove_all(dir, ec);
    return rc;
}
