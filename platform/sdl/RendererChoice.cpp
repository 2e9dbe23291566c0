/*
 * Decides, before a renderer exists, whether to try an accelerated one, and keeps the small file
 * that spares later starts the trial. HasGraphicsDevice and RemembersSoftwareGl answer two of the
 * questions that ChooseRenderer weighs, and RememberSoftwareGl rewrites the file with one more
 * display. Both memory functions go through Read, which drops the lines that ParseEntry refuses.
 * Nothing is held between calls and the caller passes in the time, so results depend only on the
 * arguments and the disk.
 */
#include "platform/sdl/RendererChoice.h"

#include "runtime/TextOut.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace hx::sdl {
namespace {

constexpr std::size_t kMostDisplays = 8;
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr const char* kVerdict = "software-gl";

struct Entry {
    std::int64_t foundAt = 0;
    std::string display;
};

constexpr std::string_view kSpace = " \t\n\v\f\r";

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::string& file) {
    std::string text;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
    std::fclose(in);
    return text;
}

// One line of "software-gl SECONDS DISPLAY" (white space between them); false
// for any other.
bool ParseEntry(std::string_view line, Entry& e) {
    const std::size_t at = line.find_first_not_of(kSpace);
    if (at == std::string_view::npos) return false;
    const std::size_t end = std::min(line.find_first_of(kSpace, at), line.size());
    if (line.substr(at, end - at) != kVerdict) return false;
    // strtoll needs a terminated string, which a view into the middle of the file is not.
    const std::string rest(line.substr(end));
    errno = 0;
    char* after = nullptr;
    const long long seconds = std::strtoll(rest.c_str(), &after, 10);
    // No digits at all leaves `after` at the start; a number too large for long long sets errno,
    // which is why it was cleared first.
    if (after == rest.c_str() || errno != 0) return false;
    const std::string_view tail(after);
    const std::size_t display = tail.find_first_not_of(kSpace);
    if (display == std::string_view::npos) return false;
    e.foundAt = seconds;
    e.display = std::string(tail.substr(display));
    return true;
}

// Lines of "software-gl SECONDS DISPLAY"; others are skipped.
std::vector<Entry> Read(const std::string& file) {
    std::vector<Entry> out;
    const std::string text = ReadAll(file);
    std::string_view rest(text);
    while (out.size() < 64 && !rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        Entry e;
        if (ParseEntry(rest.substr(0, end), e)) out.push_back(e);
        // The last line may lack its newline, so the step past it is limited to what is left.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return out;
}

bool Fresh(const Entry& e, std::int64_t now) {
    // A time in the future, as after the clock was set back, does not count as fresh; otherwise
    // such an entry could outlive its 30 days.
    return e.foundAt <= now && now - e.foundAt <= kRendererMemoryDays * kDaySeconds;
}

}  // namespace

RendererPlan ChooseRenderer(const RendererFacts& facts) {
    if (facts.driverNamed) return RendererPlan::AsAsked;
    if (!facts.graphicsDevice || facts.rememberedSoftware) return RendererPlan::Software;
    return RendererPlan::TryAccelerated;
}

bool HasGraphicsDevice(const std::string& devDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* name : {"nvidia0", "nvidiactl"}) {
        if (fs::exists(fs::path(devDir) / name, ec)) return true;
    }
    // A missing dri directory only sets `ec`, which ends the loop before its first round.
    for (auto it = fs::directory_iterator(fs::path(devDir) / "dri", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

bool RemembersSoftwareGl(const std::string& file, const std::string& display, std::int64_t now) {
    for (const Entry& e : Read(file)) {
        if (e.display == display && Fresh(e, now)) return true;
    }
    return false;
}

bool RememberSoftwareGl(const std::string& file, const std::string& display, std::int64_t now) {
    // A line break in the name would split the entry into two lines, and ParseEntry refuses an
    // entry without a name.
    if (display.empty() || display.find('\n') != std::string::npos) return false;
    std::vector<Entry> kept;
    for (const Entry& e : Read(file)) {
        // The display's own old entry is left out and added again at the end, so the front of the
        // list holds the entries written longest ago.
        if (e.display != display && Fresh(e, now)) kept.push_back(e);
    }
    // Makes room for the new entry: with 8 kept, the first goes, 7 stay and the new one makes 8
    // again.
    if (kept.size() >= kMostDisplays)
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMostDisplays - 1));
    kept.push_back({now, display});
    // Written beside and renamed over, so that a reader never sees half a file.
    const std::string temp = file + ".new";
    {
        TextOut text;
        for (const Entry& e : kept)
            text << kVerdict << ' ' << e.foundAt << ' ' << e.display << '\n';
        std::FILE* out = std::fopen(temp.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(text.str().data(), 1, text.str().size(),
                                                           out) == text.str().size();
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
        const bool closed = out != nullptr && std::fclose(out) == 0;
        if (!written || !closed) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}

}  // namespace hx::sdl
