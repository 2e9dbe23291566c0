#pragma once

// Figures for the statistics screen's tests: 50 kept games and a histogram
// over every block value, the most the screen ever has to show.

#include "persist/StatsFile.h"

#include <string>

namespace hx::test {

inline Stats WideFigures() {
    Stats s;
    for (int k = 0; k < 60; ++k) {
        StatsTurn t;
        t.moved = true;
        t.merges = 3;
        t.longestChain = 1 + k % 7;
        t.topBlock = 1 + k % 30;
        t.score = 1000 + (k * 7919) % 900000;
        t.strikes = k % 2;
        t.removals = k % 3 == 0 ? 1 : 0;
        FeedTurn(s, t);
        EndGame(s, GameEnd::Over, t.score, t.topBlock, "");
    }
    return s;
}

// Writes `s` as the statistics file into `dir`.
inline void WriteStatsFile(const std::string& dir, const Stats& s) {
    StatsFile::ToStore(s).Save(dir + "/" + StatsFile::kFileName);
}

}  // namespace hx::test
