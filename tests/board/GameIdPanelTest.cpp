// The pause panel's game ID (a press copies it), the daily game it starts,
// and the vibration a merge and a chain give where the device vibrates.
#include "rules/GameId.h"
#include "runtime/DateTime.h"
#include "runtime/Device.h"
#include "runtime/Render.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "tests/board/GameFixture.h"

#include <string>
#include <vector>

namespace hx::test {
namespace {

// A device that keeps what the game asked of it.
class FakeDevice : public Device {
  public:
    explicit FakeDevice(bool vibrates, bool copies = true) : vibrates_(vibrates), copies_(copies) {}
    bool CopyText(const std::string& text) override {
        copied.push_back(text);
        return copies_;
    }
    bool CanVibrate() const override { return vibrates_; }
    void Vibrate(int ms) override { pulses.push_back(ms); }

    std::vector<std::string> copied;
    std::vector<int> pulses;

  private:
    bool vibrates_;
    bool copies_;
};

class GameIdPanel : public GameTest {
  protected:
    void TearDown() override { Device::Set(nullptr); }
    void Start(Device* device) {
        Device::Set(device);
        session.reset();
        RemoveSaves();
        StartGame();
        ASSERT_TRUE(session->Settle());
    }
    void Pause() {
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(1.0);
    }
    std::string IdCaption() { return session->refs().layout->parts.gameIdCaption->text; }
    void Move(int from, int to) {
        session->Tap(from);
        session->Tap(to);
        ASSERT_TRUE(session->Settle());
    }
    // An empty board of ours, nothing to drop, the panel away.
    void QuietBoard() {
        session->ClearBoard();
        session->SetBuffer({});
        board().preBlockBuffer->preBlockGridsNum = {};
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Settle());
    }
};

TEST_F(GameIdPanel, APressOnTheIdCopiesItAndSaysSo) {
    FakeDevice device(false);
    Start(&device);
    const std::string id = board().GameIdText();
    ASSERT_TRUE(ParseGameId(id).has_value()) << id;
    Pause();
    EXPECT_EQ(IdCaption(), "game " + id);
    ASSERT_TRUE(session->Press("gameid"));
    EXPECT_EQ(device.copied, std::vector<std::string>{id});
    EXPECT_EQ(IdCaption(), "copied " + id);
    session->RunSeconds(2.0);
    EXPECT_EQ(IdCaption(), "game " + id) << "the word goes after a moment";

    // A clipboard that refuses, or none at all: the ID to copy by hand.
    FakeDevice refusing(false, false);
    Device::Set(&refusing);
    ASSERT_TRUE(session->Press("gameid"));
    EXPECT_EQ(IdCaption(), "copy it by hand: " + id);
    Device::Set(nullptr);
    session->RunSeconds(2.0);
    ASSERT_TRUE(session->Press("gameid"));
    EXPECT_EQ(IdCaption(), "copy it by hand: " + id);
}

TEST_F(GameIdPanel, TheDailyGameAsksFirstAndIsTodaysForEveryone) {
    Start(nullptr);
    const std::string before = board().GameIdText();
    int y = 0, m = 0, d = 0;
    UtcDayParts(LocalClock::Now(), y, m, d);
    const std::string today = FormatGameId(DailyGameId(y, m, d));
    Pause();
    // Asked and refused: the game goes on, and the next new game is no daily one.
    ASSERT_TRUE(session->Press("daily"));
    EXPECT_EQ(session->refs().layout->parts.confirmQuestion->text, "Play today's game?");
    EXPECT_EQ(session->refs().layout->parts.confirmAnswer->text, "daily game");
    ASSERT_TRUE(session->Press("cancel"));
    EXPECT_EQ(board().GameIdText(), before);
    ASSERT_TRUE(session->Press("newgame"));
    EXPECT_EQ(session->refs().layout->parts.confirmQuestion->text, "Start a new game?");
    ASSERT_TRUE(session->Press("confirm"));
    ASSERT_TRUE(session->Settle());
    EXPECT_NE(board().GameIdText(), today);
    EXPECT_EQ(board().dailyDay, "");

    Pause();
    ASSERT_TRUE(session->Press("daily"));
    ASSERT_TRUE(session->Press("confirm"));
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(board().GameIdText(), today);
    EXPECT_EQ(board().dailyDay, UtcDay(LocalClock::Now()));
    const std::vector<int> deal = values();
    // A restart keeps it the day's game.
    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(board().GameIdText(), today);
    EXPECT_EQ(board().dailyDay, UtcDay(LocalClock::Now()));
    Pause();
    EXPECT_EQ(IdCaption(), "daily " + today);
    // Dealt again, it is the same game: the same blocks.
    ASSERT_TRUE(session->Press("daily"));
    ASSERT_TRUE(session->Press("confirm"));
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(values(), deal);
}

// A merge gives a short pulse and each merge of a chain a longer one, only
// with the switch on; the switch is saved and shows only where the device
// vibrates.
TEST_F(GameIdPanel, MergesVibrateWhileTheSwitchIsOn) {
    FakeDevice device(true);
    Start(&device);
    QuietBoard();
    // A merge of four 2s (row 0 is a chain of neighbours: 0-1-2-3-4).
    Place({{0, 2}, {1, 2}, {3, 2}, {39, 2}});
    Move(39, 2);
    ASSERT_EQ(value(2), 4);
    EXPECT_EQ(device.pulses, (std::vector<int>{18}));
    // A chain: three merges at one core.
    device.pulses.clear();
    QuietBoard();
    Place({{12, 1}, {7, 1}, {2, 1}, {11, 3}, {6, 3}, {1, 3}, {16, 5}, {21, 5}, {26, 5}, {39, 1}});
    Move(39, 17);
    ASSERT_EQ(value(17), 7);
    EXPECT_EQ(device.pulses, (std::vector<int>{18, 45, 45}));

    // Off: nothing, and still off after a restart.
    Pause();
    ASSERT_TRUE(session->Press("vibration"));
    EXPECT_FALSE(board().isVibration);
    ASSERT_TRUE(session->Press("resume"));
    session->RunSeconds(1.0);
    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_FALSE(board().isVibration);
    device.pulses.clear();
    QuietBoard();
    Place({{0, 2}, {1, 2}, {3, 2}, {39, 2}});
    Move(39, 2);
    ASSERT_EQ(value(2), 4);
    EXPECT_TRUE(device.pulses.empty());
    Pause();
    ASSERT_TRUE(session->Press("vibration"));
    EXPECT_TRUE(board().isVibration);
}

TEST_F(GameIdPanel, WithoutVibrationThereIsNoSwitch) {
    FakeDevice device(false);
    Start(&device);
    Pause();
    const bool was = board().isVibration;
    EXPECT_TRUE(session->Press("vibration")) << "a name the runner knows";
    EXPECT_EQ(board().isVibration, was) << "with nothing to press";
    EXPECT_EQ(session->Layout().find("\"vibration\""), std::string::npos);
    EXPECT_NE(session->Layout().find("\"gameid\""), std::string::npos);
    EXPECT_NE(session->Layout().find("\"daily\""), std::string::npos);
    QuietBoard();
    Place({{0, 2}, {1, 2}, {3, 2}, {39, 2}});
    Move(39, 2);
    EXPECT_TRUE(device.pulses.empty());
}

// With the vibration switch, the row of three switches keeps the small-screen
// sizes (letters of 11 px, controls of 40) and its captions apart.
TEST_F(GameIdPanel, ThreeSwitchesFitTheRowOnEveryAcceptedScreen) {
    FakeDevice device(true);
    for (Vec2 screen : {Vec2{1080, 2340}, Vec2{1170, 2532}, Vec2{720, 1280}, Vec2{2048, 1536},
                        Vec2{1920, 1080}, Vec2{1280, 800}, Vec2{1366, 768}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        Device::Set(&device);
        session.reset();
        RemoveSaves();
        WriteReturningPlayerSave(dir.path());
        Storage::SetPrivatePath(dir.path());
        Session::Options o;
        o.screen = screen;
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
        Pause();
        const ScreenLayout& layout = *session->refs().layout;
        if (!layout.Accepted()) continue;
        const ScreenParts& p = layout.parts;
        const float ppu = layout.PixelsPerUnit();
        std::vector<ScreenRect> captions;
        for (const TextRenderer* t : {p.soundCaption, p.musicCaption, p.vibrationCaption}) {
            ASSERT_NE(t, nullptr);
            const float k = t->gameObject().LossyScale().y;
            EXPECT_GE(t->height * k * ppu, 11.0f) << t->text;
            auto r = RectOnScreen(session->scene(), t->gameObject());
            ASSERT_TRUE(r.has_value());
            captions.push_back(*r);
        }
        for (std::size_t a = 0; a + 1 < captions.size(); ++a) {
            EXPECT_FALSE(captions[a].Overlaps(captions[a + 1])) << "captions " << a;
        }
        const GameObject& button = *p.vibrationOff;
        const float side = button.GetComponent<Button>()->size.x * button.LossyScale().x * ppu;
        EXPECT_GE(side, 40.0f);
    }
}

}  // namespace
}  // namespace hx::test
