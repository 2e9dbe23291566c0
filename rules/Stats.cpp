/*
 * Keeps the player's statistics. StatsTurnOf condenses one turn's events into a summary, FeedTurn
 * adds it to the lifetime counters and to the game in progress, and EndGame moves that game into
 * the history and clears it for the next. ClampStats brings a whole record back within its limits
 * and makes its totals agree with each other. The functions that modify a record return whether it
 * changed.
 */
#include "rules/Stats.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace hx {
namespace {

// a + b for counters, stopping at Stats::kMost.
int Add(int a, long long b) {
    // A negative b counts as 0, so a counter never goes down here, and the 64-bit sum cannot
    // overflow before it is capped.
    const long long sum = static_cast<long long>(a) + std::max(0LL, b);
    return static_cast<int>(std::min<long long>(sum, Stats::kMost));
}

bool Raise(int& field, int value) {
    if (value <= field) return false;
    field = value;
    return true;
}

// Brings field into lo..hi and tells whether it had to move; lo must not exceed hi.
bool Within(int& field, int lo, int hi) {
    const int kept = std::clamp(field, lo, hi);
    if (kept == field) return false;
    field = kept;
    return true;
}

}  // namespace

int Stats::AverageScore() const {
    if (played <= 0 || scoreSum <= 0) return 0;
    // Adding half the divisor rounds to the nearest whole: a sum of 10 over 4 games gives 12 / 4 =
    // 3, where plain division would give 2.
    return static_cast<int>((scoreSum + played / 2) / played);
}

// Event kinds not named here are passed over. Blocks released by the energy bar therefore count as
// no removal, though their points still arrive through Scored.
StatsTurn StatsTurnOf(const std::vector<Event>& events) {
    StatsTurn t;
    for (const Event& e : events) {
        std::visit(
            [&t](const auto& ev) {
                using E = std::decay_t<decltype(ev)>;
                if constexpr (std::is_same_v<E, ev::Moved> || std::is_same_v<E, ev::Exchanged>) {
                    t.moved = true;
                } else if constexpr (std::is_same_v<E, ev::Merged>) {
                    ++t.merges;
                    t.longestChain = std::max(t.longestChain, ev.combo);
                    t.topBlock = std::max(t.topBlock, ev.risen);
                } else if constexpr (std::is_same_v<E, ev::Struck>) {
                    ++t.strikes;
                    t.moved = true;
                } else if constexpr (std::is_same_v<E, ev::Removed>) {
                    // A removal that found no block is neither counted nor taken as a move.
                    if (!ev.cells.empty()) {
                        ++t.removals;
                        t.moved = true;
                    }
                } else if constexpr (std::is_same_v<E, ev::Scored>) {
                    // Each Scored event carries the running total, so the last one stands and
                    // nothing is summed.
                    t.score = ev.score;
                }
            },
            e);
    }
    return t;
}

bool FeedTurn(Stats& s, const StatsTurn& turn) {
    // The copy is what the result is judged by: a turn that adds nothing, or only meets counters
    // already at their cap, returns false.
    const Stats before = s;
    s.merges = Add(s.merges, turn.merges);
    Raise(s.longestChain, turn.longestChain);
    s.strikes = Add(s.strikes, turn.strikes);
    s.removals = Add(s.removals, turn.removals);
    if (turn.moved) s.game.moved = true;
    Raise(s.game.bestBlock, turn.topBlock);
    Raise(s.game.score, turn.score);
    return !(s == before);
}

bool EndGame(Stats& s, GameEnd how, int score, int topBlock, const std::string& dailyDay) {
    const Stats before = s;
    // The game may have been fed a higher score or block than the caller passes, so the larger one
    // counts, and never less than 0.
    const int last = std::max({score, s.game.score, 0});
    const int block = std::max({topBlock, s.game.bestBlock, 0});
    // A game left before any move is not recorded, but its progress is still cleared below.
    if (how == GameEnd::Over || s.game.moved) {
        s.played = Add(s.played, 1);
        s.scoreSum = std::min(s.scoreSum + last, Stats::kMostSum);
        Raise(s.bestScore, last);
        Raise(s.bestBlock, block);
        s.recent.push_back(last);
        // Drops from the front, so the newest scores stay.
        if (s.recent.size() > Stats::kRecentGames)
            s.recent.erase(s.recent.begin(),
                           s.recent.end() - static_cast<std::ptrdiff_t>(Stats::kRecentGames));
        // A block value seen for the first time gets a new entry at 0, which Add then makes 1.
        int& games = s.blocks[block];
        games = Add(games, 1);
        if (IsStatsDay(dailyDay)) {
            // An existing day is not overwritten by emplace; its score only rises, so each day
            // keeps its best game.
            auto [it, added] = s.daily.emplace(dailyDay, last);
            if (!added) Raise(it->second, last);
            while (s.daily.size() > Stats::kDailyDays) s.daily.erase(s.daily.begin());
        }
    }
    s.game = {};
    return !(s == before);
}

