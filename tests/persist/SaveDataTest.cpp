// The store's rows and kinds, and the document it reads and writes.

#include "PersistTestSupport.h"
#include "persist/SaveData.h"
#include "runtime/Object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hx {
namespace {

// prefix + n; built by appending, which also keeps g++ 12's -Wrestrict quiet
// about string concatenation in optimised builds.
std::string Numbered(const char* prefix, std::size_t n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

using test::LogCapture;
using ::testing::ElementsAre;

DateTime MakeDate(int y, int mo, int d, int h, int mi, int s, std::int64_t fraction,
                  DateTime::Kind kind = DateTime::Kind::Unspecified, int offsetMinutes = 0) {
    // FromParts fills in the calendar fields alone; kind and offset are set afterwards as plain
    // fields. That lets a test build combinations the store has to correct, such as a UTC date
    // with an offset.
    DateTime out;
    EXPECT_TRUE(DateTime::FromParts(y, mo, d, h, mi, s, fraction, out));
    out.kind = kind;
    out.offsetMinutes = offsetMinutes;
    return out;
}

// Lists the keys in the order of the rows, so comparing the result checks positions as well as
// presence.
std::vector<std::string> Keys(const SaveData& s) {
    std::vector<std::string> keys;
    for (const DataContainer& row : s.Rows()) keys.push_back(row.key);
    return keys;
}

// A document in the writer's layout around the given DataContainer elements.
std::string Document(const std::string& rows,
                     const std::string& types = "  <serializedTypes />\n") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<SaveData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <fileName>SavedData</fileName>\n" +
           types + "  <serializedData>\n" + rows + "  </serializedData>\n</SaveData>\n";
}

// Key, type and text go in without escaping. A test can therefore pass a character reference or
// broken content, but has to escape markup itself where it wants a well-formed row.
std::string Row(const std::string& key, const std::string& type, const std::string& text) {
    return "    <DataContainer>\n      <key>" + key + "</key>\n      <value xsi:type=\"" + type +
           "\">" + text + "</value>\n    </DataContainer>\n";
}

std::unique_ptr<SaveData> ParseOk(const std::string& xml) {
    // The status starts at a value other than the expected one, so the check fails if Parse
    // forgets to set it.
    LoadStatus status = LoadStatus::Missing;
    auto store = SaveData::Parse(xml, &status);
    EXPECT_EQ(status, LoadStatus::Ok);
    EXPECT_NE(store, nullptr);
    return store;
}

// --- rows and kinds --------------------------------------------------------

TEST(SaveDataStore, NewStoreIsEmptyAndNamed) {
    SaveData plain;
    EXPECT_EQ(plain.fileName, "SavedData");
    EXPECT_TRUE(plain.Rows().empty());
    EXPECT_TRUE(plain.serializedTypes.empty());
    EXPECT_EQ(SaveData("Prefs").fileName, "Prefs");
    EXPECT_STREQ(SaveData::extension, ".uml");
}

TEST(SaveDataStore, StoringAKeyAgainKeepsItsPositionWithTheNewValue) {
    SaveData s;
    s.Set("score", 10);
    s.Set("isGameing", true);
    s.Set("GMode", GameMode::OnlyNumber);
    s.Set("isGameing", 7);  // another kind replaces the row too
    s.Set("score", 20);

    // Five calls leave three rows: the later values for 'isGameing' and 'score' went into the
    // existing rows instead of being appended.
    EXPECT_THAT(Keys(s), ElementsAre("score", "isGameing", "GMode"));
    EXPECT_EQ(s.GetValue<std::int32_t>("score"), 20);
    EXPECT_EQ(s.GetValue<std::int32_t>("isGameing"), 7);
    EXPECT_FALSE(s.HasKey("isgameing"));  // keys are case-sensitive

    // Comparing whole row lists after a round trip covers the order, the kinds and the values at
    // once.
    auto back = ParseOk(s.ToXml());
    EXPECT_EQ(back->Rows(), s.Rows());
}

// Every stored kind asked as every kind, and a missing key: only the exact
// kind reads, everything else gives false and the asked kind's zero value,
// overwriting whatever the caller had in `result`.
TEST(SaveDataStore, TryGetValueReadsOnlyTheExactKind) {
    const DateTime date = MakeDate(2024, 2, 29, 12, 0, 0, 5, DateTime::Kind::Local, 60);
    SaveData s;
    s.Set("int", 42);
    s.Set("bool", true);
    s.Set("date", date);
    s.Set("mode", GameMode::OnlyColor);
    const DateTime sentinelDate = MakeDate(1999, 1, 1, 1, 1, 1, 1, DateTime::Kind::Utc);

    for (const char* key : {"int", "bool", "date", "mode", "missing"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        // The starting values all differ from the zero value of their kind, so a failed read that
        // leaves the caller's variable untouched is caught below.
        std::int32_t i = -99;
        bool b = true;
        DateTime d = sentinelDate;
        GameMode m = GameMode::OnlyNumber;
        // The type of the second argument selects the kind that is asked for. Each key is tried
        // with all four, and for 'missing' all four must fail.
        EXPECT_EQ(s.TryGetValue(k, i), k == "int");
        EXPECT_EQ(s.TryGetValue(k, b), k == "bool");
        EXPECT_EQ(s.TryGetValue(k, d), k == "date");
        EXPECT_EQ(s.TryGetValue(k, m), k == "mode");
        EXPECT_EQ(i, k == "int" ? 42 : 0);
        EXPECT_EQ(b, k == "bool");
        EXPECT_EQ(d, k == "date" ? date : DateTime{});
        EXPECT_EQ(m, k == "mode" ? GameMode::OnlyColor : GameMode::Default);
    }

    // The zero date is the earliest date, 0001-01-01 00:00:00.
    DateTime missing = date;
    // `missing` starts as a real date from 2024, so the parts checked below can come out as the
    // first of January in year 1 just if the failed read reset it.
    ASSERT_FALSE(s.TryGetValue("missing", missing));
    int y, mo, d, h, mi, sec;
    std::int64_t f;
    missing.ToParts(y, mo, d, h, mi, sec, f);
    EXPECT_EQ((std::vector<std::int64_t>{y, mo, d, h, mi, sec, f}),
              (std::vector<std::int64_t>{1, 1, 1, 0, 0, 0, 0}));
}

TEST(SaveDataStore, PlainReadsReturnAnyKindAndMissingKeysFail) {
    SaveData s;
    s.Set("sndEnable", false);

    // The variable starts as an int and the row holds a bool, so a successful plain read has to
    // change the kind along with the value.
    SaveValue any = 5;
    ASSERT_TRUE(s.TryGetValue("sndEnable", any));
    EXPECT_EQ(any, SaveValue(false));
    EXPECT_EQ(s.Get("sndEnable"), SaveValue(false));
    EXPECT_FALSE(s.TryGetValue("mscEnable", any));
    // A failed plain read has no asked kind to take a zero from, so it leaves the int 0, replacing
    // the false read before.
    EXPECT_EQ(any, SaveValue(std::int32_t{0}));

    // The two failures throw different types: out_of_range when the key is missing,
    // invalid_argument when the row exists but holds another kind. Callers can tell them apart by
    // that.
    EXPECT_THROW(s.Get("mscEnable"), std::out_of_range);
    EXPECT_THROW(s.GetValue<bool>("mscEnable"), std::out_of_range);
    EXPECT_THROW(s.GetValue<std::int32_t>("sndEnable"), std::invalid_argument);
    EXPECT_FALSE(s.GetValue<bool>("sndEnable"));
}

// A minimal class derived from Component. Passing it to Set compiles, so the refusal tested below
// is one made at run time by throwing.
struct ScoreLabel : Component {
    int shown = 0;
};

TEST(SaveDataStore, RefusesSceneComponents) {
    SaveData s;
    ScoreLabel label;
    try {
        s.Set("label", label);
        FAIL() << "a component was stored";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize classes derived from Component!");
    }
    // The throw has to come before anything is stored; a refused value must not leave a row
    // behind.
    EXPECT_FALSE(s.HasKey("label"));
}

TEST(SaveDataStore, RefusesValuesTheFileCannotHold) {
    SaveData s;
    // The cast produces a GameMode with no name. The file writes modes by name, so such a value
    // would have no text to stand for it.
    EXPECT_THROW(s.Set("GMode", static_cast<GameMode>(3)), std::invalid_argument);
    // The explicit length 3 keeps the NUL inside the key. Without it the string would end at the
    // 'a' and be an ordinary key that Set accepts.
    EXPECT_THROW(s.Set(std::string("a\0b", 3), 1), std::invalid_argument);
    EXPECT_TRUE(s.Rows().empty());

    // Dates are kept inside what the text form can say.
    LogCapture log;
    DateTime early;
    // One tick before the earliest date, so the store has to move it up to 0; it does so with a
    // warning and does not throw.
    early.ticks = -1;
    s.Set("early", early);
    // A UTC date has no offset of its own, so the 90 minutes given here are stored as 0.
    DateTime utc = MakeDate(2020, 1, 1, 0, 0, 0, 0, DateTime::Kind::Utc, 90);
    s.Set("utc", utc);
    EXPECT_EQ(s.GetValue<DateTime>("early").ticks, 0);
    EXPECT_EQ(s.GetValue<DateTime>("utc").offsetMinutes, 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "'early'"));
    // The round trip shows that the corrected values are ones the text form can hold: reading them
    // back gives equal rows.
    EXPECT_EQ(ParseOk(s.ToXml())->Rows(), s.Rows());
}

// --- the document ----------------------------------------------------------

TEST(SaveDataXml, OnlyIntsAndBoolsWriteAnEmptyTypeList) {
    SaveData s;
    s.Set("score", -12);
    s.Set("isGameing", false);
    const std::string xml = s.ToXml();
    // With no type to list, the element is written in its self-closed form on its own line. The
    // search includes the line breaks and indent, so the layout is checked too.
    EXPECT_NE(xml.find("\n  <serializedTypes />\n"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<string>"), std::string::npos) << xml;
    EXPECT_TRUE(ParseOk(xml)->serializedTypes.empty());
}

TEST(SaveDataXml, TypeListFollowsFirstAppearance) {
    const DateTime date = MakeDate(2024, 1, 1, 0, 0, 0, 0);
    const std::string kDate = "Hexrise.DateTime", kMode = "Hexrise.GameMode";
    // Ints and bools add nothing to the list, and a kind is listed once. In the first case 1 and
    // true are passed over, the date and the mode are added in that order, and the second date and
    // mode add nothing.
    struct Case {
        const char* name;
        std::vector<SaveValue> values;
        std::vector<std::string> types;
    } cases[] = {
        {"date first",
         {1, date, true, GameMode::OnlyColor, date, GameMode::Default},
         {kDate, kMode}},
        {"mode first", {GameMode::OnlyNumber, 2, date}, {kMode, kDate}},
        {"mode only", {false, GameMode::Default}, {kMode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData s;
        // The index becomes part of the key, so no value replaces an earlier one and the rows keep
        // the order of `values`.
        for (std::size_t i = 0; i < c.values.size(); ++i) s.Set(Numbered("k", i), c.values[i]);
        EXPECT_EQ(ParseOk(s.ToXml())->serializedTypes, c.types);
    }
}

TEST(SaveDataXml, RowsWithTheSameKeyInAFileYieldTheLaterValue) {
    // 'score' goes from int 1 to int 2 to the bool true. The last one wins, even with another
    // kind, while the row stays ahead of 'GMode', where it first appeared.
    auto s = ParseOk(Document(Row("score", "xsd:int", "1") + Row("GMode", "GameMode", "OnlyColor") +
                              Row("score", "xsd:int", "2") + Row("score", "xsd:boolean", "true")));
    EXPECT_THAT(Keys(*s), ElementsAre("score", "GMode"));
    EXPECT_EQ(s->Get("score"), SaveValue(true));
}

// The golden file was written by hand from the format description.
TEST(SaveDataXml, GoldenFileReadsAndIsReproducedByteForByte) {
    const std::string path = std::string(HEXRISE_SOURCE_DIR) + "/tests/data/persist/golden.uml";
    const std::string golden = test::ReadFileOrEmpty(path);
    // ReadFileOrEmpty gives an empty string for a file it cannot open, so this stops the test with
    // the path and avoids a confusing mismatch later.
    ASSERT_FALSE(golden.empty()) << path;

    LoadStatus status = LoadStatus::Missing;
    auto loaded = SaveData::Load(path, &status);
    ASSERT_EQ(status, LoadStatus::Ok);
    ASSERT_NE(loaded, nullptr);

    // The same content is built through Set, which checks reading and writing separately: the
    // loaded rows against these, then the text written from these against the file.
    SaveData expected;
    expected.Set("bestScore", 218400);
    expected.Set("gemsNum", -3);
    expected.Set("isGameing", true);
    expected.Set("sndEnable", false);
    expected.Set("dtAdsTime",
                 MakeDate(2024, 3, 9, 18, 5, 42, 1'250'000, DateTime::Kind::Local, 8 * 60));
    expected.Set("GMode", GameMode::OnlyColor);
    expected.Set("lastADViewTime", DateTime::Min());
    expected.Set("lastSyncUtc", MakeDate(2023, 12, 31, 23, 59, 59, 9'999'999, DateTime::Kind::Utc));
    // An offset of -210 minutes is minus three and a half hours, so both the sign and the half
    // hour have to survive.
    expected.Set("eventEnds", MakeDate(2025, 7, 1, 6, 0, 0, 0, DateTime::Kind::Local, -210));
    expected.Set("BlksData_0", 0);

    EXPECT_EQ(loaded->Rows(), expected.Rows());
    EXPECT_EQ(loaded->fileName, "SavedData");
    EXPECT_THAT(loaded->serializedTypes, ElementsAre("Hexrise.DateTime", "Hexrise.GameMode"));
    EXPECT_EQ(expected.ToXml(), golden);
    // Writing the loaded store is a second check: whatever Load keeps beyond the rows, such as the
    // name and the type list, must give the same bytes.
    EXPECT_EQ(loaded->ToXml(), golden);
}

// Keys and names that need escaping, or that a careless reader would trim or
// fold, come back exactly.
TEST(SaveDataXml, AwkwardKeysRoundTrip) {
    // XML readers turn a raw carriage return into a line feed, so the one in this name survives
    // just if it is written as a character reference.
    SaveData s("name & <more>\r");
    // The key holding "&amp;" must have its ampersand escaped again, or it would come back as a
    // bare "&". The literal with "\xb6" is split before "de" because a hex escape takes in all hex
    // digits that follow it.
    for (const std::string& key :
         {std::string(""), std::string(" "), std::string("  two  "), std::string("a<b>&c;"),
          std::string("line\nbreak"), std::string("cr\rlf\r\n"), std::string("tab\tx"),
          std::string("ctl\x01\x1f"),
          std::string("\xc3\xbcnic\xc3\xb6"
                      "de"),
          std::string("]]>"), std::string("quote\"'"), std::string("&amp;")}) {
        // The value is the number of rows before this one, so the twelve keys get 0 to 11. If two
        // keys were folded into one, the values would show which.
        s.Set(key, static_cast<std::int32_t>(s.Rows().size()));
    }
    auto back = ParseOk(s.ToXml());
    EXPECT_EQ(back->Rows(), s.Rows());
    EXPECT_EQ(back->fileName, s.fileName);
    EXPECT_EQ(back->ToXml(), s.ToXml());
}

TEST(SaveDataXml, AcceptsOtherWaysOfWritingTheSameDocument) {
    // Each document holds the row 'k' with the int 5, written differently. The first also lacks a
    // fileName and a declaration of the xsi prefix, so neither may be required. In the last, the
    // unknown element and the empty DataContainer must not stop the good row from being read.
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"no declaration",
         "<SaveData><serializedTypes/><serializedData><DataContainer><key>k</key>"
         "<value xsi:type=\"xsd:int\">5</value></DataContainer></serializedData>"
         "</SaveData>"},
        {"byte order mark", "\xEF\xBB\xBF" + Document(Row("k", "xsd:int", "5"))},
        {"CRLF lines",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SaveData>\r\n"
         "<serializedTypes />\r\n<serializedData>\r\n<DataContainer>\r\n<key>k</key>"
         "\r\n<value xsi:type=\"xsd:int\">\r\n5\r\n</value>\r\n</DataContainer>\r\n"
         "</serializedData>\r\n</SaveData>\r\n"},
        {"white space and plus", Document(Row("k", "xsd:int", "  +5 "))},
        {"unknown listed kind", Document(Row("k", "xsd:int", "5"),
                                         "  <serializedTypes><string>Old.Kind</string>"
                                         "</serializedTypes>\n")},
        {"mode not listed",
         Document(Row("k", "xsd:int", "5") + Row("m", "GameMode", "OnlyNumber"))},
        {"extra elements",
         Document("<note>x</note>" + Row("k", "xsd:int", "5") + "<DataContainer/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the warnings that some of these documents cause out of the test output; nothing is
        // asserted about them.
        LogCapture quiet;
        auto s = ParseOk(c.xml);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetValue<std::int32_t>("k"), 5);
    }
}

// Documents that are not save files give no store; rows that do not fit
// their kind are dropped alone, each with a warning naming its key.
TEST(SaveDataXml, HostileInputNeverCrashesAndIsRefusedOrSkipped) {
    const std::string golden = Document(Row("good", "xsd:int", "1") + Row("bad", "xsd:int", "2"));
    // The binary case gives its length because it starts with a NUL and would otherwise be an
    // empty string. The oversized one is well-formed and padded with kMaxFileBytes spaces, so with
    // the tags around them it exceeds the limit and its size is the one reason to refuse it.
    struct Unreadable {
        const char* name;
        std::string xml;
    } unreadable[] = {
        {"empty", ""},
        {"plain text", "this is not a save file"},
        {"binary", std::string("\0\xff\xfe<\x01", 5)},
        {"truncated", golden.substr(0, golden.size() / 2)},
        {"wrong root", "<GameState><serializedTypes/><serializedData/></GameState>"},
        {"no type list", "<SaveData><serializedData/></SaveData>"},
        {"no rows element", "<SaveData><serializedTypes/></SaveData>"},
        {"rows nested too deep", "<SaveData><x><serializedTypes/><serializedData/></x></SaveData>"},
        {"mismatched tags", "<SaveData><serializedTypes></serializedData></SaveData>"},
        {"oversized", "<SaveData><serializedTypes/><serializedData>" +
                          std::string(SaveData::kMaxFileBytes, ' ') +
                          "</serializedData></SaveData>"},
    };
    for (const Unreadable& c : unreadable) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Starts as Ok so that the refusal has to be written by Parse.
        LoadStatus status = LoadStatus::Ok;
        EXPECT_EQ(SaveData::Parse(c.xml, &status), nullptr);
        EXPECT_EQ(status, LoadStatus::Unreadable);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "unreadable"));
    }

    // The first two ints are one past each end of the 32-bit range, 2147483647 and -2147483648.
    // The dates fail on month 13, on 29 February in a year that is not a leap year, on hour 24 and
    // on a missing time. Bools and modes are matched with their case, and a mode given as a number
    // is refused.
    struct BadRow {
        const char* type;
        const char* text;
    } badRows[] = {
        {"xsd:int", "2147483648"},
        {"xsd:int", "-2147483649"},
        {"xsd:int", "12abc"},
        {"xsd:int", ""},
        {"xsd:int", "0x10"},
        {"xsd:int", "1.5"},
        {"xsd:boolean", "maybe"},
        {"xsd:boolean", "TRUE"},
        {"xsd:boolean", ""},
        {"xsd:dateTime", "2024-13-01T00:00:00"},
        {"xsd:dateTime", "2023-02-29T10:00:00"},
        {"xsd:dateTime", "2024-01-01T24:00:00"},
        {"xsd:dateTime", "2024-01-01"},
        {"GameMode", "Fancy"},
        {"GameMode", "1"},
        {"GameMode", "onlycolor"},
        {"xsd:string", "text"},
        {"", "5"},
    };
    for (const BadRow& c : badRows) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
        LogCapture log;
        // The good row comes first and has to survive, and ParseOk expects the status Ok: a bad
        // row costs itself, not the document.
        auto s = ParseOk(Document(Row("good", "xsd:int", "1") + Row("bad", c.type, c.text)));
        ASSERT_NE(s, nullptr);
        EXPECT_THAT(Keys(*s), ElementsAre("good"));
        EXPECT_TRUE(log.Has(LogLevel::Warning, "'bad'"));
    }

