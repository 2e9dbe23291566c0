// The statistics file: what is written comes back, and a damaged file is kept
// aside as it was, told in the log, never overwritten, and what it still
// holds is taken.
#include "PersistTestSupport.h"
#include "persist/RecordReader.h"
#include "persist/StatsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

using test::LogCapture;
using test::ReadFileOrEmpty;
using test::TempDir;
using test::WriteFile;

constexpr int kLastBlock = 30;

// Figures of every kind: a few games, one of them daily, a game running.
Stats SomeFigures() {
    Stats s;
    auto game = [&s](int merges, int chain, int top, int score, const std::string& day) {
        StatsTurn t;
        t.moved = true;
        t.merges = merges;
        t.longestChain = chain;
        t.topBlock = top;
        t.score = score;
        t.strikes = merges % 2;
        t.removals = 1;
        FeedTurn(s, t);
        EndGame(s, GameEnd::Over, score, top, day);
    };
    game(4, 2, 7, 1200, "");
    game(9, 4, 11, 2'500'000, "2027-01-01");
    game(1, 1, 5, 90, "2027-01-02");
    StatsTurn running;
    running.moved = true;
    running.merges = 2;
    running.topBlock = 8;
    running.score = 640;
    FeedTurn(s, running);
    return s;
}

std::string Written(const Stats& s) {
    return StatsFile::ToStore(s).ToXml();
}

TEST(StatsFile, WhatIsWrittenComesBackAndNoFileIsNoFigures) {
    TempDir dir;
    const std::string path = dir.File(StatsFile::kFileName);
    const Stats s = SomeFigures();
    WriteFile(path, Written(s));
    LogCapture log;
    StatsFile f;
    f.Load(path, kLastBlock);
    EXPECT_EQ(f.Figures(), s);
    EXPECT_EQ(f.Figures().scoreSum, 1200 + 2'500'000 + 90) << "a sum past a million";
    EXPECT_FALSE(f.FoundDamaged());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

    StatsFile none;
    none.Load(dir.File("absent.uml"), kLastBlock);
    EXPECT_EQ(none.Figures(), Stats{});
    EXPECT_FALSE(none.FoundDamaged());
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{StatsFile::kFileName});
}

TEST(StatsFile, AChangeIsWrittenAtOnceAndNothingElseIs) {
    TempDir dir;
    const std::string path = dir.File(StatsFile::kFileName);
    StatsFile f;
    f.Load(path, kLastBlock);
    f.Turn(StatsTurn{});  // changes nothing: no file
    EXPECT_TRUE(dir.Entries().empty());
    StatsTurn t;
    t.moved = true;
    t.merges = 1;
    t.longestChain = 1;
    t.topBlock = 6;
    t.score = 40;
    f.Turn(t);
    EXPECT_EQ(ReadFileOrEmpty(path), Written(f.Figures()));
    f.EndGame(GameEnd::Over, 40, 6, "");
    EXPECT_EQ(f.Figures().played, 1);
    EXPECT_EQ(ReadFileOrEmpty(path), Written(f.Figures()));
    // Written over by someone else meanwhile: an unchanged figure writes nothing.
    WriteFile(path, "left alone");
    f.EndGame(GameEnd::Replaced, 0, 0, "");
    EXPECT_EQ(ReadFileOrEmpty(path), "left alone");
}

