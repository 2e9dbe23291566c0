// Reading the game's rows from a loaded store: a row of another kind reads as
// zero as before, but never silently.

#include "PersistTestSupport.h"
#include "persist/RecordReader.h"
#include "persist/SaveData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hx {
namespace {

using test::LogCapture;

TEST(RecordReaderTest, RowsOfTheAskedKindReadQuietly) {
    // Seed 7 fixes the values expected below: the score is 7 * 37 = 259, and 7 % 3 = 1 makes
    // isGameing true and GMode the mode with value 1.
    SaveData s = test::MakeGameRecord(7);
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    EXPECT_EQ(r.Int("score"), 7 * 37);
    EXPECT_TRUE(r.Bool("isGameing"));
    EXPECT_EQ(r.Mode("GMode"), GameMode::OnlyNumber);
    EXPECT_EQ(r.Date("dtAdsTime"), s.GetValue<DateTime>("dtAdsTime"));
    // A missing row is the zero value, as an old file has it: no warning.
    EXPECT_EQ(r.Int("noSuchRow"), 0);
    EXPECT_FALSE(r.Bool("noSuchRow"));
    EXPECT_FALSE(r.Damaged());
    // The capture began before the reader was made, so this covers its construction and the reads
    // above, those of the missing row included.
    EXPECT_TRUE(log.lines.empty());
}

TEST(RecordReaderTest, ARowOfAnotherKindReadsAsZeroWithAWarningNamingItAndWhatItHolds) {
    // Each row is stored under a kind other than the one it is read as below, so all four reads
    // have to fall back to a zero value.
    SaveData s;
    s.Set("score", true);
    s.Set("isGameing", 1);
    s.Set("GMode", 2);
    s.Set("dtAdsTime", GameMode::OnlyColor);
    // `found` is the tail of the expected line: the kind and value the row holds, the kind that
    // was asked for and the value used instead.
    struct Case {
        const char* key;
        std::string found;
    } cases[] = {
        {"score", "holds a bool (true), not an int; read as 0"},
        {"isGameing", "holds an int (1), not a bool; read as false"},
        {"GMode", "holds an int (2), not a GameMode; read as Default"},
        {"dtAdsTime", "holds a GameMode (OnlyColor), not a date-time; read as the earliest date"},
    };
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    EXPECT_EQ(r.Int("score"), 0);
    EXPECT_FALSE(r.Bool("isGameing"));
    EXPECT_EQ(r.Mode("GMode"), GameMode::Default);
    EXPECT_EQ(r.Date("dtAdsTime"), DateTime::Min());
    EXPECT_TRUE(r.Damaged());
    // Four reads give four warnings. The count is asserted first, so a row reported twice fails
    // here even if the texts below are found.
    ASSERT_EQ(log.Count(LogLevel::Warning), 4u);
    for (const Case& c : cases) {
        EXPECT_TRUE(log.Has(LogLevel::Warning,
                            "save file 'x.uml': row '" + std::string(c.key) + "' " + c.found))
            << c.key;
    }
}

TEST(RecordReaderTest, RowsOutsideTheRecordAreNamedAndCountAsDamage) {
    SaveData s;
    s.Set("score", 5);
    // The ampersand shows that the warning quotes the key as it is stored, not in its escaped XML
    // form.
    s.Set("sc&ore", 6);
    for (int i = 0; i < 40; ++i) s.Set("extra" + std::to_string(i), i);
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    // The predicate tells which keys belong to the record. It accepts 'score' and the 40 'extra'
    // rows, so 'sc&ore' is the one row left to report.
    r.CheckOtherRows(
        [](const std::string& key) { return key == "score" || key.rfind("extra", 0) == 0; });
    EXPECT_TRUE(r.Damaged());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "row 'sc&ore' (an int (6)) is not part of the game record"));

    // This capture takes the sink over while `log` is still alive. It is destroyed first, which
    // hands the sink back to `log` before that one restores its own predecessor.
    LogCapture many;
    RecordReader all(s, "f");
    all.CheckOtherRows([](const std::string&) { return false; });
    EXPECT_TRUE(all.Damaged());
    // With every key refused there are 1 + 1 + 40 = 42 strangers. Rows get a line each up to
    // kMaxRowLines, and one more line gives the total.
    EXPECT_EQ(many.Count(LogLevel::Warning), RecordReader::kMaxRowLines + 1u);
    EXPECT_TRUE(many.Has(LogLevel::Warning, "42 rows in all"));
}

TEST(RecordReaderTest, DamageFoundByTheCallerIsLogged) {
    SaveData s;
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    // The caller passes just the finding; the reader puts the name it was built with in front and
    // marks the record as damaged.
    r.Damage("'score' = -5 is out of range; using 0");
    EXPECT_TRUE(r.Damaged());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "save file 'x.uml': 'score' = -5 is out of range"));
}

// A number read within a range: a stored value outside it is taken at the
// nearer end with a line naming it; a missing row is 0 kept within the range,
// quietly, and a row of another kind is named once, as any read names it.
TEST(RecordReaderTest, ANumberOutsideItsRangeIsTakenAtTheNearerEndAndNamed) {
    // The cases sit on and next to both ends of a range, and at the limits of a 32-bit int, where
    // a check that adds or subtracts one would overflow.
    struct Case {
        std::int32_t stored;
        std::int32_t lo, hi, taken;
    } cases[] = {
        {INT32_MIN, 3, 5, 3},
        {2, 3, 5, 3},
        {3, 3, 5, 3},
        {5, 3, 5, 5},
        {6, 3, 5, 5},
        {INT32_MAX, 3, 5, 5},
        {-1, 0, INT32_MAX, 0},
        {INT32_MAX, 0, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, -1, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " in " + std::to_string(c.lo) + ".." +
                     std::to_string(c.hi));
        SaveData s;
        s.Set("n", c.stored);
        LogCapture log;
        RecordReader r(s, "save file 'x.uml'");
        EXPECT_EQ(r.IntIn("n", c.lo, c.hi), c.taken);
        // A value inside the range comes back unchanged, so a difference between stored and taken
        // means it lay outside. For example 6 in 3..5 is taken as 5 and needs one line.
        const bool outside = c.stored != c.taken;
        EXPECT_EQ(r.Damaged(), outside);
        EXPECT_EQ(log.lines.size(), outside ? 1u : 0u);
        if (outside) {
            EXPECT_TRUE(log.Has(LogLevel::Warning,
                                "save file 'x.uml': 'n' = " + std::to_string(c.stored) +
                                    " is out of range; using " + std::to_string(c.taken)));
        }
    }

    SaveData s;
    s.Set("flag", true);
    LogCapture log;
    RecordReader r(s, "f");
    EXPECT_EQ(r.IntIn("missing", 3, 5), 3);
    EXPECT_FALSE(r.Damaged()) << "an old file without the row";
    // The bool reads as 0, which is then raised to 3. Just the wrong kind is reported: a second
    // line calling 0 out of range would break the count below.
    EXPECT_EQ(r.IntIn("flag", 3, 5), 3);
    EXPECT_TRUE(r.Damaged());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "row 'flag' holds a bool (true), not an int"));
}

}  // namespace
}  // namespace hx
