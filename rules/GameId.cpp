/*
 * Packs a game's seed, mode and board into one number, writes it in base 31 with a check
 * character, and reads it back. Parsing undoes formatting step by step, so the order of the packed
 * fields and the alphabet must stay the same in both, or existing IDs would name other games. The
 * rest packs the same facts into the save record's integers, converts days between number and
 * text, and derives seeds by mixing bits.
 */
#include "rules/GameId.h"

#include "rules/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hx {
namespace {

constexpr std::uint64_t kBase = 31;
constexpr std::size_t kDigits = GameId::kLength - 1;  // the number; then the check
constexpr int kModes = 3;
constexpr std::uint64_t kSides = GameId::kMaxSide;
// Games an ID can name: every seed, mode and board.
constexpr std::uint64_t kGames = std::uint64_t{GameId::kSeeds} * kModes * kSides * kSides;

static_assert(sizeof("23456789ABCDEFGHJKMNPQRSTUVWXYZ") - 1 == kBase, "one digit a character");

constexpr std::uint64_t Power(std::uint64_t b, std::size_t e) {
    std::uint64_t r = 1;
    for (std::size_t k = 0; k < e; ++k) r *= b;
    return r;
}
// 31^9 is about 26.4 million million and kGames about 13.2, so nine digits suffice, but roughly
// half of the nine-digit numbers name no game.
static_assert(kGames <= Power(kBase, kDigits), "every game has a number of nine digits");

// The digit of an alphabet character (either case), or -1.
int Digit(char c) {
    // Only the letter case is forgiven. The '\0' test below is needed because strchr finds the
    // terminator too.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const char* at = std::strchr(GameId::kAlphabet, c);
    return c != '\0' && at != nullptr ? static_cast<int>(at - GameId::kAlphabet) : -1;
}

// The check digit that makes the weighted sum of all ten digits (weights
// 1..10) a multiple of 31. As 31 is prime and the weights differ by less than
// 31, one changed digit or two neighbours swapped always break the sum.
int CheckDigit(const int (&digits)[kDigits]) {
    // Example: a sum of 5 (mod 31) gives minus = 26 and 26 * 28 = 728 = 15 (mod 31); then 10 * 15
    // + 5 = 155 = 5 * 31.
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < kDigits; ++k)
        sum += (k + 1) * static_cast<std::uint64_t>(digits[k]);
    // 10 * 28 = 280 = 1 (mod 31): the check digit d solves 10 d = -sum.
    const std::uint64_t minus = (kBase - sum % kBase) % kBase;
    return static_cast<int>(minus * 28 % kBase);
}

// Each step can be undone, so different inputs give different 64-bit results; collisions come only
// from the bits the callers shift away.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool Fail(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
    return false;
}

}  // namespace

bool Valid(const GameId& id) {
    // The mode is tested as a number because GameIdFromRows casts an unchecked one into the enum.
    const int mode = static_cast<int>(id.mode);
    return id.cols >= 1 && id.cols <= GameId::kMaxSide && id.rows >= 1 &&
           id.rows <= GameId::kMaxSide && mode >= 0 && mode < kModes && id.seed < GameId::kSeeds;
}

std::string FormatGameId(const GameId& id) {
    if (!Valid(id)) return {};
    // Mixed radix, with rows lowest, then columns, mode and seed. The default 5x8 board with seed
    // 0 gives 4 * 64 + 7 = 263 = 8 * 31 + 15, written "22222-22AHA".
    std::uint64_t n =
        (std::uint64_t{id.seed} * kModes + static_cast<std::uint64_t>(id.mode)) * kSides * kSides +
        static_cast<std::uint64_t>(id.cols - 1) * kSides + static_cast<std::uint64_t>(id.rows - 1);
    int digits[kDigits];
    // Filled from the back, as the remainder yields the lowest digit first.
    for (std::size_t k = kDigits; k-- > 0;) {
        digits[k] = static_cast<int>(n % kBase);
        n /= kBase;
    }
    std::string out;
    for (std::size_t k = 0; k < kDigits; ++k) {
        if (k == GameId::kLength / 2) out += '-';
        out += GameId::kAlphabet[digits[k]];
    }
    out += GameId::kAlphabet[CheckDigit(digits)];
    return out;
}

