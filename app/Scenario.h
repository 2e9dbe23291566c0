#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hx {

class Session;

// A scenario script: one command a line, '#' comments and blank lines skipped.
// Commands: new, clear, place CELL VALUE, buffer V..., score N, mode NAME,
// tap CELL, run SECONDS, settle, path FROM TO, dump.
struct ScenarioCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::vector<long long> numbers;  // the numeric arguments, parsed
    double seconds = 0.0;            // for run
};

struct ScenarioError {
    int line = 0;
    std::string message;
};

// Parses and checks a whole script against a board of `cells` cells before
// anything runs; false with the first error.
bool ParseScenario(std::istream& in, int cells, std::vector<ScenarioCommand>& out, ScenarioError& err);

// Runs parsed commands, printing what path and dump print to `out`; false
// with an error for a command that cannot be carried out now.
bool RunScenario(Session& session, const std::vector<ScenarioCommand>& commands, std::ostream& out,
                 ScenarioError& err);

}  // namespace hx
