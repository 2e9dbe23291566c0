#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hx {

// The command line. Unknown options are errors; odd values of known options
// are reported and replaced by their defaults, so the game still starts.
struct Args {
    bool help = false;
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    int cols = 5;
    int rows = 8;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    int width = 450;
    int height = 975;
    bool sizeGiven = false;
    bool fps = false;
    bool stats = false;
    std::vector<std::string> warnings;
};

// False with a message in `error` for an unknown option or a missing value.
bool ParseArgs(const std::vector<std::string>& argv, Args& out, std::string& error);
const char* Usage();

}  // namespace hx
