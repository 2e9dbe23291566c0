// The gem count: capped, spent only when there is enough, shown in a panel
// as wide as its digits, saved; the gem dialog; the version label.
#include "persist/SaveData.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "scene/ScreenRects.h"
#include "skills/GVersion.h"
#include "skills/GameController.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hx::test {
namespace {

class Gems : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    GameController& gc() { return *GameController::instance; }
    bool DialogShown() { return gc().dlgIAP->ActiveInHierarchy(); }
    int SavedGems() {
        auto s = SaveData::Load(board().SaveFilePath());
        std::int32_t v = -1;
        if (s) s->TryGetValue("gemsNum", v);
        return v;
    }
    void SetGems(int n) {
        gc().gemsNum = n;
        gc().UpdateGemNum();
    }
};

TEST_F(Gems, AddingStopsAtTheCapAndIsSaved) {
    constexpr int kCap = 500000000;
    SetGems(kCap - 10);
    gc().AddGems(100);
    EXPECT_EQ(gc().gemsNum, kCap);
    EXPECT_EQ(gc().gemsNumText->text, "500000000");
    EXPECT_EQ(SavedGems(), kCap);
    gc().AddGems(5);
    EXPECT_EQ(gc().gemsNum, kCap) << "a full count stays full";
    session->Restart();
    EXPECT_EQ(GameController::instance->gemsNum, kCap);
    EXPECT_EQ(GameController::instance->gemsNumText->text, "500000000");
}

// There is no shop: a request for gems of any kind changes nothing.
TEST_F(Gems, ARequestForGemsChangesNothing) {
    SetGems(12);
    board().SaveGameData();
    for (const char* kind : {"gems_small", "", "gems_large"}) gc().RequestGem(kind);
    session->RunSeconds(1.0);
    EXPECT_EQ(gc().gemsNum, 12);
    EXPECT_EQ(gc().gemsNumText->text, "12");
    EXPECT_EQ(SavedGems(), 12);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(session->scene().PlayLog().empty());
}

TEST_F(Gems, SpendingNeedsEnoughGemsAndOtherwiseShowsTheDialog) {
    struct Case {
        int have, spend;
        bool paid;
        int left;
    };
    for (Case c : {Case{9, 10, false, 9}, Case{10, 10, true, 0}, Case{0, 1, false, 0},
                   Case{7, 0, true, 7}}) {
        SCOPED_TRACE(std::to_string(c.have) + " gems, spending " + std::to_string(c.spend));
        gc().OnHideIAPDlg();
        SetGems(c.have);
        board().SaveGameData();
        EXPECT_EQ(gc().SubGem(c.spend), c.paid);
        EXPECT_EQ(gc().gemsNum, c.left);
        EXPECT_EQ(gc().gemsNumText->text, std::to_string(c.left));
        EXPECT_EQ(SavedGems(), c.left);
        EXPECT_EQ(DialogShown(), !c.paid);
    }
}

// The panel is (digits x 30 + 208) UI units wide; it grows to the right from
// a fixed left edge, and so does the place that takes a tap.
TEST_F(Gems, ThePanelIsAsWideAsItsDigits) {
    struct Case {
        int gems;
        float units;
    };
    const GameObject& panel = gc().gemPanel->gameObject();
    float left = 0.0f;
    bool first = true;
    for (Case c :
         {Case{5, 238}, Case{15, 268}, Case{500000000, 478}, Case{0, 238}, Case{1234, 328}}) {
        SCOPED_TRACE(std::to_string(c.gems) + " gems");
        SetGems(c.gems);
        const float width = gc().gemPanel->size.x;
        EXPECT_NEAR(width / gc().uiUnit, c.units, 1e-3);
        const float edge = panel.Position().x - width * 0.5f * panel.LossyScale().x;
        if (first) left = edge;
        first = false;
        EXPECT_NEAR(edge, left, 1e-4);
        EXPECT_FLOAT_EQ(panel.GetComponent<Button>()->size.x, width);
    }
}

// The dialog is modal: a tap on its card does nothing, one beside it closes
// it, and neither reaches the board under it.
TEST_F(Gems, TheGemPanelOpensTheDialogAndItsCloseControlHidesItAMomentLater) {
    // A cell under the card itself (not under its close control) and one
    // well outside it.
    ASSERT_TRUE(session->Press("gems"));
    EXPECT_TRUE(DialogShown());
    session->RunSeconds(0.3);  // the card has grown in
    const Button* card = gc().dlgIAP->FindChild("Card")->GetComponent<Button>();
    const Camera& cam = *session->scene().MainCamera();
    int under = -1, beside = -1;
    const Vec3 mid = cam.gameObject().Position();
    for (int k = 0; k < session->CellCount(); ++k) {
        const Vec3 p = cell(k)->Position();
        if (under < 0 && session->scene().ButtonAt(cam.WorldToScreen(p)) == card) under = k;
        if (beside < 0 && std::fabs(p.y - mid.y) > 3.0f) beside = k;
    }
    ASSERT_GE(under, 0);
    ASSERT_GE(beside, 0);
    Place({{under, 3}, {beside, 4}});

    EXPECT_EQ(Played("dlgAppear"), 1);
    session->Tap(under);
    session->RunSeconds(0.5);
    EXPECT_TRUE(DialogShown()) << "a tap on the card keeps it";
    session->Tap(beside);
    EXPECT_EQ(board().fromGrid, nullptr) << "the board takes no taps under the dialog";
    session->RunSeconds(0.35);
    EXPECT_FALSE(DialogShown()) << "a tap beside the card closes it";

    ASSERT_TRUE(session->Press("gems"));
    ASSERT_TRUE(session->Press("gemsclose"));
    EXPECT_EQ(Played("dlgAppear"), 2);
    EXPECT_EQ(Played("dlgDisappear"), 2);
    session->RunSeconds(0.25);
    EXPECT_TRUE(DialogShown()) << "it goes 0.3 s after the close";
    session->RunSeconds(0.1);
    EXPECT_FALSE(DialogShown());
    session->Tap(beside);
    EXPECT_EQ(board().fromGrid, cell(beside));
}

