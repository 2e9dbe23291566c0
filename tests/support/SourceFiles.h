#pragma once

// The tree's own sources, for the tests that read the code as text.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hx::test {

// Every .h and .cpp below `root`, leaving out hidden folders and build trees
// (any folder with a CMakeCache.txt).
inline std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (it->is_directory(ec)) {
            const std::string name = p.filename().string();
            if ((!name.empty() && name[0] == '.') || fs::exists(p / "CMakeCache.txt", ec))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        if (ext == ".h" || ext == ".cpp") out.push_back(p);
    }
    return out;
}

}  // namespace hx::test
