#pragma once

#include "persist/SaveData.h"
#include "rules/GameMode.h"
#include "runtime/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hx {

// Reads a loaded store row by row the way the game reads its record: a
// missing row or a row of another kind reads as the kind's zero value. What a damaged file holds is
// not taken silently: a row of another kind gets a warning naming its key and what it holds, and
// the reader remembers that the file was not as the game writes it. The store must outlive the
// reader.
class RecordReader {
  public:
    // `source` names the file in log lines, e.g. "save file '/x/y.uml'".
    RecordReader(const SaveData& store, std::string source);

    std::int32_t Int(const std::string& key);
    // Int(key) kept within lo..hi (lo <= hi). A stored int outside the range is
    // logged as "'<key>' = <value> is out of range; using <kept>" and makes the
    // file count as damaged; a missing row is 0 kept within the range, quietly,
    // as an old file has it.
    std::int32_t IntIn(const std::string& key, std::int32_t lo, std::int32_t hi);
    bool Bool(const std::string& key);
    DateTime Date(const std::string& key);
    GameMode Mode(const std::string& key);

    // Logs "<source>: <what>" as a warning for something the caller found
    // wrong in a value (out of range, say); the file counts as damaged.
    void Damage(const std::string& what);
    // Warns about every row that `isRecordKey` refuses (a line each, at most
    // kMaxRowLines, then a count); any such row makes the file count as
    // damaged, since the next save of the record drops it.
    void CheckOtherRows(const std::function<bool(const std::string&)>& isRecordKey);

    bool Damaged() const { return damaged_; }

    static constexpr int kMaxRowLines = 16;

  private:
    template <class T>
    T Read(const std::string& key);

    const SaveData& store_;
    std::string source_;
    bool damaged_ = false;
};

// "an int (5)", "a bool (true)", "a date-time (2024-05-17T09:30:00)",
// "a GameMode (OnlyColor)": a stored value for a log line.
std::string DescribeSaveValue(const SaveValue& value);

}  // namespace hx
