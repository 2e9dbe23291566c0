// Only the code under platform/ may include SDL or emscripten's headers (the
// front end, and the bare SDL2 program the game is measured against): the
// game and its tests must build and run without them.

#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A directive starts its line (after blanks): '#', blanks, "include", blanks,
// then '<' or '"' and "SDL" or "emscripten". A mention in a comment or a
// string is no include.
bool LineIncludesSdl(const std::string& line) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    auto word = [&](const char* w) {
        std::size_t n = std::char_traits<char>::length(w);
        if (line.compare(i, n, w) != 0) return false;
        i += n;
        return true;
    };
    blanks();
    if (!word("#")) return false;
    blanks();
    if (!word("include")) return false;
    blanks();
    if (i >= line.size() || (line[i] != '<' && line[i] != '"')) return false;
    ++i;
    return word("SDL") || word("emscripten");
}

bool FileIncludesSdl(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (LineIncludesSdl(line)) return true;
    }
    return false;
}

using hx::test::SourceFiles;

bool Under(const fs::path& file, const fs::path& dir) {
    auto rel = file.lexically_relative(dir);
    return !rel.empty() && rel.native().rfind("..", 0) != 0;
}

TEST(SdlBoundary, PatternFindsEveryWayOfIncludingSdl) {
    // Spelt in pieces so that this file itself never reads as an SDL include.
    const std::string hash = "#";
    EXPECT_TRUE(LineIncludesSdl(hash + "include <SDL.h>"));
    EXPECT_TRUE(LineIncludesSdl(hash + "include \"SDL_ttf.h\""));
    EXPECT_TRUE(LineIncludesSdl("  " + hash + "  include <SDL2/SDL_mixer.h>"));
    EXPECT_TRUE(LineIncludesSdl(hash + "include <emscripten.h>"));
    EXPECT_TRUE(LineIncludesSdl(hash + "include <emscripten/html5.h>"));
    EXPECT_FALSE(LineIncludesSdl(hash + "include \"platform/sdl/WebHost.h\""));
    EXPECT_FALSE(LineIncludesSdl(hash + "include \"platform/sdl/SdlFrontEnd.h\""));
    EXPECT_FALSE(LineIncludesSdl(hash + "include <string>"));
    EXPECT_FALSE(LineIncludesSdl("// never " + hash + "include <SDL.h> here"));
}

TEST(SdlBoundary, NothingOutsidePlatformIncludesSdl) {
    const fs::path root = fs::weakly_canonical(HEXRISE_SOURCE_DIR);
    const fs::path platform = root / "platform";
    std::vector<fs::path> files = SourceFiles(root);

    // The scan must have seen the real tree, or passing would mean nothing.
    ASSERT_GT(files.size(), 20u) << "scanned " << root;
    bool sawMain = false;
    for (const auto& f : files) sawMain = sawMain || f == root / "app" / "main.cpp";
    ASSERT_TRUE(sawMain) << "app/main.cpp not found under " << root;

    std::vector<std::string> offenders;
    int insidePlatform = 0;
    for (const auto& f : files) {
        if (!FileIncludesSdl(f)) continue;
        if (Under(f, platform)) {
            ++insidePlatform;
        } else {
            offenders.push_back(f.lexically_relative(root).string());
        }
    }
    for (const auto& o : offenders)
        ADD_FAILURE() << o << " includes SDL or emscripten; only code under platform/ may";
    if (fs::exists(platform / "sdl")) {
        EXPECT_GT(insidePlatform, 0)
            << "the front end under platform/sdl was expected to include SDL";
    }
}

}  // namespace
