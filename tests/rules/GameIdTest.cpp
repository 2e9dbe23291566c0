// The game ID: what it holds comes back from its text, a mistyped or made-up
// ID is refused with its reason, and the daily game is the same for a day.
#include "rules/GameId.h"
#include "rules/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hx::test {
namespace {

GameId Id(int cols, int rows, GameMode mode, std::uint32_t seed) {
    GameId id;
    id.cols = cols;
    id.rows = rows;
    id.mode = mode;
    id.seed = seed;
    return id;
}

TEST(GameIdText, EveryBoardModeAndSeedComesBack) {
    const GameId cases[] = {
        Id(5, 8, GameMode::Default, 0),
        Id(1, 1, GameMode::Default, 0),
        Id(64, 64, GameMode::OnlyColor, GameId::kSeeds - 1),
        Id(5, 8, GameMode::OnlyNumber, 123456789),
        Id(16, 16, GameMode::OnlyColor, 1),
        Id(2, 7, GameMode::Default, 0x2AAAAAAA),
        Id(64, 1, GameMode::OnlyNumber, 77),
        Id(1, 64, GameMode::Default, GameId::kSeeds / 2),
    };
    std::set<std::string> seen;
    for (const GameId& id : cases) {
        const std::string text = FormatGameId(id);
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), GameId::kLength + 1);
        EXPECT_EQ(text[5], '-');
        for (char c : std::string("01ILO")) EXPECT_EQ(text.find(c), std::string::npos);
        EXPECT_TRUE(seen.insert(text).second) << "two games, one ID";
        std::string why;
        const auto back = ParseGameId(text, &why);
        ASSERT_TRUE(back.has_value()) << why;
        EXPECT_EQ(*back, id);
        // Typed in small letters, without the dash, or with blanks between groups.
        std::string lower = text;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string bare = text;
        bare.erase(5, 1);
        for (const std::string& typed :
             {lower, bare, " " + bare.substr(0, 3) + " " + bare.substr(3)}) {
            const auto again = ParseGameId(typed);
            ASSERT_TRUE(again.has_value()) << typed;
            EXPECT_EQ(*again, id) << typed;
        }
    }
}

TEST(GameIdText, NearbySeedsGiveIdsThatDifferInSeveralPlaces) {
    const std::string a = FormatGameId(Id(5, 8, GameMode::Default, 1000));
    const std::string b = FormatGameId(Id(5, 8, GameMode::Default, 1001));
    int differ = 0;
    for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
    EXPECT_GE(differ, 2) << a << " " << b;
}

