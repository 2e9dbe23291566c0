#pragma once

#include "rules/DateTime.h"
#include "rules/GameMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hx {

class Random;

// What makes a game: its board, its mode and the seed its random source
// starts from at the deal. The same game on any machine deals the same
// blocks and drops the same ones for the same moves.
struct GameId {
    static constexpr int kMaxSide = 64;                // columns and rows: 1..kMaxSide
    static constexpr std::uint32_t kSeeds = 1u << 30;  // seeds: 0..kSeeds - 1
    static constexpr std::size_t kLength = 10;         // characters, without the dash
    static constexpr const char* kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

    int cols = 5;
    int rows = 8;
    GameMode mode = GameMode::Default;
    std::uint32_t seed = 0;

    bool operator==(const GameId&) const = default;
};

// Whether the board, mode and seed are within what an ID can hold.
bool Valid(const GameId& id);

// The ID as a person reads it: ten characters of kAlphabet (no 0, O, 1, I or
// L) in two groups of five, "K7QM2-XH4RD"; the last one is a check character.
// `id` must be Valid.
std::string FormatGameId(const GameId& id);

// The game an ID names. Case, dashes and blanks do not matter. Empty for
// anything else, with a one-line reason in `why` when given: a character
// that is no ID's, a wrong length, a check character that does not match
// (one mistyped character, or two neighbours swapped), or a number no game
// has.
std::optional<GameId> ParseGameId(std::string_view text, std::string* why = nullptr);

// The board and mode of `id` as one number, for the save record:
// mode * 4096 + (cols - 1) * 64 + rows - 1.
std::int32_t GameShape(const GameId& id);
// The ID that a record's seed and shape rows name; empty when they name
// none (a seed of -1: a game from before IDs).
std::optional<GameId> GameIdFromRows(std::int32_t seed, std::int32_t shape);

// A day as the record keeps it, yyyymmdd, and back as "YYYY-MM-DD" (empty
// for 0 or a number that is no date).
std::int32_t DayNumber(int year, int month, int day);
std::string DayText(std::int32_t number);
// The number of a day written "YYYY-MM-DD"; 0 for anything else.
std::int32_t DayNumberOf(std::string_view text);

// A fresh seed for a new game's ID, drawn from `random` and mixed with the
// seed of the game before (-1: none), so that a source started again from
// the same seed (a restart of a seeded run) still gives the next game
// another ID.
std::uint32_t FreshGameSeed(Random& random, std::int64_t previous = -1);

// The daily game of a calendar day: the same for everyone that day, on the
// default board (5x8) in the default mode.
GameId DailyGameId(int year, int month, int day);

// The calendar day (UTC) of `when`, as "YYYY-MM-DD", and its parts.
std::string UtcDay(const DateTime& when);
void UtcDayParts(const DateTime& when, int& year, int& month, int& day);

}  // namespace hx
