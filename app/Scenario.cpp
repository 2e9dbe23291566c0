/*
 * Turns a script into commands and carries them out on a Session, in two passes, so that a mistake
 * near the end is found before the first command acts. ReadScenarioFile fetches the bytes;
 * ParseScenario cuts them into lines and words and looks each command up in one table, whose check
 * function stores the converted arguments in the ScenarioCommand. RunScenario looks the name up
 * again and calls the same row's run function, which takes those stored values by position, so the
 * two halves of a row must change together. What the text alone decides is tested in the check,
 * what depends on the game at that moment in the run. Both passes stop at the first failure and
 * report its line.
 */
#include "app/Scenario.h"

#include "app/Printable.h"
#include "app/Session.h"
#include "board/Board.h"
#include "runtime/Input.h"
#include "runtime/TextOut.h"
#include "scene/ScreenParts.h"
#include "scene/TutorialScript.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hx {
namespace {

constexpr std::size_t kEchoBytes = 40;  // of a word of the script, in a message
constexpr std::size_t kEchoPath = 200;  // of a file name, in a message
constexpr long long kMaxBlockValue = 30;

std::string Quoted(const std::string& word) {
    return std::string("'") + Printable(word, kEchoBytes) + "'";
}

// Takes the whole word or nothing: "12x" fails because strtoll stops at the x, short of the
// terminator. errno is cleared first since an overflow shows only there, and an older error would
// otherwise be taken for one. A sign is accepted, so "+7" is 7. `v` changes only on success.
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
    // strtod also reads "inf" and "nan". The finite test is what stops a NaN, for which both range
    // comparisons are false.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(r) || r < 0.0 ||
        r > 86400.0) {
        return false;
    }
    v = r;
    return true;
}

// The indexes are the values Session::SetMode casts to GameMode, and Session::Dump lists the names
// in the same order; all three must agree.
int ModeIndex(const std::string& name) {
    if (name == "Default") return 0;
    if (name == "OnlyNumber") return 1;
    if (name == "OnlyColor") return 2;
    return -1;
}

// What a command's check works on: the command as read, whose `numbers` and
// `seconds` it fills in, and the size of the board; a tap may also be meant
// for the guided game's board, which run time tells apart.
struct Check {
    // A reference: what the checks push lands in the command that ParseScenario then moves to its
    // output.
    ScenarioCommand& c;
    long long lastCell;
    long long lastTapCell;
    std::string error;

    // Returns false so that a check can end in `condition || Fail(...)`. A later call replaces the
    // message of an earlier one.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool Count(std::size_t n, const char* usage) {
        return c.args.size() == n || Fail(std::string("usage: ") + usage);
    }
    // Reads args[k] without testing that it exists, as Cell and Value do, so a check calls Count
    // first and joins the two with &&, or loops over the arguments there are.
    bool Number(std::size_t k, long long lo, long long hi, const char* what) {
        long long v = 0;
        if (!ParseInt(c.args[k], lo, hi, v)) {
            return Fail(std::string(what) + " " + Quoted(c.args[k]) + " is not in " +
                        std::to_string(lo) + ".." + std::to_string(hi));
        }
        c.numbers.push_back(v);
        return true;
    }
    bool Cell(std::size_t k, bool tap = false) {
        long long v = 0;
        const long long last = tap ? lastTapCell : lastCell;
        if (!ParseInt(c.args[k], 0, last, v)) {
            return Fail("cell " + Quoted(c.args[k]) + " is not on the board (0.." +
                        std::to_string(last) + ")");
        }
        c.numbers.push_back(v);
        return true;
    }
    bool Value(std::size_t k) {
        long long v = 0;
        if (!ParseInt(c.args[k], 1, kMaxBlockValue, v)) {
            return Fail("value " + Quoted(c.args[k]) + " is not a block value (1.." +
                        std::to_string(kMaxBlockValue) + ")");
        }
        c.numbers.push_back(v);
        return true;
    }
};

// What a command's run works on.
struct Run {
    Session& s;
    const ScenarioCommand& c;
    const ScenarioPrint& print;
    std::string error;

