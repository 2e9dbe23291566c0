// The statistics screen: where it opens and how it closes, what it shows of
// the figures, and that its texts keep apart on every screen shape.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "scene/StatsScreen.h"
#include "scene/UiColors.h"
#include "tests/board/GameFixture.h"
#include "tests/support/StatsFigures.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace hx::test {
namespace {

// Opens the statistics panel in a live session whose figures were written to a file beforehand,
// and judges it by its buttons, its texts and the rectangles they cover. Start comes first in
// every test, because it replaces the running session with one on the chosen screen size.
// OpenFromPause then goes in through the pause panel, and Texts gathers what the open panel shows.
// Expected values are worked out from the same Stats that went into the file, so the checks follow
// the figures and not fixed strings.
class StatsScreenTest : public GameTest {
  protected:
    void Start(Vec2 screen, const Stats& figures) {
        // The running session ends before its saves are removed, so it can't write over the files
        // prepared below for the next one.
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        WriteStatsFile(dir.path(), figures);
        Session::Options o;
        o.screen = screen;
        // The storage path and both files must be in place by now, since the new session is
        // expected to take its figures from them as it starts.
        session = std::make_unique<Session>(o);
        // A failed ASSERT in a void helper leaves only the helper; the calling test carries on
        // after it.
        ASSERT_TRUE(session->Settle());
    }
    const ScreenParts& parts() { return session->refs().layout->parts; }
    StatsScreen& screen() { return *parts().statsScreen; }
    void OpenFromPause() {
        ASSERT_TRUE(session->Press("pause"));
        // The pause panel gets a second to come in before a button on it is pressed.
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Press("stats"));
        session->Step();
        ASSERT_TRUE(screen().IsOpen());
    }
    // The texts shown on the panel, with where they are drawn.
    std::vector<std::pair<std::string, ScreenRect>> Texts() {
        std::vector<std::pair<std::string, ScreenRect>> out;
        // A std::function, because the walk has to call itself by name for the children.
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            // A hidden object ends the walk for everything beneath it, so no text from a closed
            // part reaches the list.
            if (!o.ActiveInHierarchy()) return;
            if (const auto* t = o.GetComponent<TextRenderer>();
                t != nullptr && t->enabled && !t->text.empty()) {
                // The panel's texts stand on objects of their own.
                const auto r = RectOnScreen(session->scene(), o);
                // The object's name goes in with the text, so that a failure can tell two equal
                // figures apart.
                if (o.Children().empty() && r) out.emplace_back(t->text + " (" + o.name + ")", *r);
            }
            for (const GameObject* c : o.Children()) walk(*c);
        };
        walk(*parts().stats);
        return out;
    }
};

