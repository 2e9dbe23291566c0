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
    EXPECT_TRUE(log.lines.empty());
}

TEST(RecordReaderTest, ARowOfAnotherKindReadsAsZeroWithAWarningNamingItAndWhatItHolds) {
    SaveData s;
    s.Set("score", true);
    s.Set("isGameing", 1);
    s.Set("GMode", 2);
    s.Set("dtAdsTime", GameMode::OnlyColor);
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
    s.Set("sc&ore", 6);
    for (int i = 0; i < 40; ++i) s.Set("extra" + std::to_string(i), i);
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    r.CheckOtherRows(
        [](const std::string& key) { return key == "score" || key.rfind("extra", 0) == 0; });
    EXPECT_TRUE(r.Damaged());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "row 'sc&ore' (an int (6)) is not part of the game record"));

    LogCapture many;
    RecordReader all(s, "f");
    all.CheckOtherRows([](const std::string&) { return false; });
    EXPECT_TRUE(all.Damaged());
    EXPECT_EQ(many.Count(LogLevel::Warning), RecordReader::kMaxRowLines + 1u);
    EXPECT_TRUE(many.Has(LogLevel::Warning, "42 rows in all"));
}

TEST(RecordReaderTest, DamageFoundByTheCallerIsLogged) {
    SaveData s;
    LogCapture log;
    RecordReader r(s, "save file 'x.uml'");
    r.Damage("'score' = -5 is out of range; using 0");
    EXPECT_TRUE(r.Damaged());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "save file 'x.uml': 'score' = -5 is out of range"));
}

}  // namespace
}  // namespace hx
