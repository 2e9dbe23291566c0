/*
 * Reads typed values out of a loaded store and falls back to a zero value where a row does not
 * fit. The accessors for the four kinds share one template, Read, and IntIn adds a range check on
 * top of Int. Each mismatch, out-of-range int or foreign row sets one flag that is never cleared
 * here, so ask for it after the last read and check.
 */
#include "persist/RecordReader.h"

#include "persist/SaveData.h"
#include "persist/ValueText.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cassert>
#include <type_traits>
#include <utility>

namespace hx {
namespace {

template <class T>
const char* KindName() {
    if constexpr (std::is_same_v<T, std::int32_t>)
        return "an int";
    else if constexpr (std::is_same_v<T, bool>)
        return "a bool";
    else if constexpr (std::is_same_v<T, DateTime>)
        return "a date-time";
    else
        return "a GameMode";
}

template <class T>
const char* ZeroText() {
    // Must match what T{} gives in Read, since the warning there quotes this text as the value
    // used.
    if constexpr (std::is_same_v<T, std::int32_t>)
        return "0";
    else if constexpr (std::is_same_v<T, bool>)
        return "false";
    else if constexpr (std::is_same_v<T, DateTime>)
        return "the earliest date";
    else
        return "Default";
}

}  // namespace

std::string DescribeSaveValue(const SaveValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            std::string text;
            // GameModeName returns null for a value that is none of the members, and a string must
            // not be built from null, hence the "?".
            if constexpr (std::is_same_v<T, std::int32_t>)
                text = FormatSaveInt(v);
            else if constexpr (std::is_same_v<T, bool>)
                text = FormatSaveBool(v);
            else if constexpr (std::is_same_v<T, DateTime>)
                text = FormatSaveDateTime(v);
            else
                text = GameModeName(v) != nullptr ? GameModeName(v) : "?";
            return std::string(KindName<T>()) + " (" + text + ")";
        },
        value);
}

RecordReader::RecordReader(const SaveData& store, std::string source)
    : store_(store), source_(std::move(source)) {}

template <class T>
T RecordReader::Read(const std::string& key) {
    T value{};
    // TryGetValue also fails for a missing row; HasKey separates that quiet case from a row of
    // another kind. Past this line the key exists, so Get finds a value.
    if (store_.TryGetValue(key, value) || !store_.HasKey(key)) return value;
    Damage("row " + QuotedForLog(key) + " holds " + DescribeSaveValue(store_.Get(key)) + ", not " +
           KindName<T>() + "; read as " + ZeroText<T>());
    return value;
}

std::int32_t RecordReader::Int(const std::string& key) {
    return Read<std::int32_t>(key);
}
std::int32_t RecordReader::IntIn(const std::string& key, std::int32_t lo, std::int32_t hi) {
    // std::clamp is undefined for lo > hi, and NDEBUG builds drop this check, so callers must keep
    // the order.
    assert(lo <= hi && "RecordReader::IntIn: an empty range");
    const std::int32_t v = Int(key);
    if (v >= lo && v <= hi) return v;
    const std::int32_t kept = std::clamp(v, lo, hi);
    std::int32_t stored = 0;
    // Only a stored int is reported. For 1..5, a stored 9 becomes 5 with a warning, while a
    // missing row reads 0 and becomes 1 quietly; Read has already logged a row of another kind.
    if (store_.TryGetValue(key, stored)) {
        Damage("'" + key + "' = " + std::to_string(v) + " is out of range; using " +
               std::to_string(kept));
    }
    return kept;
}
bool RecordReader::Bool(const std::string& key) {
    return Read<bool>(key);
}
DateTime RecordReader::Date(const std::string& key) {
    return Read<DateTime>(key);
}
GameMode RecordReader::Mode(const std::string& key) {
    return Read<GameMode>(key);
}

void RecordReader::Damage(const std::string& what) {
    damaged_ = true;
    Log::Warning(source_ + ": " + what);
}

void RecordReader::CheckOtherRows(const std::function<bool(const std::string&)>& isRecordKey) {
    int others = 0;
    for (const DataContainer& row : store_.Rows()) {
        if (isRecordKey(row.key)) continue;
        // Set directly because Damage would log a line for every row, past the limit.
        damaged_ = true;
        // Counting goes on past the limit: 20 refused rows give 16 lines and then the total, 20.
        if (++others <= kMaxRowLines) {
            Log::Warning(source_ + ": row " + QuotedForLog(row.key) + " (" +
                         DescribeSaveValue(row.value) +
                         ") is not part of the game record; it is not read");
        }
    }
    if (others > kMaxRowLines) {
        Log::Warning(source_ + ": " + std::to_string(others) +
                     " rows in all are not part of the game record");
    }
}

}  // namespace hx