TEST_F(StatsScreenTest, ItOpensFromThePausePanelAndTheCardAndClosesEveryWay) {
    Start({1080, 2340}, WideFigures());
    // Hidden, it takes no press; the board's own screen has no way to it.
    EXPECT_TRUE(session->Press("stats"));
    session->Step();
    // Press has just returned true although the button is hidden, so its result doesn't show that
    // a button answered; IsOpen does.
    EXPECT_FALSE(screen().IsOpen()) << "no statistics button shows while playing";

    OpenFromPause();
    const std::string layout = session->Layout();
    EXPECT_NE(layout.find("\"plot\":["), std::string::npos) << layout;
    EXPECT_NE(layout.find("\"histogram\":["), std::string::npos) << layout;
    EXPECT_NE(layout.find("\"statsclose\":["), std::string::npos) << layout;
    // A key missing from the layout is how the test sees that a button can't be tapped, here and
    // for the game-over card further down.
    EXPECT_EQ(layout.find("\"resume\":["), std::string::npos) << "the panel under it takes no taps";
    EXPECT_NE(session->Dump().find("\"shown\":true"), std::string::npos);
    ASSERT_TRUE(session->Press("statsclose"));
    EXPECT_FALSE(screen().IsOpen());
    EXPECT_TRUE(board().btnResume->ActiveInHierarchy()) << "back on the pause panel";
    EXPECT_EQ(session->Layout().find("\"plot\""), std::string::npos) << "no plot once closed";

    // Esc closes it first, and the pause panel with a second press.
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    ASSERT_TRUE(screen().IsOpen());
    session->ReleaseKey(Key::Escape);
    EXPECT_FALSE(screen().IsOpen());
    EXPECT_TRUE(board().btnResume->ActiveInHierarchy());
    // A tap on the dim beside the panel closes it too.
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    const Camera& cam = *session->scene().MainCamera();
    // orthographicSize is half the height of the view. With a half height of 10 the view is 20
    // high and the tap lands 9.8 below the centre, 0.2 above the bottom edge.
    session->TapWorld(cam.gameObject().Position() +
                      Vec3{0.0f, -0.49f * cam.orthographicSize * 2.0f, 0.0f});
    EXPECT_FALSE(screen().IsOpen());

    // From the game-over card.
    ASSERT_TRUE(session->Press("resume"));
    session->RunSeconds(1.0);
    // The end is called directly, so the card comes up without the board having to be filled; the
    // four seconds give it time to appear.
    board().DoGameOverEnd();
    session->RunSeconds(4.0);
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    ASSERT_TRUE(screen().IsOpen());
    EXPECT_EQ(session->Layout().find("\"again\":["), std::string::npos)
        << "the card under it takes no taps";
    ASSERT_TRUE(session->Press("statsclose"));
    EXPECT_FALSE(screen().IsOpen());
    ASSERT_TRUE(session->Press("again"));
    EXPECT_TRUE(board().isGameing) << "the card answers again";
}

TEST_F(StatsScreenTest, ItShowsTheFiguresAndDrawsTheBestGameInGold) {
    Stats figures = WideFigures();
    Start({1080, 2340}, figures);
    OpenFromPause();
    const GameObject& panel = *parts().stats;
    // Follows a path of child names one part at a time and gives the text at its end. A part that
    // isn't found gives "(none)", so a wrong path shows up as a plain mismatch.
    auto text = [&](const std::string& path) {
        const GameObject* o = &panel;
        std::size_t from = 0;
        while (o != nullptr && from <= path.size()) {
            // Without a further slash, find returns npos and min cuts it to the length.
            // "Figure0/Value" has 13 characters: the parts end at 7 and 13, then from becomes 14
            // and the loop stops.
            const std::size_t to = std::min(path.find('/', from), path.size());
            o = o->FindChild(path.substr(from, to - from));
            from = to + 1;
        }
        return o != nullptr ? o->GetComponent<TextRenderer>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("Figure0/Value"), std::to_string(figures.played));
    EXPECT_EQ(text("Figure1/Value"), std::to_string(figures.AverageScore()));
    EXPECT_EQ(text("Figure2/Value"), std::to_string(figures.bestScore));
    // Figure3 is passed over here because it shows a block as a sprite and not a number.
    EXPECT_EQ(text("Figure4/Value"), std::to_string(figures.merges));
    EXPECT_EQ(text("Figure5/Value"), std::to_string(figures.longestChain));
    EXPECT_EQ(text("Figure6/Value"), std::to_string(figures.strikes));
    EXPECT_EQ(text("Figure7/Value"), std::to_string(figures.removals));

    // A bar a kept game, the tallest the best, in gold, named above it.
    std::vector<const Image*> bars;
    for (const GameObject* b : parts().statsPlot->Children()) {
        const auto* im = b->GetComponent<Image>();
        // rfind with position 0 matches only at the start of the name. The bars are kept in child
        // order, which is what lets a bar's index be compared with an index in recent below.
        if (im != nullptr && im->enabled && b->name.rfind("Bar", 0) == 0) bars.push_back(im);
    }
    ASSERT_EQ(bars.size(), figures.recent.size());
    // max_element gives the first of equal values, here and among the bars, so a best score
    // reached twice still leads to the same index in both.
    const auto best = std::max_element(figures.recent.begin(), figures.recent.end());
    const Image* tallest = *std::max_element(
        bars.begin(), bars.end(), [](auto* a, auto* b) { return a->size.y < b->size.y; });
    EXPECT_EQ(tallest, bars[static_cast<std::size_t>(best - figures.recent.begin())]);
    EXPECT_EQ(tallest->color, Color::From(ui::kGold));
    for (const Image* b : bars) {
        if (b != tallest) {
            EXPECT_NE(b->color, Color::From(ui::kGold));
        }
    }
    EXPECT_EQ(text("Plot/Best"), "best " + std::to_string(*best));

    // A new game played while it is open is drawn at once.
    ASSERT_TRUE(session->Press("statsclose"));
    ASSERT_TRUE(session->Press("resume"));
    session->RunSeconds(1.0);
    // The screen is closed while this game ends, so what is tested is that opening it again takes
    // the new figures. The forced end counts as one more played game.
    board().DoGameOverEnd();
    session->RunSeconds(4.0);
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    EXPECT_EQ(text("Figure0/Value"), std::to_string(figures.played + 1));
    EXPECT_EQ(screen().Shown(), board().stats.Figures());
}

