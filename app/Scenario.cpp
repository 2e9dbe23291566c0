#include "app/Scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/Session.h"
#include "board/Board.h"

namespace hx {
namespace {

bool ParseInt(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long r = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0') return false;
    if (r < lo || r > hi) return false;
    v = r;
    return true;
}

bool ParseSeconds(const std::string& s, double& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double r = std::strtod(s.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(r) || r < 0.0 || r > 86400.0) {
        return false;
    }
    v = r;
    return true;
}

int ModeIndex(const std::string& name) {
    if (name == "Default") return 0;
    if (name == "OnlyNumber") return 1;
    if (name == "OnlyColor") return 2;
    return -1;
}

}  // namespace

bool ParseScenario(std::istream& in, int cells, std::vector<ScenarioCommand>& out, ScenarioError& err) {
    std::string text;
    int lineNo = 0;
    const long long lastCell = cells - 1;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        ScenarioCommand c;
        c.line = lineNo;
        if (!(words >> c.name) || c.name[0] == '#') continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        auto fail = [&](const std::string& msg) {
            err = {lineNo, msg};
            return false;
        };
        auto wantArgs = [&](std::size_t n) { return c.args.size() == n; };
        auto cellArg = [&](std::size_t k) {
            long long v = 0;
            if (!ParseInt(c.args[k], 0, lastCell, v)) return false;
            c.numbers.push_back(v);
            return true;
        };
        const std::string& n = c.name;
        if (n == "new" || n == "clear" || n == "settle" || n == "dump") {
            if (!wantArgs(0)) return fail("'" + n + "' takes no arguments");
        } else if (n == "place") {
            if (!wantArgs(2)) return fail("usage: place CELL VALUE");
            if (!cellArg(0)) return fail("cell '" + c.args[0] + "' is not on the board (0.." + std::to_string(lastCell) + ")");
            long long v = 0;
            if (!ParseInt(c.args[1], 1, 30, v)) return fail("value '" + c.args[1] + "' is not a block value (1..30)");
            c.numbers.push_back(v);
        } else if (n == "buffer") {
            for (const auto& a : c.args) {
                long long v = 0;
                if (!ParseInt(a, 1, 30, v)) return fail("value '" + a + "' is not a block value (1..30)");
                c.numbers.push_back(v);
            }
        } else if (n == "score") {
            long long v = 0;
            if (!wantArgs(1) || !ParseInt(c.args[0], 0, std::numeric_limits<int>::max(), v)) {
                return fail("usage: score N (0.." + std::to_string(std::numeric_limits<int>::max()) + ")");
            }
            c.numbers.push_back(v);
        } else if (n == "mode") {
            if (!wantArgs(1) || ModeIndex(c.args[0]) < 0) return fail("usage: mode Default|OnlyNumber|OnlyColor");
            c.numbers.push_back(ModeIndex(c.args[0]));
        } else if (n == "tap") {
            if (!wantArgs(1)) return fail("usage: tap CELL");
            if (!cellArg(0)) return fail("cell '" + c.args[0] + "' is not on the board (0.." + std::to_string(lastCell) + ")");
        } else if (n == "run") {
            if (!wantArgs(1) || !ParseSeconds(c.args[0], c.seconds)) return fail("usage: run SECONDS (0..86400)");
        } else if (n == "path") {
            if (!wantArgs(2)) return fail("usage: path FROM TO");
            if (!cellArg(0) || !cellArg(1)) return fail("a cell of 'path' is not on the board (0.." + std::to_string(lastCell) + ")");
        } else {
            return fail("unknown command '" + n + "'");
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool RunScenario(Session& s, const std::vector<ScenarioCommand>& commands, std::ostream& out, ScenarioError& err) {
    for (const auto& c : commands) {
        const std::string& n = c.name;
        auto num = [&c](std::size_t k) { return static_cast<int>(c.numbers[k]); };
        if (n == "new") {
            s.board().ReNew(false);
            if (!s.Settle()) {
                err = {c.line, "the new game did not open input within 60 s of game time"};
                return false;
            }
        } else if (n == "clear") {
            s.ClearBoard();
        } else if (n == "place") {
            if (!s.Place(num(0), num(1))) {
                err = {c.line, "cell " + std::to_string(num(0)) + " already holds a block"};
                return false;
            }
        } else if (n == "buffer") {
            std::vector<int> values;
            for (long long v : c.numbers) values.push_back(static_cast<int>(v));
            s.SetBuffer(values);
        } else if (n == "score") {
            s.SetScore(num(0));
        } else if (n == "mode") {
            s.SetMode(num(0));
        } else if (n == "tap") {
            s.Tap(num(0));
        } else if (n == "run") {
            s.RunSeconds(c.seconds);
        } else if (n == "settle") {
            if (!s.Settle()) {
                err = {c.line, "the turn did not settle within 60 s of game time"};
                return false;
            }
        } else if (n == "path") {
            auto p = s.Path(num(0), num(1));
            if (p.size() < 2) p.clear();
            out << "{\"path\":[";
            for (std::size_t k = 0; k < p.size(); ++k) out << (k ? "," : "") << p[k];
            out << "]}\n";
        } else if (n == "dump") {
            out << s.Dump() << "\n";
        }
    }
    out.flush();
    return true;
}

}  // namespace hx
