#include "app/Args.h"

#include <cerrno>
#include <cstdlib>

namespace hx {
namespace {

bool ParseUnsigned(const std::string& s, std::uint64_t& v) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long r = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    v = r;
    return true;
}

// "AxB" with both in [lo, hi].
bool ParsePair(const std::string& s, int lo, int hi, int& a, int& b) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t va = 0;
    std::uint64_t vb = 0;
    if (!ParseUnsigned(s.substr(0, x), va) || !ParseUnsigned(s.substr(x + 1), vb)) return false;
    if (va < static_cast<std::uint64_t>(lo) || va > static_cast<std::uint64_t>(hi)) return false;
    if (vb < static_cast<std::uint64_t>(lo) || vb > static_cast<std::uint64_t>(hi)) return false;
    a = static_cast<int>(va);
    b = static_cast<int>(vb);
    return true;
}

}  // namespace

const char* Usage() {
    return "usage: hexrise [options]\n"
           "  --data-dir DIR        folder of the save file (default: $XDG_DATA_HOME/hexrise)\n"
           "  --seed N              seed of the game's random draws\n"
           "  --board COLSxROWS     board size (1..64 each; default 5x8)\n"
           "  --headless            run without a window (with --script)\n"
           "  --script FILE         scenario script to run ('-' reads standard input)\n"
           "  --screenshot FILE     draw one frame offscreen into a PNG (after --script)\n"
           "  --size WxH            window or screenshot size in pixels (default 450x975)\n"
           "  --fps                 show the frame rate\n"
           "  --stats               print start-up and frame timings at exit\n"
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
            v = argv[++i];
            return true;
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
            if (ParseUnsigned(v, s)) {
                out.seed = s;
            } else {
                out.warnings.push_back("--seed '" + v + "' is not a whole number; using a random seed");
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                out.warnings.push_back("--data-dir is empty; using the default folder");
            } else {
                out.dataDir = v;
            }
        } else if (a == "--board") {
            if (!value(v)) return false;
            if (!ParsePair(v, 1, 64, out.cols, out.rows)) {
                out.cols = 5;
                out.rows = 8;
                out.warnings.push_back("--board '" + v + "' is not COLSxROWS with 1..64 each; using 5x8");
            }
        } else if (a == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (ParsePair(v, 64, 8192, out.width, out.height)) {
                out.sizeGiven = true;
            } else {
                out.width = 450;
                out.height = 975;
                out.warnings.push_back("--size '" + v + "' is not WxH with 64..8192 each; using 450x975");
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace hx