bool IsStatsDay(const std::string& day) {
    // The length is tested first so that the fixed positions can be read, and the digit check
    // below means stoi gets nothing it would throw on.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    for (std::size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (day[k] < '0' || day[k] > '9') return false;
    }
    const int y = std::stoi(day.substr(0, 4));
    const int m = std::stoi(day.substr(5, 2));
    const int d = std::stoi(day.substr(8, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The order of the steps matters: single values are bounded first, then the bests are raised to
// match the history, then played, and last the score sum, which depends on both.
bool ClampStats(Stats& s, int lastBlock) {
    bool changed = false;
    const int top = std::max(lastBlock, 0);
    for (int* counter : {&s.played, &s.bestScore, &s.merges, &s.longestChain, &s.strikes,
                         &s.removals, &s.game.score}) {
        changed |= Within(*counter, 0, Stats::kMost);
    }
    changed |= Within(s.bestBlock, 0, top);
    changed |= Within(s.game.bestBlock, 0, top);
    if (s.recent.size() > Stats::kRecentGames) {
        s.recent.erase(s.recent.begin(),
                       s.recent.end() - static_cast<std::ptrdiff_t>(Stats::kRecentGames));
        changed = true;
    }
    for (int& score : s.recent) changed |= Within(score, 0, Stats::kMost);
    // Runs after the recent scores are bounded, so an oversized one cannot lift the best past its
    // limit.
    for (int score : s.recent) changed |= Raise(s.bestScore, score);
    for (auto it = s.blocks.begin(); it != s.blocks.end();) {
        // Erasing hands back the next entry, which is why the loop advances only when it keeps
        // one.
        if (it->first < 0 || it->first > top || it->second <= 0) {
            it = s.blocks.erase(it);
            changed = true;
        } else {
            changed |= Raise(s.bestBlock, it->first);
            ++it;
        }
    }
    for (auto it = s.daily.begin(); it != s.daily.end();) {
        if (!IsStatsDay(it->first)) {
            it = s.daily.erase(it);
            changed = true;
            continue;
        }
        changed |= Within(it->second, 0, Stats::kMost);
        ++it;
    }
    // Malformed days are gone by now, so they cannot push valid ones out of the limit.
    while (s.daily.size() > Stats::kDailyDays) {
        s.daily.erase(s.daily.begin());
        changed = true;
    }
    // The games the histogram and the plot hold were all played.
    const long long inBlocks = std::accumulate(
        s.blocks.begin(), s.blocks.end(), 0LL,
        [](long long sum, const std::pair<const int, int>& e) { return sum + e.second; });
    // The two hold overlapping games, so the larger count is used, not their sum: 12 in the
    // histogram and 10 recent scores mean at least 12 played.
    const long long least = std::min<long long>(
        std::max<long long>(inBlocks, static_cast<long long>(s.recent.size())), Stats::kMost);
    if (s.played < least) {
        s.played = static_cast<int>(least);
        changed = true;
    }
    // No sum below what the kept scores add up to, nor above the best for every game.
    const std::int64_t recentSum =
        std::accumulate(s.recent.begin(), s.recent.end(), std::int64_t{0});
    const std::int64_t most =
        std::min(static_cast<std::int64_t>(s.bestScore) * s.played, Stats::kMostSum);
    // With a best of 100, 3 games played and recent scores 40 and 60, the sum must lie in
    // 100..300: 50 becomes 100 and 500 becomes 300. The inner min keeps the lower bound from
    // passing the upper, which clamp requires.
    const std::int64_t sum = std::clamp(s.scoreSum, std::min(recentSum, most), most);
    if (sum != s.scoreSum) {
        s.scoreSum = sum;
        changed = true;
    }
    return changed;
}

}  // namespace hx
