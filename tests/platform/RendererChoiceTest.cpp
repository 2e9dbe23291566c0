// The window's renderer is chosen before any renderer is made: from what the
// machine shows and from what an earlier start found on the same display.

#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace hx::sdl {
namespace {

namespace fs = std::filesystem;

// Checks the renderer decision, the search for a graphics device and the memory of displays where
// GL drew in software. The decision takes plain flags, so it needs no machine state. The other
// tests use the fixture's temporary folder, which stands in for /dev in one and holds the memory
// file in the rest. Times are passed in as seconds counted from kNow, so expiry is tested without
// waiting.
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kNow = 1'767'000'000;

class RendererMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("hexrise-renderer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder under a reused process id.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Touch(const fs::path& p) {
        // An ofstream creates the file but not its parent folders.
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "";
    }
    std::string File() const { return (dir / "renderer.txt").string(); }
    fs::path dir;
};

TEST(RendererChoice, OnlyAMachineWithAGraphicsDeviceAndNoBadMemoryTriesGl) {
    struct Case {
        bool named, device, remembered;
        RendererPlan want;
    } cases[] = {
        {false, true, false, RendererPlan::TryAccelerated},
        {false, false, false, RendererPlan::Software},
        {false, true, true, RendererPlan::Software},
        {false, false, true, RendererPlan::Software},
        // What the environment names wins over everything.
        {true, false, false, RendererPlan::AsAsked},
        {true, true, true, RendererPlan::AsAsked},
    };
    for (const Case& c : cases) {
        RendererFacts f;
        f.driverNamed = c.named;
        f.graphicsDevice = c.device;
        f.rememberedSoftware = c.remembered;
        EXPECT_EQ(ChooseRenderer(f), c.want)
            << "named " << c.named << ", device " << c.device << ", remembered " << c.remembered;
    }
}

TEST_F(RendererMemory, AGraphicsDeviceIsADrmNodeOrNvidiasOwn) {
    EXPECT_FALSE(HasGraphicsDevice(dir.string())) << "an empty /dev";
    // This makes dri exist with no device node in it, so the folder alone must not count as a
    // device.
    Touch(dir / "dri" / "by-path" / "x");
    Touch(dir / "null");
    EXPECT_FALSE(HasGraphicsDevice(dir.string())) << "nothing a GL driver draws with";
    Touch(dir / "dri" / "renderD128");
    EXPECT_TRUE(HasGraphicsDevice(dir.string()));
    // With the render node gone, card0 has to be enough by itself.
    fs::remove(dir / "dri" / "renderD128");
    Touch(dir / "dri" / "card0");
    EXPECT_TRUE(HasGraphicsDevice(dir.string()));
    fs::remove_all(dir / "dri");
    Touch(dir / "nvidiactl");
    EXPECT_TRUE(HasGraphicsDevice(dir.string()));
    EXPECT_FALSE(HasGraphicsDevice((dir / "missing").string()));
}

TEST_F(RendererMemory, TheMemoryKeepsEachDisplayForAMonth) {
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :0", kNow)) << "no file yet";
    ASSERT_TRUE(RememberSoftwareGl(File(), "x11 :0", kNow));
    ASSERT_TRUE(RememberSoftwareGl(File(), "wayland wayland-0", kNow + 10));
    EXPECT_TRUE(RemembersSoftwareGl(File(), "x11 :0", kNow + 5 * kDay));
    EXPECT_TRUE(RemembersSoftwareGl(File(), "wayland wayland-0", kNow + 5 * kDay));
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :1", kNow)) << "another display";
    // The tests here pin the limit between 25 days, still remembered, and 31 days, forgotten.
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :0", kNow + 31 * kDay)) << "forgotten";
    // An entry stamped later than the present, as after a clock set back, does not count.
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :0", kNow - kDay)) << "found in the future";
    // Renewing one keeps the other and forgets what is stale.
    ASSERT_TRUE(RememberSoftwareGl(File(), "x11 :0", kNow + 20 * kDay));
    // Age runs from the renewal: 45 - 20 = 25 days. Counted from the first entry it would be 45
    // days and forgotten.
    EXPECT_TRUE(RemembersSoftwareGl(File(), "x11 :0", kNow + 45 * kDay));
    EXPECT_TRUE(RemembersSoftwareGl(File(), "wayland wayland-0", kNow + 20 * kDay));
    // Renewing x11 must leave this entry's own time alone, so it is now almost 45 days old.
    EXPECT_FALSE(RemembersSoftwareGl(File(), "wayland wayland-0", kNow + 45 * kDay));
    EXPECT_FALSE(fs::exists(File() + ".new"));
}

TEST_F(RendererMemory, TheMemoryStaysSmallAndIgnoresWhatItCannotRead) {
    {
        // The inner block closes the stream, so the text is on disk before it is read.
        std::ofstream out(File());
        // The bad lines lack the keyword, a numeric time and a display name, in that order.
        out << "garbage\nsoftware-gl notanumber x11 :5\nsoftware-gl 12\n"
            << "software-gl " << kNow << " x11 :7\n";
    }
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :5", kNow));
    EXPECT_TRUE(RemembersSoftwareGl(File(), "x11 :7", kNow)) << "a good line among bad ones";
    // Displays 100 to 119 are stamped one second apart, so the loss of 100 below comes from the
    // size limit and not from age.
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(RememberSoftwareGl(File(), "x11 :" + std::to_string(100 + k), kNow + k));
    EXPECT_TRUE(RemembersSoftwareGl(File(), "x11 :119", kNow + 20)) << "the latest is kept";
    EXPECT_FALSE(RemembersSoftwareGl(File(), "x11 :100", kNow + 20)) << "the oldest went";
    EXPECT_LT(fs::file_size(File()), 1024u);
    EXPECT_FALSE(RememberSoftwareGl(File(), "", kNow)) << "a display needs a name";
    // Entries are one to a line, so a name with a line break would read back as two.
    EXPECT_FALSE(RememberSoftwareGl(File(), "x11 :0\nsoftware-gl 0 forged", kNow));
    EXPECT_FALSE(
        RememberSoftwareGl((dir / "no" / "such" / "folder" / "f").string(), "x11 :0", kNow));
}

}  // namespace
}  // namespace hx::sdl
