// Measures what drawing the real game costs with the software renderer: a
// board is set up so that one move sets off a chain of merges (flights,
// particles, trails, rising numbers), and every frame whose picture changed
// is drawn offscreen, timed in CPU time of this thread.
//
//   sdl_draw_stats [--size WxH] [--frames] [--shots DIR] [--every N]
//
// Prints the first (cold) frame, then median, 99th percentile and worst of
// the cascade's frames, and of the pause panel sliding in and out; --frames
// prints each frame. With --shots, every Nth
// drawn frame is also saved as a PNG for looking at.

#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/RenderHash.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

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
// into a 3, which then joins three 3s into a 5, which joins three 5s into a
// 7. One neighbour of the middle cell stays free as the way in. Returns the
// cells to tap (the moving block, then its target), or an empty list.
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
    const auto& around = core->adjoinBlocks;
    for (int k = 0; k < 3; ++k) s.Place(around[static_cast<std::size_t>(k)]->gridIdx, 1);
    for (int step = 0; step < 2; ++step) {
        const hx::BlockGrid* n = around[static_cast<std::size_t>(3 + step)];
        const int value = 3 + 2 * step;
        s.Place(n->gridIdx, value);
        int added = 0;
        for (const hx::BlockGrid* m : n->adjoinBlocks) {
            if (added == 2) break;
            if (!Free(m, used)) continue;
            s.Place(m->gridIdx, value);
            used.push_back(m->gridIdx);
            ++added;
        }
    }
    // The moving 1: far from the middle, touching no block, with a way there.
    for (auto it = b.blockGrids.rbegin(); it != b.blockGrids.rend(); ++it) {
        const hx::BlockGrid* g = *it;
        if (g->block != nullptr || !Free(g, used)) continue;
        bool touches = false;
        for (const hx::BlockGrid* m : g->adjoinBlocks)
            touches = touches || m->block != nullptr || m == core;
        if (touches || s.Path(g->gridIdx, core->gridIdx).size() < 2) continue;
        s.Place(g->gridIdx, 1);
        return {g->gridIdx, core->gridIdx};
    }
    return {};
}

void Report(const char* what, const std::vector<double>& frames) {
    std::printf("%s: %zu frames drawn, median %.2f ms, p99 %.2f ms, worst %.2f ms (CPU)\n", what,
                frames.size(), Percentile(frames, 0.5), Percentile(frames, 0.99),
                frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end()));
}

// Steps the game as the main loop does and draws every frame whose picture changed.
struct Drawing {
    hx::Session& session;
    hx::FrontEnd& fe;
    bool perFrame;
    std::string shots;
    int every;
    std::uint64_t last = 0;
    int drawn = 0;

    std::vector<double> UntilSettled() {
        std::vector<double> frames;
        const double end = session.scene().Time() + 30.0;
        // At least a second, so that moves started by a call (not a tap) get going.
        const double least = session.scene().Time() + 1.0;
        while ((!session.Settled() || session.scene().Time() < least) &&
               session.scene().Time() < end) {
            session.Step();
            std::uint64_t h = hx::RenderStateHash(session.scene());
            if (h == last) continue;
            last = h;
            double t0 = ThreadMs();
            fe.Render(session.scene());
            frames.push_back(ThreadMs() - t0);
            if (perFrame) {
                hx::sdl::FrameStats fs = hx::sdl::LastFrameStats(fe);
                std::printf("frame %3d: %6.2f ms, %d items, %3d%% redrawn, %d draws, %zu baked\n",
                            drawn, frames.back(), fs.items, fs.redrawnPercent, fs.drawCalls,
                            fs.bakedTextures);
            }
            if (!shots.empty() && drawn % every == 0) {
                char name[64];
                std::snprintf(name, sizeof name, "/frame%04d.png", drawn);
                fe.Screenshot(session.scene(), shots + name);
            }
            ++drawn;
        }
        return frames;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int width = 1080;
    int height = 2400;
    std::string shots;
    int every = 10;
    bool perFrame = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else if (a == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (a == "--frames") {
            perFrame = true;
        } else if (a == "--every" && i + 1 < argc) {
            every = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(
                stderr,
                "usage: sdl_draw_stats [--size WxH] [--frames] [--shots DIR] [--every N]\n");
            return 2;
        }
    }
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) /
               ("hexrise-draw-stats-" + std::to_string(::getpid()));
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
            session.Settle();
            Drawing run{session, *fe, perFrame, shots, every};
            session.Tap(taps[0]);
            session.Tap(taps[1]);
            std::vector<double> cascade = run.UntilSettled();
            const hx::BlockGrid* core =
                session.board().blockGrids[static_cast<std::size_t>(taps[1])];
            const int valueAfter = core->block != nullptr ? core->block->blockValue : 0;
            // The pause panel slides in and out: the camera moves, so every frame is drawn whole.
            session.board().OnGamePause();
            std::vector<double> pause = run.UntilSettled();
            session.board().OnGameResume(false);
            std::vector<double> resume = run.UntilSettled();
            pause.insert(pause.end(), resume.begin(), resume.end());

            std::printf("size %dx%d, software renderer\n", width, height);
            std::printf("first frame (cold caches): %.2f ms, second: %.2f ms\n", first, second);
            Report("cascade", cascade);
            Report("pause and resume", pause);
            std::printf("moved 1 from cell %d to %d; that cell now holds %d\n", taps[0], taps[1],
                        valueAfter);
        }
    }
    fe.reset();
    std::filesystem::remove_all(dir, ec);
    return rc;
}
