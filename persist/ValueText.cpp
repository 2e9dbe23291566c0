/*
 * Converts integers, booleans, game modes and dates to the save file's text and back. The parsers
 * trim the text, work in locals and assign `out` as their last step, which is how a refused text
 * leaves the caller's value alone. The date parser walks the text with one position that
 * ReadDigits and Expect move forward. The date writer runs NormalizedForSave first, so the offset
 * it writes is one the parser takes.
 */
#include "persist/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace hx {
namespace {

// 840 minutes. NormalizedForSave clamps to it and ParseSaveDateTime refuses beyond it, so the two
// must keep sharing one limit.
constexpr int kMaxOffsetMinutes = 14 * 60;

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result points into the caller's characters and owns nothing. Text of white space alone
// becomes empty, which the parsers refuse.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos` and advances past them.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& out) {
    // With the length checked here the loop can index freely. `pos` and `out` change only after
    // all the digits were good.
    if (pos + static_cast<std::size_t>(count) > text.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[pos + static_cast<std::size_t>(i)];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    out = value;
    return true;
}

// The end of the text counts as a mismatch, and a mismatch leaves `pos` where it was.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Writes the last two decimal digits, so 7 gives "07". The value must not be negative, as its
// remainders would land below '0'.
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatSaveInt(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room. It
    // writes no terminating zero, hence the string made from a pointer range.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool ParseSaveInt(std::string_view text, std::int32_t& out) {
    text = Trim(text);
    // from_chars takes a '-' but no '+'; a "+-5" must not slip through.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    std::int32_t value = 0;
    // from_chars stops at the first character it can't use, so "12a" succeeds with the pointer at
    // 'a'; the test of res.ptr refuses that. "2147483648" fails through res.ec.
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

const char* FormatSaveBool(bool value) {
    return value ? "true" : "false";
}

bool ParseSaveBool(std::string_view text, bool& out) {
    text = Trim(text);
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

const char* GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Default:
            return "Default";
        case GameMode::OnlyNumber:
            return "OnlyNumber";
        case GameMode::OnlyColor:
            return "OnlyColor";
    }
    return nullptr;
}

bool ParseGameModeName(std::string_view text, GameMode& out) {
    text = Trim(text);
    for (GameMode mode : {GameMode::Default, GameMode::OnlyNumber, GameMode::OnlyColor}) {
        // Comparing with GameModeName keeps reading and writing on one list of names. The three
        // modes tried here all have a name, so nullptr never reaches the comparison.
        if (text == GameModeName(mode)) {
            out = mode;
            return true;
        }
    }
    return false;
}

DateTime NormalizedForSave(const DateTime& value) {
    DateTime d = value;
    d.ticks = std::clamp<std::int64_t>(d.ticks, 0, DateTime::kMaxTicks);
    switch (d.kind) {
        case DateTime::Kind::Unspecified:
        case DateTime::Kind::Utc:
            d.offsetMinutes = 0;
            break;
        case DateTime::Kind::Local:
            d.offsetMinutes = std::clamp(d.offsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes);
            break;
        default:
            d.kind = DateTime::Kind::Unspecified;
            d.offsetMinutes = 0;
            break;
    }
    return d;
}

std::string FormatSaveDateTime(const DateTime& value) {
    const DateTime d = NormalizedForSave(value);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    d.ToParts(year, month, day, hour, minute, second, fraction);

    std::string out;
    // The longest text has 33 characters: 19 for date and time, 8 for the fraction, 6 for the
    // offset.
    out.reserve(34);
    AppendTwoDigits(out, year / 100);
    AppendTwoDigits(out, year % 100);
    out += '-';
    AppendTwoDigits(out, month);
    out += '-';
    AppendTwoDigits(out, day);
    out += 'T';
    AppendTwoDigits(out, hour);
    out += ':';
    AppendTwoDigits(out, minute);
    out += ':';
    AppendTwoDigits(out, second);
    if (fraction != 0) {
        char digits[7];
        // Filled from the last digit back, so leading zeros are kept: a fraction of 1200 becomes
        // "0001200" and is written as ".00012".
        for (int i = 6; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        int len = 7;
        while (digits[len - 1] == '0') --len;  // fraction != 0, so len stays >= 1
        out += '.';
        out.append(digits, static_cast<std::size_t>(len));
    }
    switch (d.kind) {
        case DateTime::Kind::Utc:
            out += 'Z';
            break;
        case DateTime::Kind::Local: {
            int offset = d.offsetMinutes;
            // The sign is written before abs drops it. Taken from the hours instead, it would be
            // lost for -30, whose hour part is 0.
            out += offset < 0 ? '-' : '+';
            offset = std::abs(offset);
            AppendTwoDigits(out, offset / 60);
            out += ':';
            AppendTwoDigits(out, offset % 60);
            break;
        }
        case DateTime::Kind::Unspecified:
            break;
    }
    return out;
}

bool ParseSaveDateTime(std::string_view text, DateTime& out) {
    text = Trim(text);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, month) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, minute) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, second)) {
        return false;
    }

    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            // Digits past the seventh are counted and skipped but not added, which keeps the
            // fraction below 10000000.
            if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return false;
        // Scales a short fraction to seven digits: ".5" is read as 5 and becomes 5000000.
        for (int i = digits; i < 7; ++i) fraction *= 10;
    }

    DateTime::Kind kind = DateTime::Kind::Unspecified;
    int offsetMinutes = 0;
    if (pos < text.size()) {
        char c = text[pos];
        if (c == 'Z') {
            ++pos;
            kind = DateTime::Kind::Utc;
        } else if (c == '+' || c == '-') {
            ++pos;
            int oh = 0, om = 0;
            if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') ||
                !ReadDigits(text, pos, 2, om)) {
                return false;
            }
            // The total bounds the hours as well: "+14:00" gives 840 and passes, "+14:01" gives
            // 841 and is refused.
            if (om > 59 || oh * 60 + om > kMaxOffsetMinutes) return false;
            kind = DateTime::Kind::Local;
            offsetMinutes = (c == '-' ? -1 : 1) * (oh * 60 + om);
        } else {
            return false;
        }
    }
    if (pos != text.size()) return false;

    DateTime d;
    // ReadDigits only checks that digits are there, so a month of 13 gets this far; a false from
    // FromParts refuses the text.
    if (!DateTime::FromParts(year, month, day, hour, minute, second, fraction, d)) return false;
    d.kind = kind;
    d.offsetMinutes = offsetMinutes;
    out = d;
    return true;
}

}  // namespace hx
