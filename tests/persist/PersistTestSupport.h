#pragma once

// Small fixtures shared by the persistence tests: a private temporary
// folder, a log recorder and a full game record.

#include "persist/SaveData.h"
#include "runtime/Log.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hx {
// Lets test failures name the status rather than dump its bytes.
void PrintTo(LoadStatus status, std::ostream* os);
}  // namespace hx

namespace hx::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string path_;
};

// Records every log line while alive; restores the previous sink after.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when a line of `level` contains `part`.
    bool Has(LogLevel level, std::string_view part) const;
    std::size_t Count(LogLevel level) const;

    std::vector<std::pair<LogLevel, std::string>> lines;

  private:
    Log::Sink previous_;
};

std::string ReadFileOrEmpty(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

// The game's full record for a 5x8 board and a buffer of `bufferCount`
// blocks, every value derived from `seed`, so that two seeds give two
// records that differ in every row and a mix of two records is detectable.
SaveData MakeGameRecord(std::int32_t seed, int bufferCount = 5);

}  // namespace hx::test
