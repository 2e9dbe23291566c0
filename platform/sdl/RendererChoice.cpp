#include "platform/sdl/RendererChoice.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Lines of "software-gl SECONDS DISPLAY"; others are skipped.
std::vector<Entry> Read(const std::string& file) {
    std::vector<Entry> out;
    std::ifstream in(file);
    std::string line;
    while (out.size() < 64 && std::getline(in, line)) {
        std::istringstream words(line);
        std::string verdict;
        Entry e;
        if (!(words >> verdict >> e.foundAt) || verdict != kVerdict) continue;
        std::getline(words >> std::ws, e.display);
        if (!e.display.empty()) out.push_back(e);
    }
    return out;
}

bool Fresh(const Entry& e, std::int64_t now) {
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
    if (display.empty() || display.find('\n') != std::string::npos) return false;
    std::vector<Entry> kept;
    for (const Entry& e : Read(file)) {
        if (e.display != display && Fresh(e, now)) kept.push_back(e);
    }
    if (kept.size() >= kMostDisplays)
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMostDisplays - 1));
    kept.push_back({now, display});
    // Written beside and renamed over, so that a reader never sees half a file.
    const std::string temp = file + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const Entry& e : kept) out << kVerdict << ' ' << e.foundAt << ' ' << e.display << '\n';
        if (!out.flush()) {
            out.close();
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