    // These rows lack the key, the value element and the type attribute in turn. The first has no
    // key to name, so the check below counts the warnings and does not look for 'bad'.
    for (const std::string& row :
         {std::string("<DataContainer><value xsi:type=\"xsd:int\">3</value></DataContainer>"),
          std::string("<DataContainer><key>bad</key></DataContainer>"),
          std::string("<DataContainer><key>bad</key><value>3</value></DataContainer>")}) {
        SCOPED_TRACE(row);
        LogCapture log;
        auto s = ParseOk(Document(Row("good", "xsd:int", "1") + row));
        ASSERT_NE(s, nullptr);
        EXPECT_THAT(Keys(*s), ElementsAre("good"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
}

// What a file held beyond the rows the store keeps is counted and logged, so
// that a caller can keep the file before anything is lost: skipped rows
// (values of a type or range the reader cannot hold) and repeated keys.
TEST(SaveDataXml, DetailsCountSkippedAndRepeatedRowsEachWithAWarning) {
    // 5000 would fit an int, but xsd:long is not a type the reader knows. 3000000000 has the right
    // type but exceeds 2147483647. The reference &#111; is the letter 'o', so the fourth row's key
    // is 'score' again once decoded, and repeats must be found on decoded keys.
    const std::string xml =
        Document(Row("bestScore", "xsd:long", "5000") + Row("gemsNum", "xsd:int", "3000000000") +
                 Row("score", "xsd:int", "7") + Row("sc&#111;re", "xsd:int", "8") +
                 Row("good", "xsd:int", "1"));
    LogCapture log;
    LoadDetails details;
    details.skippedRows = 99;  // replaced
    LoadStatus status = LoadStatus::Missing;
    auto s = SaveData::Parse(xml, &status, &details);
    ASSERT_NE(s, nullptr);
    EXPECT_THAT(Keys(*s), ElementsAre("score", "good"));
    EXPECT_EQ(s->GetValue<std::int32_t>("score"), 8);
    // The two counts are kept apart: 'bestScore' and 'gemsNum' were skipped, while the second
    // 'score' was read and replaced the first.
    EXPECT_EQ(details.skippedRows, 2);
    EXPECT_EQ(details.repeatedKeys, 1);
    EXPECT_EQ(details.read, ReadFileResult::Missing) << "Parse reads no file";
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "'bestScore': the value '5000' has the unknown type 'xsd:long'"));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "'gemsNum': the value '3000000000' is not a 32-bit int"));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "row 'score' comes again; the earlier value is dropped"));

    // What the writer makes is clean.
    LoadDetails again;
    ASSERT_NE(SaveData::Parse(s->ToXml(), &status, &again), nullptr);
    EXPECT_EQ(again.skippedRows, 0);
    EXPECT_EQ(again.repeatedKeys, 0);
}

