#pragma once

#include "rules/Events.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hx {

// The player's figures over the games played, as the statistics screen shows
// them. A game counts as played when it ends (the board full) or when a new
// game replaces it after at least one move, exchange or skill use; its final
// score is its score at that moment and its best block the highest block it
// reached. Plain data: no scene, no file (persist/StatsFile.h keeps it).
struct Stats {
    static constexpr std::size_t kRecentGames = 50;  // final scores kept for the plot
    static constexpr std::size_t kDailyDays = 30;    // days whose daily best is kept
    static constexpr int kMost = INT32_MAX;          // every counter stops here
    // The sum of the final scores stops here (what the file can hold).
    static constexpr std::int64_t kMostSum = std::int64_t{kMost} * 1'000'000 + 999'999;

    int played = 0;
    std::int64_t scoreSum = 0;  // of the played games' final scores
    int bestScore = 0;          // the best final score
    int bestBlock = 0;          // the best block any played game reached
    int merges = 0;             // over every game, the running one included
    int longestChain = 0;       // the most merges in one turn (1: a single merge)
    int strikes = 0;            // blocks struck with the poles
    int removals = 0;           // uses of the removal button
    // The final scores of the latest played games, oldest first.
    std::vector<int> recent;
    // Played games by the best block they reached: value -> games.
    std::map<int, int> blocks;
    // Daily games: the best final score of each UTC day ("YYYY-MM-DD").
    std::map<std::string, int> daily;

    // The running game as far as it has gone, so that one replaced by a new
    // game, or carried over a restart, counts as it stood.
    struct Running {
        bool moved = false;  // a move, an exchange or a skill was used
        int bestBlock = 0;
        int score = 0;
        bool operator==(const Running&) const = default;
    } game;

    // The average final score, rounded to the nearest; 0 before any game.
    int AverageScore() const;

    bool operator==(const Stats&) const = default;
};

// What one turn, or one use of a skill, did as the statistics count it.
struct StatsTurn {
    bool moved = false;    // a move or an exchange was played, or a skill used
    int merges = 0;        // merges in it
    int longestChain = 0;  // the most merges it counted at once (the last Merged's combo)
    int strikes = 0;
    int removals = 0;
    int topBlock = 0;  // the highest block on the board after it
    int score = 0;     // the score after it
};

// The facts of a turn from the events it gave: a Moved or an Exchanged is a
// move, each Merged a merge (its combo the chain), a Struck a strike, a Removed
// with cells a use of the removal button; the highest Merged risen value and
// the last Scored score. A caller that knows the board's highest block and
// score sets topBlock and score itself.
StatsTurn StatsTurnOf(const std::vector<Event>& events);

// Adds a turn to the figures and to the running game. True when any figure
// changed (the figures are then worth writing).
bool FeedTurn(Stats& s, const StatsTurn& turn);

enum class GameEnd {
    Over,      // the board is full
    Replaced,  // a new game starts in its place
};

// Ends the running game with its final `score` and the highest block on its
// board `topBlock` (the running record's are taken when higher): it counts
// as played when it is over, or when it is replaced after a move. A game
// flagged daily (`dailyDay` "YYYY-MM-DD", UTC; empty for any other game) also
// counts for that day's best. The next game starts from nothing. True when
// anything changed.
bool EndGame(Stats& s, GameEnd how, int score, int topBlock, const std::string& dailyDay);

// Whether `day` is a calendar date written "YYYY-MM-DD" (year 0001 to 9999).
bool IsStatsDay(const std::string& day);

// Keeps the figures within what the game can reach: counters within
// 0..kMost, the sum of the scores within what the kept scores add up to and
// the best score for every game (and kMostSum), blocks within 0..`lastBlock`, at most kRecentGames
// scores and kDailyDays days (the latest), played no fewer than the games the plot and the
// histogram hold. True when anything had to change.
bool ClampStats(Stats& s, int lastBlock);

}  // namespace hx
