// The game-state record on the rules alone: its rows, how the game reads
// them back, and that a restore from the record of any state gives that state.
#include "rules/Record.h"
#include "tests/rules/RulesFixture.h"

#include <algorithm>
#include <string>

namespace hx::test {
namespace {

// Checks the way from a GameState to the rows of a Record and back. The first test pins the keys,
// their order and the written values; the second feeds hand-made rows to FromRecord and looks at
// the restored state and its list of damage; the last plays random games and restores after each
// step. Because a record does not carry the whole state, that last test compares with what
// AsRestored says should survive.
std::vector<std::string> Keys(const Record& r) {
    std::vector<std::string> out;
    for (const RecordRow& row : r) out.push_back(row.key);
    return out;
}

// T must be the kind the row was written with, since std::get throws on another one. A missing key
// fails the test without ending it and yields a zero value; an ASSERT could not be used here
// because the function returns a value.
template <class T>
T Row(const Record& r, const std::string& key) {
    for (const RecordRow& row : r) {
        if (row.key == key) return std::get<T>(row.value);
    }
    ADD_FAILURE() << "no row " << key;
    return T{};
}

TEST(Record, HoldsTheRowsTheGameHasAlwaysWrittenInTheirOrder) {
    // Three columns by two rows give the six BlksData rows expected below, and the preview of
    // three gives the three BlkBuffer rows.
    RulesGame g = RulesGame::Quiet(3, 2, {4, 1, 2});
    g.Place({{1, 5}, {4, 2}});
    g.s.score = 1234;
    g.s.bestScore = 1000;  // below the score: written as the score
    g.s.gems = 15;
    g.s.energy = 3;
    g.s.poleCharge = 412;
    g.s.mode = GameMode::OnlyColor;
    g.s.sky = 2;
    const Record r = ToRecord(g.s);
    // The fixed rows come first, then one row for each cell, empty ones included, then the
    // preview. The vectors are compared as they stand, so adding, renaming or moving a row fails
    // here.
    const std::vector<std::string> keys = {
        "bestScore",  "bestBlockValue", "score",       "gemsNum",        "isNewBestScore",
        "isGameing",  "sndEnable",      "mscEnable",   "curSkyColorIdx", "blkBufferCount",
        "enegyNum",   "delCounts",      "dtAdsTime",   "randRemoveCnt",  "curPolesSec",
        "GMode",      "lastADViewTime", "vibEnable",   "gameSeed",       "gameShape",
        "dailyDay",   "BlksData_0",     "BlksData_1",  "BlksData_2",     "BlksData_3",
        "BlksData_4", "BlksData_5",     "BlkBuffer_0", "BlkBuffer_1",    "BlkBuffer_2"};
    EXPECT_EQ(Keys(r), keys);
    EXPECT_EQ(Row<std::int32_t>(r, "bestScore"), 1234);
    EXPECT_EQ(Row<std::int32_t>(r, "bestBlockValue"), 5) << "the board's highest block counts";
    EXPECT_EQ(Row<std::int32_t>(r, "BlksData_1"), 5);
    EXPECT_EQ(Row<std::int32_t>(r, "BlksData_0"), 0);
    EXPECT_EQ(Row<std::int32_t>(r, "blkBufferCount"), 3);
    EXPECT_EQ(Row<std::int32_t>(r, "BlkBuffer_0"), 4);
    EXPECT_EQ(Row<std::int32_t>(r, "curPolesSec"), 412);
    EXPECT_EQ(Row<GameMode>(r, "GMode"), GameMode::OnlyColor);
    EXPECT_EQ(Row<bool>(r, "isGameing"), true);
    EXPECT_EQ(Row<DateTime>(r, "dtAdsTime"), g.s.removal.refill);
}

TEST(Record, IsReadBackAsTheGameReadsItsFile) {
    const RulesConfig cfg = RulesConfig::MainBoard(5, 8);
    const GameState fresh = EmptyGame(cfg, 1);
    struct Case {
        const char* what;
        Record rows;
        RecordSource source;
        std::function<void(const Restored&)> check;
    };
    // The base record for most cases. It leaves out the empty cells, both time rows and the
    // vibration and ID rows, and must still restore without damage.
    const Record game = {{"bestScore", 900},    {"bestBlockValue", 7},
                         {"score", 800},        {"gemsNum", 40},
                         {"isGameing", true},   {"sndEnable", true},
                         {"mscEnable", false},  {"curSkyColorIdx", 3},
                         {"blkBufferCount", 4}, {"enegyNum", 2},
                         {"delCounts", 1},      {"randRemoveCnt", 5},
                         {"curPolesSec", 640},  {"GMode", GameMode::OnlyNumber},
                         {"BlksData_3", 4},     {"BlksData_10", 6},
                         {"BlkBuffer_0", 1},    {"BlkBuffer_1", 2},
                         {"BlkBuffer_2", 3},    {"BlkBuffer_3", 4}};
    // Works on a copy, so one case cannot disturb another. A key already there gets the new value
    // in its old place; a new key goes to the end.
    auto with = [&game](std::vector<RecordRow> changes) {
        Record r = game;
        for (RecordRow& c : changes) {
            auto it = std::find_if(r.begin(), r.end(),
                                   [&](const RecordRow& x) { return x.key == c.key; });
            if (it != r.end()) {
                it->value = c.value;
            } else {
                r.push_back(c);
            }
        }
        return r;
    };
    const Case cases[] = {
        {"a running game: its blocks, its row, its score and counters", game, RecordSource::Own,
         [](const Restored& r) {
             // The board has 5 * 8 = 40 cells, and a cell without a row reads as 0.
             std::vector<int> cells(40, 0);
             cells[3] = 4;
             cells[10] = 6;
             EXPECT_EQ(r.state.cells, cells);
             EXPECT_EQ(r.state.preview, (std::vector<int>{1, 2, 3, 4}));
             EXPECT_EQ(r.state.score, 800);
             EXPECT_EQ(r.state.gems, 40);
             EXPECT_EQ(r.state.energy, 2);
             EXPECT_EQ(r.state.removal.count, 1);
             EXPECT_EQ(r.state.removal.size, 5);
             EXPECT_EQ(r.state.poleCharge, 640);
             EXPECT_EQ(r.state.mode, GameMode::OnlyNumber);
             EXPECT_FALSE(r.state.music);
             EXPECT_TRUE(r.damage.empty());
         }},
        {"no running game: records, gems, switches, sky and mode, no board",
         with({{"isGameing", false}}), RecordSource::Own,
         [](const Restored& r) {
             EXPECT_FALSE(r.state.running);
             EXPECT_EQ(r.state.bestScore, 900);
             EXPECT_EQ(r.state.gems, 40);
             EXPECT_EQ(r.state.sky, 3);
             EXPECT_EQ(r.state.mode, GameMode::OnlyNumber);
             // The rows still hold blocks in cells 3 and 10, but without a running game they are
             // not taken.
             EXPECT_EQ(std::count(r.state.cells.begin(), r.state.cells.end(), 0), 40);
             EXPECT_TRUE(r.state.preview.empty());
         }},
        {"a missing switch reads as off",
         {{"bestScore", 5}, {"mscEnable", true}},
         RecordSource::Own,
         [](const Restored& r) {
             EXPECT_FALSE(r.state.sound);
             EXPECT_TRUE(r.state.music);
             EXPECT_EQ(r.state.gems, 0);
             EXPECT_EQ(r.state.bestBlock, 0) << "a missing best block reads as 0";
             EXPECT_EQ(r.state.removal.size, 3) << "a missing size is the least one";
         }},
        {"a file of the old name brings 15 gems and no stock, charge or mode", game,
         RecordSource::Carried,
         [](const Restored& r) {
             // The same rows as the first case give 15 gems instead of 40 and lose the stock of 1,
             // the charge of 640 and the mode. The score is still taken.
             EXPECT_EQ(r.state.gems, 15);
             EXPECT_EQ(r.state.removal.count, 0);
             EXPECT_EQ(r.state.poleCharge, 0);
             EXPECT_EQ(r.state.mode, GameMode::Default);
             EXPECT_EQ(r.state.score, 800);
         }},
        {"values out of range are kept within it, and told",
         with({{"bestBlockValue", 99},
               {"curSkyColorIdx", 9},
               {"BlksData_10", 99},
               {"curPolesSec", 5000},
               {"enegyNum", -3},
               {"blkBufferCount", 9}}),
         RecordSource::Own,
         [](const Restored& r) {
             EXPECT_EQ(r.state.bestBlock, 30);
             // An unknown sky falls back to 0 and not to the nearest valid one, unlike the best
             // block, which is cut from 99 to 30.
             EXPECT_EQ(r.state.sky, 0);
             EXPECT_EQ(r.state.cells[10], 0) << "no block can have 99";
             EXPECT_EQ(r.state.poleCharge, 800);
             EXPECT_EQ(r.state.energy, 0);
             // The count of 9 is cut to five, and as the record has just four BlkBuffer rows, four
             // values come back.
             EXPECT_EQ(r.state.preview, (std::vector<int>{1, 2, 3, 4})) << "five rows at most";
             // One entry for each of the six changed rows.
             EXPECT_EQ(r.damage.size(), 6u);
         }},
        {"a row of another kind reads as its zero", with({{"score", true}, {"GMode", 2}}),
         RecordSource::Own,
         [](const Restored& r) {
             // The score row holds a bool and the mode row a plain integer. Neither is converted,
             // so 2 does not become a mode.
             EXPECT_EQ(r.state.score, 0);
             EXPECT_EQ(r.state.mode, GameMode::Default);
             EXPECT_EQ(r.damage.size(), 2u);
         }},
        {"a record from before IDs and vibration: vibration on, no ID", game, RecordSource::Own,
         [](const Restored& r) {
             // Unlike the sound switch, a missing vibration row reads as on, so older records keep
             // vibrating.
             EXPECT_TRUE(r.state.vibration);
             // A seed of -1 stands for no ID and a day of 0 for no daily game. Their missing rows
             // are not damage.
             EXPECT_EQ(r.state.gameSeed, -1);
             EXPECT_EQ(r.state.dailyDay, 0);
             EXPECT_TRUE(r.damage.empty());
         }},
        {"the ID, the daily day and the vibration switch come back",
         with({{"vibEnable", false},
               {"gameSeed", 123456},
               {"gameShape", GameShape(GameId{5, 8, GameMode::OnlyColor, 123456})},
               {"dailyDay", 20270102}}),
         RecordSource::Own,
         [](const Restored& r) {
             EXPECT_FALSE(r.state.vibration);
             // The ID fits because its board is 5 by 8 like the configured one. Its mode,
             // OnlyColor, differs from the OnlyNumber in the mode row and does not keep it from
             // being taken.
             EXPECT_EQ(GameIdFromRows(r.state.gameSeed, r.state.gameShape),
                       (GameId{5, 8, GameMode::OnlyColor, 123456}));
             // The day is packed as year * 10000 + month * 100 + day, so 20270102 reads as
             // 2027-01-02.
             EXPECT_EQ(DayText(r.state.dailyDay), "2027-01-02");
             EXPECT_TRUE(r.damage.empty());
         }},
        {"an ID of another board, a seed out of range and a day that is none are not taken",
         with({{"gameSeed", 77},
               {"gameShape", GameShape(GameId{9, 9, GameMode::Default, 77})},
               {"dailyDay", 20271399}}),
         RecordSource::Own,
         [](const Restored& r) {
             // The ID describes a 9 by 9 board while this one is 5 by 8, so its seed is dropped.
             EXPECT_EQ(r.state.gameSeed, -1);
             // 20271399 would be month 13, day 99.
             EXPECT_EQ(r.state.dailyDay, 0);
             // Both the ID and the day are refused, yet just one entry of damage is expected.
             EXPECT_EQ(r.damage.size(), 1u);
         }},
        {"a seed past the last one names no game, and is told",
         with({{"gameSeed", 2000000000}, {"gameShape", GameShape(GameId{})}}), RecordSource::Own,
         [](const Restored& r) {
             // Two billion still fits a 32-bit integer, so it is the range of seeds that refuses
             // it and not the row's kind.
             EXPECT_EQ(r.state.gameSeed, -1);
             EXPECT_EQ(r.damage.size(), 1u);
         }},
        {"a row of a size with no layout comes back empty", with({{"blkBufferCount", 2}}),
         RecordSource::Own, [](const Restored& r) { EXPECT_TRUE(r.state.preview.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(FromRecord(c.rows, cfg, fresh, c.source));
    }
}

// What a restore gives back of `s`: everything the record holds, the best
// records at least at the score and highest block, and only a running game's
// board; the random source, the clock and the row's next size are fresh.
GameState AsRestored(GameState s, const GameState& fresh) {
    // The state is a copy, so the running game is untouched. Raising the records here mirrors what
    // ToRecord writes: a best score of 1000 beside a score of 1234 becomes 1234.
    s.bestScore = std::max(s.bestScore, s.score);
    for (int v : s.cells) s.bestBlock = std::max(s.bestBlock, v);
    if (!s.running) {
        std::fill(s.cells.begin(), s.cells.end(), 0);
        s.preview.clear();
    }
    // The record has no row for this or for the fields below. A new GameState field that is not
    // recorded must be reset here too, or the comparison in the last test fails.
    s.previewOfThree = false;
    s.random = fresh.random;
    s.clock = fresh.clock;
    s.poleTick = fresh.poleTick;
    s.refillCheck = fresh.refillCheck;
    s.guidedStep = fresh.guidedStep;
    s.guidedOver = fresh.guidedOver;
    return s;
}

TEST(Record, ARestoreFromTheRecordOfAnyStateGivesThatState) {
    // Up to 3 boards * 12 seeds * 150 steps = 5400 states, with square and oblong boards so that a
    // mix-up of columns and rows can show.
    for (auto [cols, rows] : {std::pair{5, 8}, std::pair{3, 3}, std::pair{9, 9}}) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            RulesGame g(cols, rows, seed);
            g.Do(act::NewGame{});
            // Actions are drawn from their own seeded source, apart from the game's, so a failing
            // seed and step can be played again.
            std::mt19937_64 rnd(seed);
            // Another seed than the game's, so a random source wrongly expected to survive the
            // restore would show as a difference.
            const GameState fresh = EmptyGame(g.cfg, seed + 100);
            // HasFailure also stops the loop after a failure that did not return from the test, so
            // one fault is not reported for each later step.
            for (int step = 0; step < 150 && !HasFailure(); ++step) {
                g.Do(RandomAction(g, rnd));
                // Three seconds a step bring a full run to 450 seconds, so recorded times differ
                // between steps.
                g.now = g.now.AddSeconds(3.0);
                const Record rows = ToRecord(g.s);
                const Restored back = FromRecord(rows, g.cfg, fresh);
                // Rows written by ToRecord must never need repair. The message is built just on
                // failure, when the list has a first entry.
                ASSERT_TRUE(back.damage.empty()) << back.damage.front();
                ASSERT_TRUE(back.state == AsRestored(g.s, fresh)) << "step " << step;
                // A game that is not running loses its board in the restore, so its second record
                // need not equal the first.
                if (g.s.running) {
                    ASSERT_EQ(ToRecord(back.state), rows) << "the record of the restored state";
                }
            }
        }
    }
}

}  // namespace
}  // namespace hx::test