TEST(SaveDataXml, LoadHandsBackTheBytesItReadAlsoOfAnUnreadableFile) {
    test::TempDir dir;
    const std::string good = dir.File("good.uml"), bad = dir.File("bad.uml");
    const std::string xml = test::MakeGameRecord(3).ToXml();
    test::WriteFile(good, xml);
    // The file ends inside a tag, so reading it succeeds and parsing it fails, the case in which
    // the two results differ.
    test::WriteFile(bad, "<SaveData><serializedTy");
    LoadDetails details;
    // The status pointer may be null when the caller needs just the store and the details.
    ASSERT_NE(SaveData::Load(good, nullptr, &details), nullptr);
    EXPECT_EQ(details.read, ReadFileResult::Ok);
    EXPECT_EQ(details.bytes, xml);
    LogCapture log;
    LoadStatus status = LoadStatus::Ok;
    EXPECT_EQ(SaveData::Load(bad, &status, &details), nullptr);
    EXPECT_EQ(status, LoadStatus::Unreadable);
    EXPECT_EQ(details.read, ReadFileResult::Ok);
    // The bytes are handed back although there is no store, so a caller still has the content to
    // keep or salvage.
    EXPECT_EQ(details.bytes, "<SaveData><serializedTy");
    // `details` still holds the previous load's bytes here, so the empty result below shows that a
    // missing file clears them.
    EXPECT_EQ(SaveData::Load(dir.File("none.uml"), &status, &details), nullptr);
    EXPECT_EQ(details.read, ReadFileResult::Missing);
    EXPECT_TRUE(details.bytes.empty());
}