std::optional<GameId> ParseGameId(std::string_view text, std::string* why) {
    int digits[kDigits];
    int check = -1;
    std::size_t count = 0;
    for (char c : text) {
        if (c == '-' || c == ' ') continue;
        const int d = Digit(c);
        if (d < 0) {
            const bool shown = c > ' ' && c < 127;
            Fail(why, std::string(shown ? std::string("'") + c + "'" : "a character") +
                          " is not in a game ID (its characters are 2-9 and the letters "
                          "without I, L and O)");
            return std::nullopt;
        }
        // Characters past the tenth are counted but not stored, so the arrays hold and the message
        // can tell the real length.
        if (count < kDigits) digits[count] = d;
        if (count == kDigits) check = d;
        ++count;
    }
    // Must come before CheckDigit: with fewer than nine characters some digits were not set.
    if (count != GameId::kLength) {
        Fail(why, "a game ID has " + std::to_string(GameId::kLength) + " characters, not " +
                      std::to_string(count));
        return std::nullopt;
    }
    if (CheckDigit(digits) != check) {
        Fail(why, "the game ID does not check out: a character is mistyped");
        return std::nullopt;
    }
    std::uint64_t n = 0;
    for (int d : digits) n = n * kBase + static_cast<std::uint64_t>(d);
    // This bound also keeps the seed below kSeeds, so the result is Valid without asking.
    if (n >= kGames) {
        Fail(why, "the game ID names no game");
        return std::nullopt;
    }
    GameId id;
    id.rows = static_cast<int>(n % kSides) + 1;
    n /= kSides;
    id.cols = static_cast<int>(n % kSides) + 1;
    n /= kSides;
    id.mode = static_cast<GameMode>(n % kModes);
    id.seed = static_cast<std::uint32_t>(n / kModes);
    return id;
}

std::int32_t GameShape(const GameId& id) {
    return static_cast<std::int32_t>(static_cast<int>(id.mode) * 4096 + (id.cols - 1) * 64 +
                                     (id.rows - 1));
}

std::optional<GameId> GameIdFromRows(std::int32_t seed, std::int32_t shape) {
    // A negative shape would give negative remainders below. Too large a seed or mode, such as
    // shape 12288 (mode 3), is left to Valid.
    if (seed < 0 || shape < 0) return std::nullopt;
    GameId id;
    id.seed = static_cast<std::uint32_t>(seed);
    id.rows = shape % 64 + 1;
    id.cols = shape / 64 % 64 + 1;
    id.mode = static_cast<GameMode>(shape / 4096);
    if (!Valid(id)) return std::nullopt;
    return id;
}

std::int32_t DayNumber(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

std::string DayText(std::int32_t number) {
    DateTime check;
    const int y = number / 10000, m = number / 100 % 100, d = number % 100;
    // FromParts serves only as the calendar check. It also limits the year to four digits, so the
    // text fits its buffer.
    if (number <= 0 || !DateTime::FromParts(y, m, d, 0, 0, 0, 0, check)) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::int32_t DayNumberOf(std::string_view text) {
    // The size is tested first, so that both dash positions exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    std::int32_t n = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k == 4 || k == 7) continue;
        if (text[k] < '0' || text[k] > '9') return 0;
        n = n * 10 + (text[k] - '0');
    }
    // The round trip through DayText rejects dates such as 2023-02-30.
    return DayText(n).empty() ? 0 : n;
}

std::uint32_t FreshGameSeed(Random& random, std::int64_t previous) {
    // One draw is taken in either case, so `random` advances equally. Shifting by 34 leaves the
    // top 30 bits, the range of kSeeds; a previous seed of 0 is a real one and is mixed in.
    const std::uint64_t draw = random.Next();
    if (previous < 0) return static_cast<std::uint32_t>(draw >> 34);
    return static_cast<std::uint32_t>(Mix(draw ^ static_cast<std::uint64_t>(previous)) >> 34);
}

GameId DailyGameId(int year, int month, int day) {
    const auto date = static_cast<std::uint64_t>(DayNumber(year, month, day));
    GameId id;
    // Any change to this constant, the shift or Mix changes the game of every day.
    id.seed = static_cast<std::uint32_t>(Mix(date ^ 0xDA11'0000'0000ull) >> 34);
    return id;
}

void UtcDayParts(const DateTime& when, int& year, int& month, int& day) {
    DateTime utc;
    // An offset can push a date at either end out of the range ToParts needs.
    utc.ticks = std::clamp<std::int64_t>(when.UtcTicks(), 0, DateTime::kMaxTicks);
    utc.kind = DateTime::Kind::Utc;
    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    utc.ToParts(year, month, day, hour, minute, second, fraction);
}

std::string UtcDay(const DateTime& when) {
    // The UTC day can differ from the local one: 2024-03-01 01:00 at offset 120 gives
    // "2024-02-29".
    int y = 0, m = 0, d = 0;
    UtcDayParts(when, y, m, d);
    return DayText(DayNumber(y, m, d));
}

}  // namespace hx