    // `k` counts the values pushed by the check, not the words of the line. The cast loses
    // nothing, because each check that pushes a number keeps it within int.
    int Num(std::size_t k) const { return static_cast<int>(c.numbers[k]); }
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

// Plain function pointers, so the lambdas in the table cannot capture anything; all they need
// comes through Check and Run.
struct Command {
    const char* name;
    bool (*check)(Check&);  // checks the arguments and fills in what run needs
    bool (*run)(Run&);      // false with an error when it cannot be carried out now
};

// The keys a script can release, by the names of the X keyboard's keysyms
// (ISO_Left_Tab: Shift+Tab).
struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeyNames[] = {{"E", Key::E},
                                 {"B", Key::B},
                                 {"G", Key::G},
                                 {"Left", Key::Left},
                                 {"Right", Key::Right},
                                 {"Up", Key::Up},
                                 {"Down", Key::Down},
                                 {"Return", Key::Return},
                                 {"space", Key::Space},
                                 {"Tab", Key::Tab},
                                 {"ISO_Left_Tab", Key::BackTab},
                                 {"BackSpace", Key::BackSpace},
                                 {"Escape", Key::Escape}};

// The name goes into the message unescaped, since FindCommand has already matched it to a row of
// the table.
bool NoArgs(Check& k) {
    return k.c.args.empty() || k.Fail("'" + k.c.name + "' takes no arguments");
}

// The runner's commands, one row each.
const Command kCommands[] = {
    {"new", NoArgs,
     [](Run& r) {
         // On a first start the guided game is left as a player leaves it,
         // which deals the first game.
         if (r.s.FirstStartTutorial()) {
             r.s.board().OnGameResumeFromHelp();
         } else {
             r.s.board().ReNew(false);
         }
         // Dealing takes frames. Waiting here means that a tap on the next line of the script
         // finds input open.
         return r.s.Settle() || r.Fail("the new game did not open input within 60 s of game time");
     }},
    {"clear", NoArgs,
     [](Run& r) {
         r.s.ClearBoard();
         return true;
     }},
    {"place", [](Check& k) { return k.Count(2, "place CELL VALUE") && k.Cell(0) && k.Value(1); },
     [](Run& r) {
         // Whether a cell is taken is known only now, as earlier commands and turns change the
         // board.
         return r.s.Place(r.Num(0), r.Num(1)) ||
                r.Fail("cell " + std::to_string(r.Num(0)) + " already holds a block");
     }},
    {"buffer",
     [](Check& k) {
         // Any number of values is accepted, also none, in which case SetBuffer gets an empty
         // list.
         for (std::size_t i = 0; i < k.c.args.size(); ++i) {
             if (!k.Value(i)) return false;
         }
         return true;
     },
     [](Run& r) {
         std::vector<int> values;
         for (long long v : r.c.numbers) values.push_back(static_cast<int>(v));
         r.s.SetBuffer(values);
         return true;
     }},
    {"score",
     [](Check& k) {
         // The upper bound is that of int, which Num casts to.
         return k.Count(1, "score N") && k.Number(0, 0, std::numeric_limits<int>::max(), "score");
     },
     [](Run& r) {
         r.s.SetScore(r.Num(0));
         return true;
     }},
    {"mode",
     [](Check& k) {
         if (!k.Count(1, "mode Default|OnlyNumber|OnlyColor")) return false;
         const int mode = ModeIndex(k.c.args[0]);
         if (mode < 0) return k.Fail("usage: mode Default|OnlyNumber|OnlyColor");
         k.c.numbers.push_back(mode);
         return true;
     },
     [](Run& r) {
         r.s.SetMode(r.Num(0));
         return true;
     }},
    {"tap", [](Check& k) { return k.Count(1, "tap CELL") && k.Cell(0, true); },
     [](Run& r) {
         // The check allowed for the larger of the two boards. If the one shown has 19 cells, "tap
         // 19" may pass the check and fails here with the range 0..18; without this test Tap would
         // index past the end.
         const int cells = r.s.ShownCellCount();
         if (r.Num(0) >= cells) {
             return r.Fail("cell " + std::to_string(r.Num(0)) + " is not on the " +
                           (r.s.TutorialShown() ? "tutorial's board" : "board") + " (0.." +
                           std::to_string(cells - 1) + ")");
         }
         r.s.Tap(r.Num(0));
         return true;
     }},
    {"run",
     [](Check& k) {
         // The time goes into its own field as a double, so `numbers` stays empty for this
         // command.
         return (k.Count(1, "run SECONDS (0..86400)") && ParseSeconds(k.c.args[0], k.c.seconds)) ||
                k.Fail("usage: run SECONDS (0..86400)");
     },
     [](Run& r) {
         r.s.RunSeconds(r.c.seconds);
         return true;
     }},
    {"settle", NoArgs,
     [](Run& r) {
         return r.s.Settle() || r.Fail("the turn did not settle within 60 s of game time");
     }},
    {"path", [](Check& k) { return k.Count(2, "path FROM TO") && k.Cell(0) && k.Cell(1); },
     [](Run& r) {
         auto p = r.s.Path(r.Num(0), r.Num(1));
         // A path needs both its ends, so anything shorter prints as {"path":[]}; a route over
         // cells 3, 4 and 9 prints as {"path":[3,4,9]}.
         if (p.size() < 2) p.clear();
         TextOut out;
         out << "{\"path\":[";
         for (std::size_t k = 0; k < p.size(); ++k) out << (k ? "," : "") << p[k];
         out << "]}\n";
         r.print(out.str());
         return true;
     }},
    {"dump", NoArgs,
     [](Run& r) {
         r.print(r.s.Dump() + "\n");
         return true;
     }},
    {"press",
     [](Check& k) {
         if (!k.Count(1, "press CONTROL")) return false;
         // Success pushes nothing, because the run passes the name itself to Session::Press. This
         // test only tells a misspelt name from one that some screen may have.
         for (const char* name : kControlNames) {
             if (k.c.args[0] == name) return true;
         }
         std::string known;
         for (const char* name : kControlNames)
             known += (known.empty() ? "" : ", ") + std::string(name);
         return k.Fail("unknown control " + Quoted(k.c.args[0]) + " (one of: " + known + ")");
     },
     [](Run& r) {
         // Fails only when the screen has no control of that name. One that is there but takes no
         // tap at the moment still counts as done.
         return r.s.Press(r.c.args[0]) ||
                r.Fail("no control " + Quoted(r.c.args[0]) + " on this screen");
     }},
    {"undo", NoArgs,
     [](Run& r) {
         r.s.Undo();
         return true;
     }},
    {"energy", [](Check& k) { return k.Count(1, "energy N") && k.Number(0, 0, 1000, "energy"); },
     [](Run& r) {
         r.s.AddEnergy(r.Num(0));
         return true;
     }},
    {"poles",
     [](Check& k) { return k.Count(1, "poles SECONDS") && k.Number(0, 0, 1000000, "seconds"); },
     [](Run& r) {
         r.s.SetPoles(r.Num(0));
         return true;
     }},
    {"strike", [](Check& k) { return k.Count(1, "strike CELL") && k.Cell(0); },
     [](Run& r) {
         r.s.Strike(r.Num(0));
         return true;
     }},
    {"key",
     [](Check& k) {
         if (!k.Count(1, "key NAME")) return false;
         // The match is exact, so "space" is found and "Space" is not. The position in kKeyNames
         // is stored, and the run turns it back into a Key.
         for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
             if (k.c.args[0] == kKeyNames[i].name) {
                 k.c.numbers.push_back(static_cast<long long>(i));
                 return true;
             }
         }
         std::string known;
         for (const KeyName& n : kKeyNames)
             known += (known.empty() ? "" : ", ") + std::string(n.name);
         return k.Fail("key " + Quoted(k.c.args[0]) + " is not one of " + known);
     },
     [](Run& r) {
         r.s.ReleaseKey(kKeyNames[static_cast<std::size_t>(r.Num(0))].key);
         return true;
     }},
    {"clock",
     [](Check& k) {
         // When the count is wrong, Count has already set a message without the range. The outer
         // Fail replaces it, so a wrong count and a bad number give the same usage line.
         return (k.Count(1, "clock SECONDS") && ParseSeconds(k.c.args[0], k.c.seconds)) ||
                k.Fail("usage: clock SECONDS (0..86400)");
     },
     [](Run& r) {
         r.s.AdvanceClock(r.c.seconds);
         return true;
     }},
    {"restart", NoArgs,
     [](Run& r) {
         r.s.Restart();
         return true;
     }},
    {"layout", NoArgs,
     [](Run& r) {
         r.print(r.s.Layout() + "\n");
         return true;
     }},
};

