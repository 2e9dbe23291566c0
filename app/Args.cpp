/*
 * Turns the words of the command line into an Args, or stops at the first thing wrong with one
 * message about it. ParseArgs reads the words once from left to right, and values of a set form
 * are checked before they are stored. Rules that join two options wait until all the words are
 * read, so the order of the options does not matter to them. A failed parse does not undo what was
 * already stored, so the Args may be used only after a true result.
 */
#include "app/Args.h"

#include "app/Printable.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hx {
namespace {

// The messages in ParseArgs and the text of Usage() spell these limits out as 1..64 and 64..8192,
// so a change here has to be made there too.
constexpr int kMaxBoardSide = 64;
constexpr int kMinScreenSide = 64;
constexpr int kMaxScreenSide = 8192;
constexpr std::size_t kEchoPath = 200;  // bytes of a path echoed in a message

// Digits only: no sign, no blanks, no base prefix.
bool ParseUnsigned(const std::string& s, std::uint64_t& v) {
    // The largest 64-bit value has 20 digits, so anything longer is refused, even if only leading
    // zeros make it so. The digit loop would let an empty string pass and strtoull would make it
    // 0.
    if (s.empty() || s.size() > 20) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // strtoull sets errno on overflow but does not clear it on success. 99999999999999999999
    // passes the tests above and is caught only by this.
    errno = 0;
    char* end = nullptr;
    unsigned long long r = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    v = r;
    return true;
}

// "AxB" with both in [lo, hi].
bool ParsePair(const std::string& s, int lo, int hi, int& a, int& b) {
    // The split is at the first small x: "5x8" gives 5 and 8, while "5x8x2" fails on "8x2" and
    // "5x" on its empty right side.
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t va = 0;
    std::uint64_t vb = 0;
    if (!ParseUnsigned(s.substr(0, x), va) || !ParseUnsigned(s.substr(x + 1), vb)) return false;
    const auto inRange = [lo, hi](std::uint64_t v) {
        return v >= static_cast<std::uint64_t>(lo) && v <= static_cast<std::uint64_t>(hi);
    };
    // Checked on the 64-bit values, before a cast could cut a huge number down to one in range. A
    // refused pair leaves the caller's a and b as they were.
    if (!inRange(va) || !inRange(vb)) return false;
    a = static_cast<int>(va);
    b = static_cast<int>(vb);
    return true;
}

// The folder, or the nearest of its parents that exists, must be a folder:
// the game creates what is missing below it.
bool CheckFolder(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    // For /a/b/c with only /a present, the walk goes up to /a and accepts it if it is a folder. If
    // /a is a file, the message names both the path asked for and /a.
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        // Tested before ec, because status() may set ec for a missing path too, and that is a
        // normal step of this walk.
        if (st.type() == fs::file_type::not_found) {
            // The parent of the root is the root itself, so without this the loop would not end.
            if (p == p.parent_path()) break;
            continue;
        }
        if (ec) {
            error = std::string("'") + Printable(dir, kEchoPath) +
                    "' cannot be looked at: " + ec.message();
            return false;
        }
        if (fs::is_directory(st)) return true;
        error = std::string("'") + Printable(dir, kEchoPath) + "' is not a folder";
        if (p != fs::path(dir)) {
            error += " and cannot become one: '" + Printable(p.string(), kEchoPath) + "' is a file";
        }
        return false;
    }
    return true;  // a relative path below the current folder
}

// A file the run may create or replace: named *.wav, not a folder, in a
// folder that exists.
bool CheckWavPath(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const std::string shown = "'" + Printable(path, kEchoPath) + "'";
    const fs::path p(path);
    std::string ext = p.extension().string();
    // Only ASCII letters are folded, so Run.WAV passes like run.wav. A bare ".wav" is refused
    // below, as std::filesystem sees it as a stem with no extension.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext != ".wav" || p.stem().empty()) {
        error = shown + " is not a file name ending in .wav";
        return false;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (fs::is_directory(st)) {
        error = shown + " is a folder";
        return false;
    }
    // A missing file is fine here. A device, a pipe or a path whose status cannot be read is not.
    if (st.type() != fs::file_type::not_found && !fs::is_regular_file(st)) {
        error = shown + " is not a plain file";
        return false;
    }
    const fs::path parent = p.parent_path();
    if (!parent.empty() && !fs::is_directory(fs::status(parent, ec))) {
        error = shown + ": there is no folder '" + Printable(parent.string(), kEchoPath) + "'";
        return false;
    }
    return true;
}

}  // namespace