TEST_F(StatsScreenTest, WithNoGamesYetItSaysSo) {
    Start({1080, 2340}, Stats{});
    OpenFromPause();
    const GameObject* plotEmpty = parts().statsPlot->FindChild("Empty");
    const GameObject* histEmpty = parts().statsHistogram->FindChild("Empty");
    ASSERT_TRUE(plotEmpty != nullptr && histEmpty != nullptr);
    EXPECT_TRUE(plotEmpty->GetComponent<TextRenderer>()->enabled);
    EXPECT_TRUE(histEmpty->GetComponent<TextRenderer>()->enabled);
    // With no best block there is nothing to draw, so the sprite has to be switched off.
    EXPECT_FALSE(parts()
                     .stats->FindChild("Figure3")
                     ->FindChild("Block")
                     ->GetComponent<SpriteRenderer>()
                     ->enabled);
}

// On every shape the layout accepts, and on small ones drawn smaller, the
// panel's texts lie on the panel and none runs into another, whether the
// histogram has a column or thirty.
TEST_F(StatsScreenTest, ItsTextsKeepApartOnEveryScreen) {
    Stats few;
    // Three games of one turn each, ending on blocks 8, 9 and 10 with scores 200, 400 and 600, for
    // a histogram with few columns.
    for (int k = 0; k < 3; ++k) {
        StatsTurn t;
        t.moved = true;
        t.topBlock = 8 + k;
        t.score = 200 * (k + 1);
        FeedTurn(few, t);
        EndGame(few, GameEnd::Over, t.score, t.topBlock, "");
    }
    for (const Stats& figures : {WideFigures(), few}) {
        for (Vec2 sz : {Vec2{1080, 2400}, Vec2{1170, 2532}, Vec2{320, 480}, Vec2{1536, 2048},
                        Vec2{2048, 1536}, Vec2{1920, 1080}, Vec2{1280, 720}, Vec2{720, 1280}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(sz.x)) + "x" +
                         std::to_string(static_cast<int>(sz.y)) + ", " +
                         std::to_string(figures.blocks.size()) + " columns");
            // The layout depends on the screen size, so each of the 16 pairs of figures and size
            // gets a session of its own.
            Start(sz, figures);
            OpenFromPause();
            const ScreenRect panel = *RectOnScreen(session->scene(), *parts().stats);
            const auto texts = Texts();
            // Guards the loops below: with hardly any texts found they would pass without having
            // compared much.
            ASSERT_GT(texts.size(), 20u);
            for (std::size_t a = 0; a < texts.size(); ++a) {
                const ScreenRect& r = texts[a].second;
                EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.w <= panel.x + panel.w &&
                            r.y + r.h <= panel.y + panel.h)
                    << texts[a].first << " leaves the panel";
                // Starting at a + 1 compares each pair once and no text with itself; 21 texts make
                // 210 pairs.
                for (std::size_t b = a + 1; b < texts.size(); ++b) {
                    EXPECT_FALSE(r.Overlaps(texts[b].second))
                        << texts[a].first << " runs into " << texts[b].first;
                }
            }
        }
    }
}

}  // namespace
}  // namespace hx::test