TEST(GameIdText, MalformedIdsAreRefusedWithTheirReason) {
    const std::string good = FormatGameId(Id(5, 8, GameMode::Default, 4242));
    std::string bare = good;
    bare.erase(5, 1);
    // A number past the last game, with a check character that matches.
    std::string past;
    for (char c : {'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'}) past += c;
    for (const char* c = GameId::kAlphabet; *c != '\0'; ++c) {
        if (ParseGameId(past + *c, nullptr).has_value())
            ADD_FAILURE() << "no game is past the last";
    }
    struct Case {
        std::string text;
        std::string reason;  // a part of the message
    };
    const Case cases[] = {
        {"", "10 characters, not 0"},
        {"   -  ", "not 0"},
        {bare.substr(0, 9), "not 9"},
        {bare + "2", "not 11"},
        {good + good, "not 20"},
        {"0" + bare.substr(1), "'0' is not"},
        {"O" + bare.substr(1), "'O' is not"},
        {bare.substr(0, 4) + "1" + bare.substr(5), "'1' is not"},
        {bare.substr(0, 4) + "i" + bare.substr(5), "'i' is not"},
        {bare.substr(0, 4) + "L" + bare.substr(5), "'L' is not"},
        {bare.substr(0, 9) + "!", "'!' is not"},
        {bare.substr(0, 5) + "_" + bare.substr(5), "'_' is not"},
        {bare.substr(0, 5) + "\n" + bare.substr(5), "a character is not"},
        {bare.substr(0, 5) + "\xc3\xa9" + bare.substr(5), "a character is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(ParseGameId(c.text, &why).has_value());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    for (const char* c = GameId::kAlphabet; *c != '\0'; ++c) {
        if (ParseGameId(past + *c, &why).has_value()) continue;
        if (why.find("names no game") != std::string::npos) break;
    }
    EXPECT_NE(why.find("names no game"), std::string::npos) << why;
}

// Any one character typed wrong, and any two neighbours swapped, is caught.
TEST(GameIdText, OneMistypedCharacterOrOneSwapIsCaught) {
    for (const GameId& id : {Id(5, 8, GameMode::Default, 4242), Id(9, 9, GameMode::OnlyColor, 7)}) {
        std::string bare = FormatGameId(id);
        bare.erase(5, 1);
        for (std::size_t k = 0; k < bare.size(); ++k) {
            for (const char* c = GameId::kAlphabet; *c != '\0'; ++c) {
                if (*c == bare[k]) continue;
                std::string typo = bare;
                typo[k] = *c;
                std::string why;
                EXPECT_FALSE(ParseGameId(typo, &why).has_value()) << typo;
            }
            if (k + 1 < bare.size() && bare[k] != bare[k + 1]) {
                std::string swapped = bare;
                std::swap(swapped[k], swapped[k + 1]);
                std::string why;
                EXPECT_FALSE(ParseGameId(swapped, &why).has_value()) << swapped;
                EXPECT_NE(why.find("mistyped"), std::string::npos) << why;
            }
        }
    }
}

TEST(GameIdText, FreshSeedsAreSeedsAnIdHolds) {
    Random r(99);
    std::set<std::uint32_t> seeds;
    for (int k = 0; k < 200; ++k) {
        const std::uint32_t s = FreshGameSeed(r);
        EXPECT_LT(s, GameId::kSeeds);
        seeds.insert(s);
    }
    EXPECT_GT(seeds.size(), 195u);
    // A source started again from the same seed, after another game, gives
    // the next game another seed.
    Random again(99), once(99);
    const std::uint32_t first = FreshGameSeed(once, -1);
    EXPECT_NE(FreshGameSeed(again, first), first);
    Random a(5), b(5);
    EXPECT_EQ(FreshGameSeed(a, 1234), FreshGameSeed(b, 1234)) << "a seed for a seed";
}

// The daily ID is the same for everyone on a day, on every machine and in
// every build (so it is written out here), and another the next day.
TEST(DailyGame, TwoDatesHaveTheirOwnFixedIds) {
    const GameId first = DailyGameId(2027, 1, 2);
    const GameId second = DailyGameId(2027, 1, 3);
    EXPECT_EQ(first, DailyGameId(2027, 1, 2));
    EXPECT_NE(first, second);
    for (const GameId& id : {first, second}) {
        EXPECT_EQ(id.cols, 5);
        EXPECT_EQ(id.rows, 8);
        EXPECT_EQ(id.mode, GameMode::Default);
        EXPECT_TRUE(Valid(id));
    }
    EXPECT_EQ(FormatGameId(first), "EMHKD-TPX6K");
    EXPECT_EQ(FormatGameId(second), "F2H7M-273V4");
    EXPECT_NE(DailyGameId(2026, 12, 31), DailyGameId(2027, 12, 31));
}

// The day is the one in UTC: a local evening can already be tomorrow there.
TEST(DailyGame, TheDayIsTheUtcDay) {
    struct Case {
        int hour, offsetMinutes;
        const char* day;
    };
    const Case cases[] = {
        {23, 0, "2027-01-02"},       {23, -120, "2027-01-03"},     {0, 60, "2027-01-01"},
        {12, 14 * 60, "2027-01-01"}, {12, -12 * 60, "2027-01-03"},
    };
    for (const Case& c : cases) {
        DateTime t;
        ASSERT_TRUE(DateTime::FromParts(2027, 1, 2, c.hour, 30, 0, 0, t));
        t.kind = DateTime::Kind::Local;
        t.offsetMinutes = c.offsetMinutes;
        EXPECT_EQ(UtcDay(t), c.day) << c.hour << " at " << c.offsetMinutes;
    }
    DateTime edge;
    ASSERT_TRUE(DateTime::FromParts(1, 1, 1, 0, 10, 0, 0, edge));
    edge.kind = DateTime::Kind::Local;
    edge.offsetMinutes = 60;
    EXPECT_EQ(UtcDay(edge), "0001-01-01") << "kept within the calendar";
}

}  // namespace
}  // namespace hx::test