const char* Usage() {
    return "usage: hexrise [options]\n"
           "  --data-dir DIR        folder of the save file (default: $XDG_DATA_HOME/hexrise)\n"
           "  --seed N              seed of the game's random draws (0..18446744073709551615)\n"
           "  --board COLSxROWS     board size (1..64 each; default 5x8)\n"
           "  --game ID             play the game of this ID (its board, mode and deal; for\n"
           "                        example K7QM2-XH4RD), in place of a running one\n"
           "  --headless            run without a window (with --script)\n"
           "  --script FILE         scenario script to run ('-' reads standard input)\n"
           "  --screenshot FILE     draw one frame offscreen into a PNG (after --script)\n"
           "  --size WxH            window or screenshot size in pixels (64..8192 each; default "
           "450x975)\n"
           "  --pixel-ratio R       lay the screen out as a page of that device pixel ratio\n"
           "                        (1..4; default 1)\n"
           "  --audio FILE.wav      write the run's mixed sound to FILE.wav (16-bit stereo, "
           "44100 Hz;\n"
           "                        headless: as game time passes)\n"
           "  --fps                 show the frame rate\n"
           "  --stats               print a line per picture shown, and start-up and frame\n"
           "                        timings at exit\n"
           "  --help                this text\n";
}

bool ParseArgs(const std::vector<std::string>& argv, Args& out, std::string& error) {
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argv.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moving i makes the main loop pass over the value. The next word is taken whatever it
            // looks like, so "--script --fps" names a script called --fps. The reference a stays
            // on the option itself, so later messages still name it.
            v = argv[++i];
            return true;
        };
        auto wrong = [&](const std::string& v, const std::string& allowed) {
            error = a + " '" + Printable(v) + "' is not " + allowed;
            return false;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fps") {
            out.fps = true;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            std::uint64_t s = 0;
            if (!ParseUnsigned(v, s)) return wrong(v, "a whole number 0..18446744073709551615");
            out.seed = s;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir needs a folder (created when missing)";
                return false;
            }
            std::string why;
            if (!CheckFolder(v, why)) {
                error = "--data-dir " + why + "; give a folder (created when missing)";
                return false;
            }
            out.dataDir = v;
        } else if (a == "--board") {
            if (!value(v)) return false;
            if (!ParsePair(v, 1, kMaxBoardSide, out.cols, out.rows)) {
                return wrong(v, "COLSxROWS with 1..64 each (for example 5x8)");
            }
            // cols and rows have defaults, so they alone cannot tell the check against --game
            // whether --board was given.
            out.boardGiven = true;
        } else if (a == "--game") {
            if (!value(v)) return false;
            std::string why;
            out.game = ParseGameId(v, &why);
            if (!out.game) {
                error = "--game '" + Printable(v, 40) + "' is not a game ID: " + why;
                return false;
            }
        } else if (a == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (a == "--audio") {
            if (!value(v)) return false;
            std::string why;
            if (!CheckWavPath(v, why)) {
                error = "--audio " + why + "; give a FILE.wav in a folder that exists";
                return false;
            }
            out.audio = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!ParsePair(v, kMinScreenSide, kMaxScreenSide, out.width, out.height)) {
                return wrong(v, "WxH with 64..8192 each (for example 450x975)");
            }
            out.sizeGiven = true;
        } else if (a == "--pixel-ratio") {
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            const double r = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use, so "2x" leaves *end at the x. An
            // empty value leaves it at the closing zero and needs its own test. The comparisons
            // are negated so that NaN is refused too.
            if (v.empty() || errno != 0 || end == nullptr || *end != '\0' || !(r >= 1.0) ||
                !(r <= 4.0)) {
                return wrong(v, "a ratio 1..4 (for example 3 or 2.75)");
            }
            out.pixelRatio = static_cast<float>(r);
        } else {
            error = "unknown option '" + Printable(a) + "'";
            return false;
        }
    }
    if (out.game) {
        if (out.boardGiven) {
            error =
                "--game and --board cannot go together (the game ID names its board); give one "
                "of them";
            return false;
        }
        // The script check and the session read the board from cols and rows only, so the game's
        // board is copied there.
        out.cols = out.game->cols;
        out.rows = out.game->rows;
    }
    if (out.headless && out.screenshot) {
        error =
            "--headless and --screenshot cannot go together (--headless draws nothing); give one "
            "of them";
        return false;
    }
    if (out.audio && out.screenshot) {
        error =
            "--audio and --screenshot cannot go together (a screenshot plays no sound); give "
            "one of them";
        return false;
    }
    if (out.audio && out.script && *out.script != "-") {
        std::error_code ec;
        // equivalent() finds the same file behind another spelling or a link, such as ./run.wav
        // and run.wav. When the WAV does not exist yet it gives false, and passing ec keeps it
        // from throwing.
        if (*out.audio == *out.script || std::filesystem::equivalent(*out.audio, *out.script, ec)) {
            error = "--audio '" + Printable(*out.audio, kEchoPath) +
                    "' is the script itself; give another file";
            return false;
        }
    }
    return true;
}

}  // namespace hx