// A damaged file: kept aside under its tag as it was, a warning names it, the
// figures it still holds are taken, and the next write leaves the kept copy
// alone; a second damaged file goes to the next free name.
TEST(StatsFile, ADamagedFileIsKeptAsideAndWhatItHoldsIsTaken) {
    const Stats s = SomeFigures();
    const std::string whole = Written(s);
    const std::size_t cut = whole.find("<key>recent_1</key>");
    ASSERT_NE(cut, std::string::npos);
    std::string outOfRange = whole;
    auto setRow = [&outOfRange](const std::string& key, const std::string& value) {
        const std::size_t at = outOfRange.find("<key>" + key + "</key>");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t from = outOfRange.find('>', outOfRange.find("<value", at)) + 1;
        const std::size_t to = outOfRange.find("</value>", from);
        outOfRange.replace(from, to - from, value);
    };
    setRow("played", "-4");
    setRow("bestBlock", "99");
    setRow("recent_0", "-1");
    struct Case {
        std::string name, bytes, tag, logged;
        // What is taken of it.
        int played, bestBlock, merges;
        std::size_t recent;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a statistics file \xff", ".unreadable", "is unreadable", 0, 0, 0,
         0},
        {"cut short", whole.substr(0, cut + 10), ".unreadable", "is unreadable", s.played,
         s.bestBlock, s.merges, 1},
        {"out of range", outOfRange, ".before-repair", "is out of range", 3, kLastBlock, s.merges,
         3},
        {"unknown row",
         whole.substr(0, whole.find("</serializedData>")) +
             "<DataContainer><key>block_99</key><value xsi:type=\"xsd:int\">7</value>"
             "</DataContainer></serializedData></SaveData>",
         ".before-repair", "is not part of", s.played, s.bestBlock, s.merges, s.recent.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File(StatsFile::kFileName);
        const std::string kept = path + c.tag;
        WriteFile(path, c.bytes);
        LogCapture log;
        StatsFile f;
        f.Load(path, kLastBlock);
        EXPECT_TRUE(f.FoundDamaged());
        EXPECT_TRUE(log.Has(LogLevel::Warning, c.logged));
        EXPECT_EQ(f.Figures().played, c.played);
        EXPECT_EQ(f.Figures().bestBlock, c.bestBlock);
        EXPECT_EQ(f.Figures().merges, c.merges);
        EXPECT_EQ(f.Figures().recent.size(), c.recent);
        EXPECT_EQ(f.Figures().blocks.count(99), 0u);

        StatsTurn t;
        t.moved = true;
        t.merges = 1;
        f.Turn(t);
        EXPECT_EQ(ReadFileOrEmpty(kept), c.bytes) << "kept as it was";
        EXPECT_EQ(ReadFileOrEmpty(path), Written(f.Figures())) << "the mended figures written";
        EXPECT_TRUE(log.Has(LogLevel::Warning, kept)) << "the log names the kept copy";
        f.EndGame(GameEnd::Over, 10, 5, "");
        EXPECT_EQ(ReadFileOrEmpty(kept), c.bytes) << "a later write leaves it alone";

        // Damaged once more on a later start: the first copy stays as it is.
        WriteFile(path, c.bytes);
        StatsFile again;
        again.Load(path, kLastBlock);
        again.Turn(t);
        EXPECT_EQ(ReadFileOrEmpty(kept), c.bytes);
        EXPECT_EQ(ReadFileOrEmpty(kept + "-1"), c.bytes);
    }
}

TEST(StatsFile, ReadingTakesNoFigureOutsideItsRange) {
    SaveData store;
    store.Set("played", 5);
    store.Set("bestScore", 700);
    store.Set("bestBlock", -3);
    store.Set("merges", true);  // another kind
    store.Set("recent_0", 100);
    store.Set("recent_7", 700);
    store.Set("recent_50", 9);  // past the kept games
    store.Set("block_8", 5);
    store.Set("block_31", 2);  // no such block
    store.Set("daily_2027-01-02", 700);
    store.Set("daily_2027-02-31", 9);  // no such day
    store.Set("gameBestBlock", 12);
    store.Set("gameScore", 640);
    store.Set("gameMoved", true);
    LogCapture log;
    RecordReader r(store, "statistics file 'x'");
    const Stats s = StatsFile::FromStore(store, r, kLastBlock);
    EXPECT_TRUE(r.Damaged());
    EXPECT_EQ(s.played, 5);
    EXPECT_EQ(s.bestBlock, 8) << "at least the best block of a game played";
    EXPECT_EQ(s.merges, 0);
    EXPECT_EQ(s.recent, (std::vector<int>{100, 700}));
    EXPECT_EQ(s.blocks, (std::map<int, int>{{8, 5}}));
    EXPECT_EQ(s.daily, (std::map<std::string, int>{{"2027-01-02", 700}}));
    EXPECT_EQ(s.game, (Stats::Running{true, 12, 640}));
    for (const char* key : {"'merges'", "'recent_50'", "'block_31'", "'daily_2027-02-31'"})
        EXPECT_TRUE(log.Has(LogLevel::Warning, key)) << key;
}

}  // namespace
}  // namespace hx
