#pragma once

#include "rules/GameMode.h"
#include "runtime/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hx {

// Text forms of the save file's value kinds: what the writer puts in a
// `value` element and what the reader accepts there. Readers ignore XML
// white space (space, tab, CR, LF) around the text. None of these throws; a
// false return leaves `out` unchanged.

// Decimal, '-' when negative.
std::string FormatSaveInt(std::int32_t value);
// Optional '+' or '-', then one or more decimal digits, within 32 bits.
bool ParseSaveInt(std::string_view text, std::int32_t& out);

// "true" / "false".
const char* FormatSaveBool(bool value);
// "true", "false", "1" or "0".
bool ParseSaveBool(std::string_view text, bool& out);

// The member name ("Default", "OnlyNumber", "OnlyColor"); nullptr for a value
// that is none of them.
const char* GameModeName(GameMode mode);
// Exactly one of the three member names.
bool ParseGameModeName(std::string_view text, GameMode& out);

// The date brought into the range the file can hold: ticks clamped to
// [0, DateTime::kMaxTicks], an unknown kind read as Unspecified, the offset
// cleared unless the kind is Local, and a local offset clamped to +-14:00.
DateTime NormalizedForSave(const DateTime& value);
// "YYYY-MM-DDTHH:MM:SS", then "." and up to seven fraction digits without
// trailing zeros (nothing when the fraction is zero), then "+HH:MM"/"-HH:MM"
// for a local time, "Z" for UTC, nothing for an unspecified kind. The date is
// normalized first (see NormalizedForSave).
std::string FormatSaveDateTime(const DateTime& value);
// The form above; the fraction may have any number of digits (beyond seven
// they are cut off), "-00:00" reads as a local time with offset 0, and an
// offset beyond +-14:00 is refused.
bool ParseSaveDateTime(std::string_view text, DateTime& out);

}  // namespace hx
