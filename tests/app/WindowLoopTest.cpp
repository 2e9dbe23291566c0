// The windowed main loop, driven by a stand-in front end: it steps the game
// with the clock, draws only when something changed, and saves when the app
// goes to the background and when the window closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "persist/SaveData.h"
#include "runtime/Scene.h"

namespace hx {
namespace {

struct Counters {
    int pumps = 0;
    int renders = 0;
    int backgroundAt = 120;
    int quitAt = 600;
};

class FakeFrontEnd : public FrontEnd {
public:
    explicit FakeFrontEnd(Counters& c) : c_(c) {}
    Vec2 ScreenSize() const override { return {450.0f, 975.0f}; }
    AudioOut* Audio() override { return nullptr; }
    Event Pump(InputState&, const Scene&) override {
        ++c_.pumps;
        now_ += 1.0 / 60.0;  // one frame of the clock per pass of the loop
        if (c_.pumps == c_.backgroundAt) return Event::Background;
        return c_.pumps >= c_.quitAt ? Event::Quit : Event::None;
    }
    void Render(const Scene&) override { ++c_.renders; }
    bool Screenshot(const Scene&, const std::string&) override { return false; }
    double Seconds() const override { return now_; }
    void Wait(double) override {}

private:
    Counters& c_;
    double now_ = 0.0;
};

TEST(WindowLoop, DrawsOnlyOnChangeAndSavesOnTheWayOut) {
    const std::string dir = std::filesystem::temp_directory_path() / ("hexrise-loop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Counters c;
    FrontEndFactory factory = [&c](const FrontEndSpec&) { return std::make_unique<FakeFrontEnd>(c); };
    std::vector<std::string> args = {"hexrise", "--data-dir", dir, "--seed", "5"};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    ASSERT_EQ(RunApp(static_cast<int>(argv.size()), argv.data(), factory), 0);
    EXPECT_EQ(c.pumps, c.quitAt);
    EXPECT_GT(c.renders, 10);                // the deal and its animations were drawn
    EXPECT_LT(c.renders, c.pumps - 200);     // a quiet board is not drawn again
    auto saved = SaveData::Load(dir + "/HexriseSave.uml");
    ASSERT_TRUE(saved);
    bool running = false;
    EXPECT_TRUE(saved->TryGetValue("isGameing", running));
    EXPECT_TRUE(running);
    int blocks = 0;
    for (int k = 0; k < 40; ++k) {
        std::int32_t v = 0;
        saved->TryGetValue("BlksData_" + std::to_string(k), v);
        blocks += v != 0;
    }
    EXPECT_EQ(blocks, 14) << "the dealt board came back after the background and was saved at the end";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hx
