// The runner's keys and what its dump tells of the keyboard's focus.
#include "app/Scenario.h"
#include "app/Session.h"
#include "runtime/Storage.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx {
namespace {

bool Parse(const std::string& script, std::vector<ScenarioCommand>& out, ScenarioError& err) {
    return ParseScenario(script, 40, out, err);
}

TEST(ScenarioKeys, TakesTheKeysThatPlayAndNamesThemWhenOneIsWrong) {
    for (const char* name : {"E", "B", "G", "Left", "Right", "Up", "Down", "Return", "space", "Tab",
                             "ISO_Left_Tab", "BackSpace", "Escape"}) {
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        EXPECT_TRUE(Parse(std::string("key ") + name + "\n", out, err))
            << name << ": " << err.message;
    }
    for (const char* line : {"key left", "key Enter", "key Z", "key", "key Up Down"}) {
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        EXPECT_FALSE(Parse(std::string(line) + "\n", out, err)) << line;
        EXPECT_EQ(err.line, 1) << line;
    }
    std::vector<ScenarioCommand> out;
    ScenarioError err;
    ASSERT_FALSE(Parse("key Enter\n", out, err));
    EXPECT_NE(err.message.find("Return"), std::string::npos) << err.message;
}

// The value of `key` in a dump's top level: the text up to the next comma.
std::string Field(const std::string& dump, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const std::size_t at = dump.find(k);
    if (at == std::string::npos) return "(missing)";
    const std::size_t from = at + k.size();
    return dump.substr(from, dump.find_first_of(",}", from) - from);
}

TEST(ScenarioKeys, DumpTellsTheFocusedCellAndControl) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hexrise-keys-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Storage::SetPrivatePath(dir.string());
    test::WriteReturningPlayerSave(dir.string());
    {
        Session::Options o;
        o.seed = 5;
        Session s(o);
        std::vector<ScenarioCommand> commands;
        ScenarioError err;
        ASSERT_TRUE(
            Parse("new\nclear\nplace 12 5\ndump\n"
                  "key Down\nkey Down\nkey Down\nkey Return\ndump\n"
                  "key Tab\ndump\nkey Tab\ndump\nkey ISO_Left_Tab\nkey ISO_Left_Tab\ndump\n"
                  "tap 12\ndump\nkey Escape\ndump\n",
                  commands, err))
            << err.message;
        std::string out;
        ASSERT_TRUE(RunScenario(s, commands, out, err)) << err.message;
        std::vector<std::string> dumps;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) dumps.push_back(line);
        ASSERT_EQ(dumps.size(), 7u);
        struct Want {
            const char* focus;
            const char* control;
            const char* selected;
        };
        const Want want[] = {
            {"-1", "null", "-1"},       // no key yet
            {"12", "null", "12"},       // three steps down from the middle, then Enter
            {"-1", "\"pause\"", "12"},  // Tab: the first control
            {"-1", "\"help\"", "12"},   // and the next
            {"12", "null", "12"},       // back over pause to the board
            {"-1", "null", "-1"},       // a tap (putting the block down) hides the ring
            {"-1", "null", "-1"},       // Esc paused: the focus moves nowhere by itself
        };
        for (std::size_t k = 0; k < dumps.size(); ++k) {
            EXPECT_EQ(Field(dumps[k], "focus"), want[k].focus) << "dump " << k;
            EXPECT_EQ(Field(dumps[k], "focusControl"), want[k].control) << "dump " << k;
            EXPECT_EQ(Field(dumps[k], "selected"), want[k].selected) << "dump " << k;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hx
