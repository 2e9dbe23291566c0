#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

class Session;

// A scenario script: one command a line; '#' starts a comment that runs to
// the end of the line; blank lines are skipped.
// Commands: new, clear, place CELL VALUE, buffer V..., score N, mode NAME,
// tap CELL, run SECONDS, settle, path FROM TO, dump, press CONTROL, restart,
// layout. A tap and a settle work on the board the camera shows (the guided
// game's while it shows).
struct ScenarioCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::vector<long long> numbers;  // the numeric arguments, parsed
    double seconds = 0.0;            // for run
};

struct ScenarioError {
    int line = 0;
    std::string message;  // printable, one line; script text in it is escaped and cut
};

// Longest line (not counting its "\n") and largest script, in bytes.
constexpr std::size_t kMaxScenarioLineBytes = 4096;
constexpr std::size_t kMaxScenarioBytes = std::size_t{4} << 20;

// Reads the script at `path` ('-': standard input) into `text`: all of it,
// or, from a longer source, kMaxScenarioBytes + 1 bytes, so that
// ParseScenario reports it as too large. False with a one-line message in
// `error` for a folder or anything that cannot be opened or read.
bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error);

// Parses and checks a whole script against a board of `cells` cells before
// anything runs; false with the first error, which includes a line or a
// script that is too long. A tap may also name a cell of the guided game's
// board; whether the board shown has it is checked when it runs.
bool ParseScenario(std::string_view text, int cells, std::vector<ScenarioCommand>& out,
                   ScenarioError& err);

// Takes what a script prints, a piece at a time, as it is printed.
using ScenarioPrint = std::function<void(std::string_view)>;

// Runs parsed commands, handing what path, dump and layout print to `print`;
// false with an error for a command that cannot be carried out now.
bool RunScenario(Session& session, const std::vector<ScenarioCommand>& commands,
                 const ScenarioPrint& print, ScenarioError& err);
// The same, appending what the commands print to `out`.
bool RunScenario(Session& session, const std::vector<ScenarioCommand>& commands, std::string& out,
                 ScenarioError& err);

}  // namespace hx
