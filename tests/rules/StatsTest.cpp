// The statistics as plain data: what a turn adds, when a game counts as
// played, the latest scores and days kept, and figures mended back into range.
#include "rules/Stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace hx {
namespace {

StatsTurn Turn(int merges, int chain, int top, int score) {
    StatsTurn t;
    t.moved = true;
    t.merges = merges;
    t.longestChain = chain;
    t.topBlock = top;
    t.score = score;
    return t;
}

TEST(Stats, ASeriesOfGamesGivesItsFigures) {
    Stats s;
    // Game 1: two turns, the second a chain of three merges; the board fills.
    EXPECT_TRUE(FeedTurn(s, Turn(1, 1, 5, 120)));
    EXPECT_TRUE(FeedTurn(s, Turn(3, 3, 9, 900)));
    EXPECT_TRUE(EndGame(s, GameEnd::Over, 900, 9, ""));
    // Game 2: a strike and a removal, then a new game replaces it.
    StatsTurn strike;
    strike.moved = true;
    strike.strikes = 1;
    strike.topBlock = 6;
    FeedTurn(s, strike);
    StatsTurn removal;
    removal.moved = true;
    removal.removals = 1;
    FeedTurn(s, removal);
    EXPECT_TRUE(EndGame(s, GameEnd::Replaced, 301, 0, ""));
    // Game 3: replaced before any move: it does not count.
    EndGame(s, GameEnd::Replaced, 0, 4, "");
    // Game 4: a merge of two, over.
    FeedTurn(s, Turn(2, 2, 9, 500));
    EndGame(s, GameEnd::Over, 500, 9, "");

    EXPECT_EQ(s.played, 3);
    EXPECT_EQ(s.scoreSum, 900 + 301 + 500);
    EXPECT_EQ(s.AverageScore(), 567);  // 1701 / 3 = 567
    EXPECT_EQ(s.bestScore, 900);
    EXPECT_EQ(s.bestBlock, 9);
    EXPECT_EQ(s.merges, 6);
    EXPECT_EQ(s.longestChain, 3);
    EXPECT_EQ(s.strikes, 1);
    EXPECT_EQ(s.removals, 1);
    EXPECT_EQ(s.recent, (std::vector<int>{900, 301, 500}));
    EXPECT_EQ(s.blocks, (std::map<int, int>{{6, 1}, {9, 2}}));
    EXPECT_EQ(s.game, Stats::Running{});
}

TEST(Stats, AGameEndsWithItsRunningRecordWhenTheBoardKnowsLess) {
    // A game carried over a restart whose save was lost: the board is new, the
    // figures still know how far the game had gone.
    Stats s;
    FeedTurn(s, Turn(1, 1, 11, 4200));
    EndGame(s, GameEnd::Replaced, 0, 0, "");
    EXPECT_EQ(s.played, 1);
    EXPECT_EQ(s.recent, std::vector<int>{4200});
    EXPECT_EQ(s.blocks, (std::map<int, int>{{11, 1}}));
}

TEST(Stats, NothingChangesNothing) {
    Stats s;
    FeedTurn(s, Turn(0, 0, 4, 0));
    EXPECT_FALSE(FeedTurn(s, Turn(0, 0, 4, 0))) << "a second quiet move changes no figure";
    StatsTurn idle;
    EXPECT_FALSE(FeedTurn(s, idle));
    EndGame(s, GameEnd::Over, 0, 4, "");
    EXPECT_FALSE(EndGame(s, GameEnd::Replaced, 0, 4, "")) << "after the end, nothing runs";
}

TEST(Stats, TheLatestFiftyScoresAndThirtyDaysAreKept) {
    Stats s;
    for (int k = 1; k <= 60; ++k) {
        FeedTurn(s, Turn(0, 0, 5, k));
        // December 1st onwards, a day a game.
        char day[16];
        std::snprintf(day, sizeof day, k <= 31 ? "2026-12-%02d" : "2027-01-%02d",
                      k <= 31 ? k : k - 31);
        EndGame(s, GameEnd::Over, k, 5, day);
    }
    ASSERT_EQ(s.recent.size(), Stats::kRecentGames);
    EXPECT_EQ(s.recent.front(), 11);
    EXPECT_EQ(s.recent.back(), 60);
    EXPECT_EQ(s.played, 60);
    ASSERT_EQ(s.daily.size(), Stats::kDailyDays);
    EXPECT_EQ(s.daily.begin()->first, "2026-12-31");
    EXPECT_EQ(s.daily.rbegin()->first, "2027-01-29");
    EXPECT_EQ(s.daily.rbegin()->second, 60);
}

TEST(Stats, ADailyGameKeepsTheBestOfItsDay) {
    Stats s;
    for (int score : {300, 900, 500}) {
        FeedTurn(s, Turn(0, 0, 5, score));
        EndGame(s, GameEnd::Over, score, 5, "2027-01-02");
    }
    FeedTurn(s, Turn(0, 0, 5, 5000));
    EndGame(s, GameEnd::Over, 5000, 5, "");  // not the daily game
    FeedTurn(s, Turn(0, 0, 5, 7000));
    EndGame(s, GameEnd::Over, 7000, 5, "2 January");  // no day: counted, not as a daily
    EXPECT_EQ(s.daily, (std::map<std::string, int>{{"2027-01-02", 900}}));
    EXPECT_EQ(s.played, 5);
}

TEST(Stats, DaysAreCalendarDates) {
    struct Case {
        const char* day;
        bool ok;
    };
    for (const Case c :
         {Case{"2027-01-02", true}, Case{"2024-02-29", true}, Case{"2023-02-29", false},
          Case{"1900-02-29", false}, Case{"2000-02-29", true}, Case{"2027-13-01", false},
          Case{"2027-00-10", false}, Case{"2027-04-31", false}, Case{"0000-01-01", false},
          Case{"2027-1-02", false}, Case{"2027/01/02", false}, Case{"", false},
          Case{"2027-01-02x", false}}) {
        EXPECT_EQ(IsStatsDay(c.day), c.ok) << c.day;
    }
}

TEST(Stats, StatsTurnOfReadsTheTurnsEvents) {
    std::vector<Event> events = {ev::Selected{3},
                                 ev::Moved{3, 8, 4, {3, 8}},
                                 ev::Scored{1, 4, 40, 0, 40},
                                 ev::Merged{8, 4, 6, {}, 1},
                                 ev::Scored{2, 6, 80, 0, 120},
                                 ev::Merged{8, 6, 8, {}, 2},
                                 ev::Struck{5, 2},
                                 ev::Removed{{}},
                                 ev::Removed{{1, 2, 3}}};
    const StatsTurn t = StatsTurnOf(events);
    EXPECT_TRUE(t.moved);
    EXPECT_EQ(t.merges, 2);
    EXPECT_EQ(t.longestChain, 2);
    EXPECT_EQ(t.topBlock, 8);
    EXPECT_EQ(t.score, 120);
    EXPECT_EQ(t.strikes, 1);
    EXPECT_EQ(t.removals, 1) << "a removal that took nothing is no use";
    EXPECT_FALSE(StatsTurnOf({ev::Selected{3}, ev::Unselected{3}}).moved);
}

TEST(Stats, ClampingMendsFiguresThatCannotBe) {
    Stats s;
    s.played = 2;  // fewer than the games the plot and the histogram hold
    s.scoreSum = -5;
    s.bestScore = 10;  // lower than a kept score
    s.bestBlock = 40;  // no such block
    s.merges = -3;
    s.recent = {100, 200, 300};
    s.blocks = {{7, 2}, {50, 1}, {3, 0}};
    s.daily = {{"2027-02-30", 5}, {"2027-01-02", -1}};
    s.game.bestBlock = 99;
    EXPECT_TRUE(ClampStats(s, 30));
    EXPECT_EQ(s.played, 3);
    EXPECT_EQ(s.bestScore, 300);
    EXPECT_EQ(s.scoreSum, 600) << "no less than the kept scores";
    EXPECT_EQ(s.bestBlock, 30);
    EXPECT_EQ(s.merges, 0);
    EXPECT_EQ(s.blocks, (std::map<int, int>{{7, 2}}));
    EXPECT_EQ(s.daily, (std::map<std::string, int>{{"2027-01-02", 0}}));
    EXPECT_EQ(s.game.bestBlock, 30);
    EXPECT_FALSE(ClampStats(s, 30)) << "mended figures stay as they are";

    Stats fine;
    FeedTurn(fine, Turn(2, 2, 9, 500));
    EndGame(fine, GameEnd::Over, 500, 9, "2027-01-02");
    EXPECT_FALSE(ClampStats(fine, 30)) << "figures the game made need no mending";
}

TEST(Stats, CountersStopAtTheirMost) {
    Stats s;
    s.merges = Stats::kMost - 1;
    FeedTurn(s, Turn(5, 5, 5, 0));
    EXPECT_EQ(s.merges, Stats::kMost);
    s.played = Stats::kMost;
    FeedTurn(s, Turn(0, 0, 5, Stats::kMost));
    EndGame(s, GameEnd::Over, Stats::kMost, 5, "");
    EXPECT_EQ(s.played, Stats::kMost);
    EXPECT_EQ(s.bestScore, Stats::kMost);
    s.scoreSum = Stats::kMostSum - 1;
    FeedTurn(s, Turn(0, 0, 5, 1000));
    EndGame(s, GameEnd::Over, 1000, 5, "");
    EXPECT_EQ(s.scoreSum, Stats::kMostSum) << "no more than the file can hold";

    // More games in the histogram than a counter holds: mended once, then left.
    Stats many;
    many.blocks = {{5, Stats::kMost}, {6, Stats::kMost}};
    EXPECT_TRUE(ClampStats(many, 30));
    EXPECT_EQ(many.played, Stats::kMost);
    EXPECT_FALSE(ClampStats(many, 30));
}

}  // namespace
}  // namespace hx
