/*
 * Gives the persistence tests a scratch folder, whole-file reads and writes, a log recorder and a
 * game record computed from a seed. TempDir and LogCapture do their work in constructor and
 * destructor, so a test holds them as locals and the clean-up follows from scope. LogCapture swaps
 * the sink held by Log, which is shared state: captures may nest, but they must end in reverse
 * order of their start. Failures to create the folder or write a file are thrown, so the test
 * stops there.
 */
#include "PersistTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace hx {
void PrintTo(LoadStatus status, std::ostream* os) {
    switch (status) {
        case LoadStatus::Ok:
            *os << "Ok";
            return;
        case LoadStatus::Missing:
            *os << "Missing";
            return;
        case LoadStatus::WrongExtension:
            *os << "WrongExtension";
            return;
        case LoadStatus::Unreadable:
            *os << "Unreadable";
            return;
    }
    *os << "LoadStatus(" << static_cast<int>(status) << ")";
}
}  // namespace hx

namespace hx::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/hexrise-persist-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer;
    // afterwards `pattern` holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failure through `ec` instead of throwing, since an
    // exception leaving a destructor would end the test program.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay where it is until the destructor body puts
    // the old sink back, which happens before `lines` is destroyed.
    previous_ = Log::SetSink(
        [this](LogLevel level, const std::string& msg) { lines.emplace_back(level, msg); });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Has(LogLevel level, std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        return line.first == level && line.second.find(part) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const auto& line) { return line.first == level; }));
}

std::string ReadFileOrEmpty(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no characters, so the caller sees the same empty string
    // as for an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

SaveData MakeGameRecord(std::int32_t seed, int bufferCount) {
    auto date = [&](int extraSeconds, int offsetMinutes) {
        DateTime d;
        DateTime::FromParts(2024, 5, 17, 9, 30, 0, 1'250'000, d);
        // With seed 7 and 900 extra seconds this adds 427 + 900 = 1327 seconds, moving 09:30:00 to
        // 09:52:07.
        d = d.AddSeconds(static_cast<double>(seed) * 61 + extraSeconds);
        d.kind = DateTime::Kind::Local;
        d.offsetMinutes = offsetMinutes;
        return d;
    };
    SaveData s;
    s.Set("bestScore", seed * 100 + 1);
    s.Set("bestBlockValue", seed % 23 + 4);
    s.Set("score", seed * 37);
    s.Set("gemsNum", seed % 1000 - 3);
    s.Set("isNewBestScore", seed % 2 == 0);
    s.Set("isGameing", seed % 3 != 0);
    s.Set("sndEnable", seed % 2 == 1);
    s.Set("mscEnable", seed % 5 != 0);
    s.Set("curSkyColorIdx", seed % 4);
    s.Set("blkBufferCount", bufferCount);
    s.Set("enegyNum", seed % 101);
    s.Set("delCounts", seed % 7);
    s.Set("dtAdsTime", date(900, 480));
    s.Set("randRemoveCnt", seed % 3 + 1);
    s.Set("curPolesSec", seed % 60);
    // The remainder of a seed from 0 up is 0, 1 or 2; SaveData refuses a GameMode of 3.
    s.Set("GMode", static_cast<GameMode>(seed % 3));
    s.Set("lastADViewTime", date(-86'400, -300));
    for (int i = 0; i < 40; ++i) s.Set("BlksData_" + std::to_string(i), (seed + i) % 13);
    for (int k = 0; k < bufferCount; ++k)
        s.Set("BlkBuffer_" + std::to_string(k), (seed + k) % 9 + 1);
    return s;
}

}  // namespace hx::test