TEST(SaveDataXml, ManyBadRowsLogABoundedNumberOfLines) {
    std::string rows;
    std::string types = "  <serializedTypes>\n";
    // Builds two floods in one document, 500 rows whose text is not an int and 500 listed types
    // nobody knows, to show that both together stay within the limit below.
    for (int i = 0; i < 500; ++i) {
        rows += Row(Numbered("r", i), "xsd:int", "x");
        types += "    <string>Old.Kind" + std::to_string(i) + "</string>\n";
    }
    types += "  </serializedTypes>\n";
    LogCapture log;
    auto s = ParseOk(Document(rows, types));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Rows().empty());
    // Unknown names are reported but kept in the list, unlike the bad rows, which are gone.
    EXPECT_EQ(s->serializedTypes.size(), 500u);
    EXPECT_LE(log.lines.size(), 20u);
    // The totals have to appear although most single lines are left out, so the log still tells
    // how much was affected.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "500 rows"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "500 unknown kinds"));
}

// A document cut anywhere gives back exactly the rows that end before the cut,
// in their order; never a row whose value was cut short (a 1234 cut to 12).
TEST(SaveDataSalvage, ACutDocumentGivesBackExactlyTheRowsWholeBeforeTheCut) {
    const SaveData record = test::MakeGameRecord(29);
    const std::string xml = record.ToXml();
    // Where each row's element ends, in row order.
    std::vector<std::size_t> ends;
    constexpr std::string_view kEnd = "</DataContainer>";
    // Each search starts one past the previous hit, so it finds the next end tag. The stored
    // offset is the one just after the tag, the shortest cut that still contains the whole row.
    for (std::size_t at = xml.find(kEnd); at != std::string::npos; at = xml.find(kEnd, at + 1))
        ends.push_back(at + kEnd.size());
    // One end tag per row is what the count below rests on. A record with five buffer blocks has
    // 17 + 40 + 5 = 62 rows.
    ASSERT_EQ(ends.size(), record.Rows().size());
    LogCapture quiet;
    // Runs from an empty document to the complete one, both included, so the cut falls on every
    // byte position.
    for (std::size_t cut = 0; cut <= xml.size(); ++cut) {
        // upper_bound finds the first end beyond the cut, so its index is the number of rows that
        // end at or before it. With ends at 100 and 200, a cut at 199 gives 1 and a cut at 200
        // gives 2.
        const auto whole = static_cast<std::size_t>(
            std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
        LoadDetails details;
        auto s = SaveData::Salvage(std::string_view(xml).substr(0, cut), "'cut.uml'", &details);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->Rows().size(), whole) << "cut at " << cut;
        // This form of std::equal takes its length from the salvaged rows. The size assertion
        // above must come first, as it keeps the comparison within the record's rows.
        EXPECT_TRUE(std::equal(s->Rows().begin(), s->Rows().end(), record.Rows().begin()))
            << "cut at " << cut;
        EXPECT_EQ(details.repeatedKeys, 0);
    }
}

