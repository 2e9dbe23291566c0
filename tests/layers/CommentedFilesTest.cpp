// A comment that sends the reader to a source file names one that is there.

#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '/';
}

// The source files the comment of `line` names: every word ending in ".cpp",
// and every path with a folder ending in ".h" (a bare header name is a
// third-party one's, as the front end's comments name SDL's). The comment is
// what follows the first "//" of a line that is no include.
std::vector<std::string> NamedFiles(const std::string& line) {
    std::vector<std::string> out;
    if (line.find_first_not_of(" \t") != std::string::npos &&
        line[line.find_first_not_of(" \t")] == '#')
        return out;
    const std::size_t from = line.find("//");
    if (from == std::string::npos) return out;
    const std::string text = line.substr(from + 2);
    for (std::size_t i = 0; i < text.size();) {
        if (!NameChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && NameChar(text[end])) ++end;
        std::string word = text.substr(i, end - i);
        i = end;
        for (const char* ext : {".cpp", ".h"}) {
            const std::size_t n = std::char_traits<char>::length(ext);
            if (text.compare(end, n, ext) != 0) continue;
            if (end + n < text.size() && NameChar(text[end + n])) continue;  // "x.hpp", "a.h2"
            if (ext[1] == 'h' && word.find('/') == std::string::npos) continue;
            out.push_back(word + ext);
            i = end + n;
        }
    }
    return out;
}

using hx::test::SourceFiles;

TEST(CommentedFiles, TheNamesOfSourceFilesAreFoundInComments) {
    // Spelt in pieces so that this file's own lines never read as comments.
    const std::string c = "/";
    struct Case {
        std::string line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"    " + c + c + " ---- level badge (BoardBadge.cpp) ----", {"BoardBadge.cpp"}},
        {"int x = 0;  " + c + c + " as NormalizedForSave (persist/ValueText.h) does.",
         {"persist/ValueText.h"}},
        {c + c + " BoardEnergy.cpp, BoardKeys.cpp", {"BoardEnergy.cpp", "BoardKeys.cpp"}},
        {c + c + " the only code that includes SDL.h", {}},
        {c + c + " a.hpp, b.cppx and the header a.h", {}},
        {"#include \"board/Board.h\"  " + c + c + " Board.cpp", {}},
        {"const char* path = \"board/Gone.cpp\";", {}},
    };
    for (const Case& k : cases) EXPECT_EQ(NamedFiles(k.line), k.names) << k.line;
}

// A bare name is a file of the commenting file's own folder; a path is taken
// from the repository root, or from that folder.
TEST(CommentedFiles, EveryFileACommentNamesExists) {
    const fs::path root = HEXRISE_SOURCE_DIR;
    const std::vector<fs::path> files = SourceFiles(root);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            for (const std::string& name : NamedFiles(line)) {
                const fs::path here = file.parent_path() / name;
                const bool found = name.find('/') == std::string::npos
                                       ? fs::exists(here)
                                       : fs::exists(root / name) || fs::exists(here);
                EXPECT_TRUE(found) << file.lexically_relative(root).string() << ":" << n
                                   << " names " << name << ", which is not there";
            }
        }
    }
}

}  // namespace
