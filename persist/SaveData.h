#pragma once

#include "persist/AtomicFile.h"
#include "rules/GameMode.h"
#include "runtime/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hx {

class Component;

// A stored value: exactly one of the save file's four kinds. The kind is part
// of the value; reads by kind never convert.
using SaveValue = std::variant<std::int32_t, bool, DateTime, GameMode>;

// One row of a store.
struct DataContainer {
    std::string key;
    SaveValue value;

    bool operator==(const DataContainer&) const = default;
};

// Why Load or Parse gave no store.
enum class LoadStatus {
    Ok,
    Missing,         // nothing at the path
    WrongExtension,  // the file name does not end in exactly ".uml"
    Unreadable,      // not a regular file, cannot be opened, over kMaxFileBytes, not
                     // well-formed XML, root not SaveData, or no serializedTypes /
                     // serializedData element
};

// What Load and Parse saw besides the rows, for a caller that keeps a copy of
// a file that was not as the writer leaves it.
struct LoadDetails {
    ReadFileResult read = ReadFileResult::Missing;  // how reading the file went (Load only)
    std::string bytes;                              // the file as read, when `read` is Ok
    int skippedRows = 0;   // rows left out: no key, no value, or a value that does not fit
    int repeatedKeys = 0;  // rows whose key an earlier row had (the later value is kept)
};

// Text read from a save file, made fit for a log line: quoted, at most 60
// bytes, control characters as \xNN.
std::string QuotedForLog(std::string_view text);

// An ordered store of string keys and typed values, kept in a small XML file
// with the extension ".uml". Rows keep the order in which their keys were
// first stored. The game builds a fresh store for every save and drops a
// loaded one once it has read its rows. Frame thread only.
class SaveData {
  public:
    static constexpr char extension[] = ".uml";
    // Larger files are refused by Load and Parse.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

    // Base name for Save() without a path; written into every file.
    std::string fileName;
    // Names of the non-primitive kinds (date-time, GameMode) in order of first
    // appearance. Filled by a load and kept; Save leaves it empty.
    std::vector<std::string> serializedTypes;

    SaveData();
    explicit SaveData(std::string fileName);

    // Stores `value` under `key`, replacing an existing row in place. A date is
    // stored normalized (NormalizedForSave in persist/ValueText.h). Throws
    // std::invalid_argument for a GameMode that is none of its members or a key
    // holding a NUL character.
    void Set(const std::string& key, const SaveValue& value);
    // Scene components cannot be stored: always throws std::invalid_argument
    // with the message "Cannot serialize classes derived from Component!".
    [[noreturn]] void Set(const std::string& key, const Component& component);

    // The stored value; throws std::out_of_range for a missing key. The
    // reference lives until the next Set on this store.
    const SaveValue& Get(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    // The stored value of any kind; on a missing key `result` becomes
    // SaveValue{} (int 0) and the result is false.
    bool TryGetValue(const std::string& key, SaveValue& result) const;
    // T is std::int32_t, bool, DateTime or GameMode. True and the value when
    // the row exists with exactly that kind; otherwise false and the kind's
    // zero value (0, false, the earliest date 0001-01-01 00:00:00, Default).
    template <class T>
    bool TryGetValue(const std::string& key, T& result) const;
    // The value of kind T; throws std::out_of_range for a missing key and
    // std::invalid_argument for a row of another kind.
    template <class T>
    T GetValue(const std::string& key) const;

    // The rows in file order, each key once.
    const std::vector<DataContainer>& Rows() const { return rows; }

    // Writes the store to `path`, replacing the file atomically (a crash
    // leaves the old file or the new one). Nothing is written when the file
    // already holds exactly these bytes. False, with an error log line, when
    // the file could not be written. Clears serializedTypes.
    bool Save(const std::string& path);
    // Save(AssetFolder() + "/" + fileName + extension).
    bool Save();
    // The document Save writes, UTF-8.
    std::string ToXml() const;

    // Reads a file written by Save. Null when nothing is at `path`, when its
    // name does not end in ".uml" (even if the contents are valid), or when
    // it is unreadable (see LoadStatus, logged as a warning; anything but a
    // regular file is unreadable, and a FIFO is never waited on). `status`,
    // when given, says which. Rows whose value text does not fit their kind
    // are skipped with a warning; a repeated key keeps its last value, also
    // with a warning. `details`, when given, receives the bytes read and those
    // counts, also for an unreadable file.
    static std::unique_ptr<SaveData> Load(const std::string& path, LoadStatus* status = nullptr,
                                          LoadDetails* details = nullptr);
    // Load(AssetFolder() + "/" + fileName); `fileName` carries ".uml" itself.
    static std::unique_ptr<SaveData> LoadFromStreamingAssets(const std::string& fileName,
                                                             LoadStatus* status = nullptr);
    // Reads a document from memory as Load does after opening the file
    // (status Ok or Unreadable); `details` receives the counts only.
    static std::unique_ptr<SaveData> Parse(std::string_view xml, LoadStatus* status = nullptr,
                                           LoadDetails* details = nullptr);

    // What can still be read of a document that Parse refuses (cut short, with
    // garbage after or among its rows): every DataContainer element that is
    // whole and well-formed on its own is read as Parse reads a row, the rest
    // is skipped with a warning (`source` names the document in log lines, e.g.
    // "'/x/y.uml'"). Never null; the store holds no row when none could be
    // read, or when `xml` is larger than kMaxFileBytes. `details` receives the
    // counts; a row element cut short or broken counts as skipped.
    static std::unique_ptr<SaveData> Salvage(std::string_view xml, const std::string& source,
                                             LoadDetails* details = nullptr);

    // Load, and for a file that Load refuses as unreadable, what Salvage can
    // still read of its bytes (null when no row can be read, or when the file
    // could not be read at all). `unreadable` says whether Load refused it;
    // `details` is as Load gives it, with Salvage's counts.
    static std::unique_ptr<SaveData> LoadOrSalvage(const std::string& path, bool& unreadable,
                                                   LoadDetails& details);

    // The folder of the game's bundled, read-only files; "." until set.
    static void SetAssetFolder(std::string folder);
    static const std::string& AssetFolder();

  private:
    template <class T>
    static constexpr bool kIsKind = std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool> ||
                                    std::is_same_v<T, DateTime> || std::is_same_v<T, GameMode>;

    const SaveValue* Find(const std::string& key) const;
    [[noreturn]] static void ThrowWrongKind(const std::string& key, const SaveValue& stored,
                                            std::size_t askedKind);

    std::vector<DataContainer> rows;
    std::unordered_map<std::string, std::size_t> rowIndex;  // key -> position in rows
};

template <class T>
bool SaveData::TryGetValue(const std::string& key, T& result) const {
    static_assert(kIsKind<T>, "a save value is std::int32_t, bool, DateTime or GameMode");
    if (const SaveValue* stored = Find(key)) {
        if (const T* value = std::get_if<T>(stored)) {
            result = *value;
            return true;
        }
    }
    result = T{};
    return false;
}

template <class T>
T SaveData::GetValue(const std::string& key) const {
    static_assert(kIsKind<T>, "a save value is std::int32_t, bool, DateTime or GameMode");
    const SaveValue& stored = Get(key);
    if (const T* value = std::get_if<T>(&stored)) return *value;
    ThrowWrongKind(key, stored, SaveValue(T{}).index());
}

}  // namespace hx