// Damage among or around the rows costs the rows it touches and no other.
TEST(SaveDataSalvage, DamageCostsOnlyTheRowsItTouches) {
    const std::string rows = Row("a", "xsd:int", "1") + Row("b", "xsd:boolean", "true") +
                             Row("c", "xsd:int", "3") + Row("d", "GameMode", "OnlyColor");
    const std::string xml = Document(rows);
    // Replaces the first place where `from` occurs. If the text is not found the copy stays
    // undamaged, so the expectation inside reports it; otherwise a case could pass without testing
    // its damage.
    auto damaged = [&](const std::string& from, const std::string& to) {
        std::string out = xml;
        const std::size_t at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) out.replace(at, from.size(), to);
        return out;
    };
    std::string headless = xml;
    // Overwrites everything before the rows element with NULs, which takes out the declaration,
    // the root's start tag and the type list while the rows keep their positions.
    std::fill(headless.begin(), headless.begin() + static_cast<long>(xml.find("<serializedData")),
              '\0');
    // `skipped` counts rows that were begun but could not be read. Garbage between or after rows
    // adds none, so all four keys remain. When the end tag of 'b' is lost, its element runs into
    // the start of 'c': 'b' is dropped and reading picks up again at 'c'. The repeated row counts
    // under repeatedKeys, not here.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> keys;
        int skipped;
    } cases[] = {
        {"garbage after the document", xml + "\n<<<\x01 garbage", {"a", "b", "c", "d"}, 0},
        {"garbage between two rows",
         damaged("    <DataContainer>\n      <key>c", "<<<\x01\n    <DataContainer>\n      <key>c"),
         {"a", "b", "c", "d"},
         0},
        {"the head destroyed", headless, {"a", "b", "c", "d"}, 0},
        {"a row's end tag lost",
         damaged("</value>\n    </DataContainer>\n    <DataContainer>\n      <key>c",
                 "</value>\n    <DataContainer>\n      <key>c"),
         {"a", "c", "d"},
         1},
        {"a row's key tag broken", damaged("<key>c</key>", "<key>c</kez>"), {"a", "b", "d"}, 1},
        {"a row's value unreadable", damaged(">true<", ">tr\x01ue<"), {"a", "c", "d"}, 1},
        {"a NUL inside a row", damaged("<key>d", std::string("<ke\0y>d", 7)), {"a", "b", "c"}, 1},
        {"a row repeated", xml + Row("a", "xsd:int", "9"), {"a", "b", "c", "d"}, 0},
        {"nothing of a save file", "plain text, no rows", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        LoadDetails details;
        auto s = SaveData::Salvage(c.bytes, "'hurt.uml'", &details);
        // Salvage returns a store even when it finds no rows: the plain text case ends with an
        // empty one, where Parse would give null.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Keys(*s), c.keys);
        EXPECT_EQ(details.skippedRows, c.skipped);
        // There is one warning per skipped row and one per repeated key. Damage outside the rows
        // must stay quiet, so the garbage and headless cases expect no warnings.
        EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<std::size_t>(c.skipped) +
                                                    static_cast<std::size_t>(details.repeatedKeys));
        if (c.skipped > 0) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, "save data 'hurt.uml': skipped"));
        }
        // What comes back is what those rows held.
        auto whole = ParseOk(xml);
        for (const DataContainer& row : s->Rows()) {
            // In this case 'a' appears again after the end of the document with 9, and the later
            // value wins. It differs from the 1 in the undamaged document, so it is checked apart
            // from the comparison below.
            if (std::string_view(c.name) == "a row repeated" && row.key == "a") {
                EXPECT_EQ(s->GetValue<std::int32_t>("a"), 9);
                continue;
            }
            EXPECT_EQ(row.value, whole->Get(row.key)) << row.key;
        }
    }
}

}  // namespace
}  // namespace hx
