#include <gtest/gtest.h>

#include <sstream>

#include "app/Scenario.h"

namespace hx {
namespace {

TEST(Scenario, RejectsBadLinesNamingTheLine) {
    struct Case {
        const char* script;
        int line;
    };
    for (Case c : {Case{"dump\nfly 3\n", 2}, Case{"# comment\n\ntap 40\n", 3}, Case{"place 3\n", 1},
                   Case{"place 3 0\n", 1}, Case{"run -1\n", 1}, Case{"mode Fancy\n", 1},
                   Case{"score 12x\n", 1}, Case{"path 1 99\n", 1}, Case{"settle now\n", 1}}) {
        std::istringstream in(c.script);
        std::vector<ScenarioCommand> out;
        ScenarioError err;
        EXPECT_FALSE(ParseScenario(in, 40, out, err)) << c.script;
        EXPECT_EQ(err.line, c.line) << c.script;
        EXPECT_FALSE(err.message.empty());
    }
}

TEST(Scenario, ParsesEveryCommand) {
    std::istringstream in("new\nclear\nplace 39 4\nbuffer 1 2 3\nscore 200000\nmode OnlyColor\n"
                          "tap 0\nrun 1.5\nsettle\npath 0 39\ndump\n");
    std::vector<ScenarioCommand> out;
    ScenarioError err;
    ASSERT_TRUE(ParseScenario(in, 40, out, err)) << err.message;
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[2].numbers, (std::vector<long long>{39, 4}));
    EXPECT_EQ(out[5].numbers, (std::vector<long long>{2}));
    EXPECT_DOUBLE_EQ(out[7].seconds, 1.5);
}

}  // namespace
}  // namespace hx
