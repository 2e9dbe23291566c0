// Text forms of the value kinds in the save file.

#include "persist/ValueText.h"

#include <gtest/gtest.h>

#include <string>

namespace hx {
namespace {

// Checks how dates, 32-bit integers, truth values and game modes are turned into save file text
// and back, calling the Format and Parse functions directly with no file involved. Parse functions
// return whether the text was accepted and hand the value back through their last argument. The
// tests load that argument with a known value first, so a missing write on success or a stray
// write on refusal shows up. MakeDate builds the dates to compare with; its fraction counts
// ten-millionths of a second, and its offset is in minutes.
DateTime MakeDate(int y, int mo, int d, int h, int mi, int s, std::int64_t fraction,
                  DateTime::Kind kind, int offsetMinutes = 0) {
    DateTime out;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(DateTime::FromParts(y, mo, d, h, mi, s, fraction, out));
    out.kind = kind;
    out.offsetMinutes = offsetMinutes;
    return out;
}

constexpr auto kUnspecified = DateTime::Kind::Unspecified;
constexpr auto kUtc = DateTime::Kind::Utc;
constexpr auto kLocal = DateTime::Kind::Local;

// Written form, and the same text read back gives the same date.
TEST(SaveValueText, DateTimeTexts) {
    // Set from the tick count directly: kMaxTicks is itself a valid date, the last tick of year
    // 9999.
    DateTime latest;
    latest.ticks = DateTime::kMaxTicks;
    latest.kind = kUtc;
    // Trailing zeros of the fraction are dropped, and the point goes too when nothing is left:
    // 1'250'000 gives .125, 1 gives .0000001, 0 gives nothing. The kind picks the ending: none, Z,
    // or a signed offset, where -210 minutes becomes -03:30. A local date at offset 0 ends in
    // +00:00, which keeps it distinct from UTC.
    struct Case {
        DateTime date;
        const char* text;
    } cases[] = {
        {MakeDate(2024, 3, 9, 18, 5, 42, 1'250'000, kLocal, 480), "2024-03-09T18:05:42.125+08:00"},
        {MakeDate(2024, 3, 9, 18, 5, 42, 5'000'000, kUnspecified), "2024-03-09T18:05:42.5"},
        {MakeDate(2024, 3, 9, 18, 5, 42, 1, kUnspecified), "2024-03-09T18:05:42.0000001"},
        {MakeDate(2024, 3, 9, 18, 5, 42, 100'000, kUtc), "2024-03-09T18:05:42.01Z"},
        {MakeDate(2024, 3, 9, 18, 5, 42, 0, kUnspecified), "2024-03-09T18:05:42"},
        {MakeDate(2000, 2, 29, 0, 0, 0, 0, kUtc), "2000-02-29T00:00:00Z"},
        {MakeDate(2025, 7, 1, 6, 0, 9, 0, kLocal, -210), "2025-07-01T06:00:09-03:30"},
        {MakeDate(2025, 7, 1, 6, 0, 0, 9'000'000, kLocal, -60), "2025-07-01T06:00:00.9-01:00"},
        {MakeDate(2025, 12, 31, 23, 59, 59, 0, kLocal, 0), "2025-12-31T23:59:59+00:00"},
        {MakeDate(1999, 1, 2, 3, 4, 5, 0, kLocal, 14 * 60), "1999-01-02T03:04:05+14:00"},
        {DateTime::Min(), "0001-01-01T00:00:00"},
        {latest, "9999-12-31T23:59:59.9999999Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSaveDateTime(c.date), c.text);
        DateTime back;
        ASSERT_TRUE(ParseSaveDateTime(c.text, back));
        EXPECT_EQ(back, c.date);
    }
}

TEST(SaveValueText, DateTimeReaderAcceptsOtherValidForms) {
    // Digits past the seventh are cut, not rounded: .123456789 gives 1'234'567, where rounding
    // would give 1'234'568. Surrounding whitespace is skipped, and -00:00 reads as local time with
    // offset 0.
    struct Case {
        const char* text;
        DateTime date;
    } cases[] = {
        {"2024-03-09T18:05:42.123456789Z", MakeDate(2024, 3, 9, 18, 5, 42, 1'234'567, kUtc)},
        {"2024-03-09T18:05:42.1000000", MakeDate(2024, 3, 9, 18, 5, 42, 1'000'000, kUnspecified)},
        {" \n2024-03-09T18:05:42-00:00\t", MakeDate(2024, 3, 9, 18, 5, 42, 0, kLocal, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime back;
        ASSERT_TRUE(ParseSaveDateTime(c.text, back));
        EXPECT_EQ(back, c.date);
    }
}

TEST(SaveValueText, DateTimeReaderRefusesInvalidTexts) {
    // Fields have fixed widths, days must exist in their month and year, and offsets end at 14:00,
    // so +14:01 is refused. The last text is split into two literals because a hex escape takes in
    // every hex digit after it, and would swallow 024.
    for (const char* text : {"",
                             "2024-03-09",
                             "2024-03-09T18:05",
                             "2024-3-09T18:05:42",
                             "24-03-09T18:05:42",
                             "2024-13-01T00:00:00",
                             "2024-00-01T00:00:00",
                             "2023-02-29T00:00:00",
                             "2024-04-31T00:00:00",
                             "2024-01-01T24:00:00",
                             "2024-01-01T00:60:00",
                             "2024-01-01T00:00:60",
                             "0000-01-01T00:00:00",
                             "-2024-01-01T00:00:00",
                             "10000-01-01T00:00:00",
                             "2024-01-01 00:00:00",
                             "2024-01-01T00:00:00.",
                             "2024-01-01T00:00:00.5.5",
                             "2024-01-01T00:00:00z",
                             "2024-01-01T00:00:00Zjunk",
                             "2024-01-01T00:00:00+15:00",
                             "2024-01-01T00:00:00+14:01",
                             "2024-01-01T00:00:00+05:60",
                             "2024-01-01T00:00:00+0500",
                             "2024-01-01T00:00:00+5:00",
                             "2024-01-01T00:00:00 Z",
                             "2024-01-01T00:00:00+",
                             "\xef\xbc\x92"
                             "024-01-01T00:00:00"}) {
        SCOPED_TRACE(text);
        DateTime kept = MakeDate(1990, 1, 1, 0, 0, 0, 0, kUtc);
        EXPECT_FALSE(ParseSaveDateTime(text, kept));
        EXPECT_EQ(kept, MakeDate(1990, 1, 1, 0, 0, 0, 0, kUtc));
    }
}

TEST(SaveValueText, DatesOutsideTheFileRangeAreWrittenClamped) {
    DateTime before;
    // Ticks below zero are written as the first date, and ticks past the maximum as the last.
    before.ticks = -10;
    DateTime after;
    after.ticks = DateTime::kMaxTicks + 1;
    after.kind = kLocal;
    // 1200 minutes is beyond the 14 hour limit, so it is written as +14:00.
    after.offsetMinutes = 20 * 60;
    EXPECT_EQ(FormatSaveDateTime(before), "0001-01-01T00:00:00");
    EXPECT_EQ(FormatSaveDateTime(after), "9999-12-31T23:59:59.9999999+14:00");
    // A kind outside the three named ones is written like an unspecified date, so the offset of 30
    // does not appear.
    DateTime odd = MakeDate(2020, 1, 1, 0, 0, 0, 0, static_cast<DateTime::Kind>(7), 30);
    EXPECT_EQ(FormatSaveDateTime(odd), "2020-01-01T00:00:00");
}

TEST(SaveValueText, Ints) {
    // The smallest value is spelled -2147483647 - 1 because 2147483648 alone does not fit a 32-bit
    // int. Leading zeros do not mean octal: 007 is 7.
    struct Case {
        const char* text;
        std::int32_t value;
    } accepted[] = {{"0", 0},
                    {"-0", 0},
                    {"2147483647", 2147483647},
                    {"-2147483648", -2147483647 - 1},
                    {"+5", 5},
                    {"  42\n", 42},
                    {"007", 7}};
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.text);
        std::int32_t v = 99;
        ASSERT_TRUE(ParseSaveInt(c.text, v));
        EXPECT_EQ(v, c.value);
    }
    // One step past either end of the range is refused, not wrapped or clamped.
    for (const char* text : {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999",
                             "1e3", "0x1F", "12a", "+-1", "-+1", "1 2", "1.0", "\xef\xbc\x91"}) {
        SCOPED_TRACE(text);
        std::int32_t v = 99;
        EXPECT_FALSE(ParseSaveInt(text, v));
        EXPECT_EQ(v, 99);
    }
    for (std::int32_t v : {0, 1, -1, 218400, 2147483647, -2147483647 - 1}) {
        std::int32_t back = 3;
        ASSERT_TRUE(ParseSaveInt(FormatSaveInt(v), back));
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(FormatSaveInt(-2147483647 - 1), "-2147483648");
}

TEST(SaveValueText, TruthValues) {
    EXPECT_STREQ(FormatSaveBool(true), "true");
    EXPECT_STREQ(FormatSaveBool(false), "false");
    // 1 and 0 are read as truth values, though only the words are ever written.
    struct Case {
        const char* text;
        bool value;
    } accepted[] = {
        {"true", true}, {"false", false}, {"1", true}, {"0", false}, {" true\r\n", true}};
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected value, so a parser that accepts without writing
        // fails here.
        bool v = !c.value;
        ASSERT_TRUE(ParseSaveBool(c.text, v));
        EXPECT_EQ(v, c.value);
    }
    for (const char* text : {"", "TRUE", "True", "yes", "01", "2", "true false", "t"}) {
        SCOPED_TRACE(text);
        bool v = true;
        EXPECT_FALSE(ParseSaveBool(text, v));
        EXPECT_TRUE(v);
    }
}

TEST(SaveValueText, GameModeNames) {
    for (GameMode m : {GameMode::Default, GameMode::OnlyNumber, GameMode::OnlyColor}) {
        ASSERT_NE(GameModeName(m), nullptr);
        // Starts on a mode other than m, for the same reason.
        GameMode back = m == GameMode::Default ? GameMode::OnlyColor : GameMode::Default;
        ASSERT_TRUE(ParseGameModeName(GameModeName(m), back));
        EXPECT_EQ(back, m);
    }
    EXPECT_STREQ(GameModeName(GameMode::OnlyNumber), "OnlyNumber");
    // A value with no name gives a null pointer, which callers must check before using it as text.
    EXPECT_EQ(GameModeName(static_cast<GameMode>(3)), nullptr);
    // Names must match exactly, including case and spacing, and a mode's number is not accepted in
    // place of its name.
    for (const char* text : {"", "1", "default", "Only Color", "OnlyColour", "Default2"}) {
        SCOPED_TRACE(text);
        GameMode v = GameMode::OnlyNumber;
        EXPECT_FALSE(ParseGameModeName(text, v));
        EXPECT_EQ(v, GameMode::OnlyNumber);
    }
}

}  // namespace
}  // namespace hx