// The pointer leads into the static table and stays valid for the life of the program; null means
// no such command.
const Command* FindCommand(const std::string& name) {
    for (const Command& c : kCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// An empty line comes back as Line with nothing in it, so End alone tells ParseScenario to stop.
enum class LineRead { Line, End, TooLong, TooLarge };

// The next line of `in` without its "\n" into `line`, from `total`, the bytes
// read so far, which it moves on. Stops reading as soon as a bound is passed.
LineRead NextLine(std::string_view in, std::string& line, std::size_t& total) {
    line.clear();
    bool any = false;
    while (total < in.size()) {
        const char ch = in[total];
        any = true;
        // `total` already counts this byte, so a script of exactly kMaxScenarioBytes passes and
        // one byte more does not.
        if (++total > kMaxScenarioBytes) return LineRead::TooLarge;
        // Tested before the length, so that a line of exactly 4096 bytes may still have its "\n";
        // a 4097th byte of any other kind is TooLong.
        if (ch == '\n') return LineRead::Line;
        if (line.size() == kMaxScenarioLineBytes) return LineRead::TooLong;
        line.push_back(ch);
    }
    // A last line without "\n" still counts: "a\nb" has two lines, and so has "a\nb\n".
    return any ? LineRead::Line : LineRead::End;
}

// The words of `line`, split at the C locale's white space.
std::vector<std::string> Words(const std::string& line) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string> words;
    // Since "\r" is white space here, a line ending in "\r\n" needs no care of its own: " tap
    // 7\r" gives "tap" and "7".
    std::size_t at = line.find_first_not_of(kSpace);
    while (at != std::string::npos) {
        const std::size_t end = line.find_first_of(kSpace, at);
        words.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(kSpace, end);
    }
    return words;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error) {
    const bool standardInput = path == "-";
    const std::string shown =
        standardInput ? "standard input" : std::string("'") + Printable(path, kEchoPath) + "'";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the script " + shown + ": " + ErrnoText(errno);
        return false;
    }
    // Closes the file on every way out of the function. Standard input was not opened here and is
    // left open, hence the -1.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{standardInput ? -1 : fd};
    struct stat st {};
    // A folder can be opened for reading and would fail only at the first read, with a less
    // telling message. If fstat itself fails, reading is tried all the same.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "the script " + shown + " is a folder, not a file";
        return false;
    }
    text.clear();
    std::array<char, 1 << 16> buf{};
    // Asks for one byte more than a script may have, and never beyond that. With 64 KiB a read, 64
    // full reads give 4194304 bytes, the loop goes round once more with `want` at 1, and 4194305
    // bytes end it. Short reads, as from a pipe, just take more rounds.
    while (text.size() <= kMaxScenarioBytes) {
        const std::size_t want = std::min(buf.size(), kMaxScenarioBytes + 1 - text.size());
        const ssize_t n = ::read(fd, buf.data(), want);
        if (n < 0) {
            // A signal broke in before any data came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            error = "cannot read the script " + shown + ": " + ErrnoText(errno);
            return false;
        }
        if (n == 0) break;
        text.append(buf.data(), static_cast<std::size_t>(n));
    }
    return true;
}