// Besides the count the dialog says what gems are: a line of words of its
// own, and everything it says stands on the card, apart, in a readable size.
TEST_F(Gems, TheDialogSaysWhatGemsAre) {
    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(0.5);
    const GameObject& card = *gc().dlgIAP->FindChild("Card");
    const ScreenRect face = RectOnScreen(session->scene(), card).value();
    std::vector<std::pair<std::string, ScreenRect>> texts;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (auto* t = o.GetComponent<TextRenderer>(); t != nullptr && !t->text.empty()) {
            texts.emplace_back(t->text, RectOnScreen(session->scene(), o).value());
        }
        for (const GameObject* c : o.Children()) walk(*c);
    };
    walk(card);
    int sentences = 0;
    const float unit =
        session->scene().ScreenSize().x / session->scene().MainCamera()->VisibleWidth();
    for (std::size_t a = 0; a < texts.size(); ++a) {
        const auto& [text, r] = texts[a];
        const bool words = std::count(text.begin(), text.end(), ' ') >= 3;
        if (words && text.find("gem") != std::string::npos) ++sentences;
        EXPECT_GE(r.x, face.x) << text;
        EXPECT_LE(r.x + r.w, face.x + face.w) << text;
        EXPECT_GE(r.y, face.y) << text;
        EXPECT_LE(r.y + r.h, face.y + face.h) << text;
        EXPECT_GE(r.h, 0.18f * unit) << text << " is drawn too small";
        for (std::size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(r.Overlaps(texts[b].second)) << text << " and " << texts[b].first;
    }
    EXPECT_GE(sentences, 1) << "a line saying what gems are";
}

TEST_F(Gems, ShowingTheDialogAgainBeforeItHasGoneKeepsItOpen) {
    gc().ShowIAPDlg();
    gc().HideIAPDlg();
    session->RunSeconds(0.1);
    gc().ShowIAPDlg();
    session->RunSeconds(0.5);
    EXPECT_TRUE(DialogShown());
}

// However it is asked for, the dialog grows in with its sound once each time
// it appears, also when frames at rest pass while it is open.
TEST_F(Gems, TheDialogSoundsOnceEachTimeItAppears) {
    SetGems(0);
    ASSERT_FALSE(gc().SubGem(3));
    session->RunSeconds(0.5);
    for (int k = 0; k < 30; ++k) session->scene().StepAtRest(1.0f / 60.0f);
    session->RunSeconds(0.5);
    EXPECT_EQ(Played("dlgAppear"), 1);
    EXPECT_EQ(gc().dlgIAP->FindChild("Card")->localScale, Vec3::One()) << "grown in and at rest";
    gc().OnHideIAPDlg();
    session->Step();
    gc().ShowIAPDlg();
    session->Step();
    EXPECT_EQ(Played("dlgAppear"), 2);
}

// The version comes from the project's build description.
std::string ProjectVersion() {
    std::ifstream in(std::string(HEXRISE_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string key = "project(hexrise VERSION ";
    const std::size_t at = s.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return s.substr(from, s.find_first_not_of("0123456789.", from) - from);
}

TEST_F(Gems, TheVersionLabelIsTheVersionTheChannelsInitialAndTheSuffix) {
    const std::string v = ProjectVersion();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(GVersion::AppVersion(), v);
    GVersion& label = *gc().clsGVersion;
    EXPECT_EQ(label.Text(), v) << "no channel and no suffix at start";
    struct Case {
        const char* channel;
        const char* ext;
        std::string shown;
    };
    for (const Case& c :
         {Case{"Store", "", v + "(S)"}, Case{"", "", v}, Case{"Store", "-b", v + "(S)-b"},
          Case{"", "-b", v + "-b"}, Case{"x", "", v + "(x)"}}) {
        label.sExt = c.ext;
        label.UpdateVerStr(c.channel);
        EXPECT_EQ(label.Text(), c.shown)
            << "channel '" << c.channel << "', suffix '" << c.ext << "'";
    }
}

}  // namespace
}  // namespace hx::test
