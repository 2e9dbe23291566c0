#pragma once

#include "rules/GameId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hx {

// The command line. Every option is checked before anything runs: an unknown
// option, a missing value, a value outside its allowed form or options that
// cannot go together make the whole command line an error, so that a typing
// mistake never starts a game with settings nobody asked for.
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
    float pixelRatio = 1.0f;  // screen pixels to a CSS pixel, as a page at that ratio
    bool fps = false;
    bool stats = false;
    std::optional<std::string> audio;  // the WAV file the run's mix goes to
    std::optional<GameId> game;        // the game to deal; it sets the board (cols, rows)
    bool boardGiven = false;
};

// False with a one-line message in `error` naming the option and what it
// allows. `argv[0]` is the program's name. Looks at the file system only to
// check that --data-dir is, or can become, a folder and that --audio names a
// file in a folder that exists; writes nothing.
bool ParseArgs(const std::vector<std::string>& argv, Args& out, std::string& error);
const char* Usage();

}  // namespace hx