bool ParseScenario(std::string_view in, int cells, std::vector<ScenarioCommand>& out,
                   ScenarioError& err) {
    std::string text;
    std::size_t total = 0;
    int lineNo = 0;
    // Highest indexes rather than counts: with `cells` at 25, cell 24 is accepted and 25 refused.
    const long long lastCell = cells - 1;
    const long long lastTapCell = std::max(cells, kTutorialCells) - 1;
    while (true) {
        const LineRead got = NextLine(in, text, total);
        if (got == LineRead::End) break;
        // Counted before blank and comment lines are skipped, so that errors name the line as an
        // editor numbers it.
        ++lineNo;
        if (got == LineRead::TooLong) {
            err = {lineNo,
                   "the line is longer than " + std::to_string(kMaxScenarioLineBytes) + " bytes"};
            return false;
        }
        if (got == LineRead::TooLarge) {
            err = {lineNo, "the script is larger than 4 MiB (" + std::to_string(kMaxScenarioBytes) +
                               " bytes)"};
            return false;
        }
        // Cut before the split into words, so "tap 3#x" is "tap 3". There is no quoting: an
        // argument cannot contain '#'.
        const auto comment = text.find('#');
        if (comment != std::string::npos) text.erase(comment);
        std::vector<std::string> words = Words(text);
        if (words.empty()) continue;
        ScenarioCommand c;
        c.line = lineNo;
        c.name = std::move(words.front());
        c.args.assign(std::make_move_iterator(words.begin() + 1),
                      std::make_move_iterator(words.end()));
        const Command* command = FindCommand(c.name);
        if (command == nullptr) {
            err = {lineNo, "unknown command " + Quoted(c.name)};
            return false;
        }
        // Refers to `c`, which therefore must stay in place until the check is done and is moved
        // to the output only afterwards.
        Check check{c, lastCell, lastTapCell, {}};
        if (!command->check(check)) {
            err = {lineNo, check.error};
            return false;
        }
        // `out` is appended to, never cleared. After a failure it still holds the commands before
        // the bad line, so the return value decides whether it may be run.
        out.push_back(std::move(c));
    }
    return true;
}

bool RunScenario(Session& s, const std::vector<ScenarioCommand>& commands,
                 const ScenarioPrint& print, ScenarioError& err) {
    // Nothing is rolled back: when a command fails, those before it have already acted on the
    // session. The list has to come from ParseScenario, since the run functions index `numbers`
    // and `args` without testing their size.
    for (const auto& c : commands) {
        const Command* command = FindCommand(c.name);
        if (command == nullptr) {
            err = {c.line, "unknown command " + Quoted(c.name)};
            return false;
        }
        Run run{s, c, print, {}};
        if (!command->run(run)) {
            err = {c.line, run.error};
            return false;
        }
    }
    return true;
}

bool RunScenario(Session& s, const std::vector<ScenarioCommand>& commands, std::string& out,
                 ScenarioError& err) {
    // Pieces are appended as they are printed, so after a failure `out` holds what the earlier
    // commands printed.
    return RunScenario(
        s, commands, [&out](std::string_view piece) { out += piece; }, err);
}

}  // namespace hx
