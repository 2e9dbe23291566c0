/*
 * Draws the player's statistics on a panel over the game: eight figures, a bar plot of the latest
 * scores and a histogram of best blocks. The builder makes the panel, its dim and the buttons once
 * and gives the screen pointers to the parts; Open and Close then switch panel and dim on and off.
 * Draw reads the board's statistics and moves, recolours or hides parts that already exist, so it
 * creates no objects. Update calls Draw again when the figures change while the panel is open.
 * Building has to finish before Awake, which checks the pointers and hides the panel.
 */
#include "scene/StatsScreen.h"

#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/ScreenRects.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx {
namespace {

using namespace kit;

constexpr int kOrder = 30;               // the panel's draw orders start here, over every card
constexpr float kInset = 0.15f;          // between an area's edge and what it shows
constexpr float kLabelH = 0.3f;          // the areas' small texts
constexpr float kLabelBand = 0.5f;       // the room above the bars for their labels
constexpr float kValueBand = 0.5f;       // the room below the histogram's bars for the values
constexpr float kMostBarW = 0.8f;        // a histogram bar at its widest
constexpr float kLeastLabelRoom = 0.5f;  // a histogram column narrower labels only some values
constexpr Color32 kArea{222, 226, 240, 255};

// Index k means the same cell here, in figures_ and in the values of Draw, so a figure added or
// moved has to change in each, along with the builder's count of 8.
const char* const kCaptions[] = {"games played", "average score", "best score", "best block",
                                 "merges",       "longest chain", "strikes",    "removals"};
// The cell that shows a coloured block with a number sprite instead of text. It is the index of
// "best block" in kCaptions and has to follow if the captions are reordered.
constexpr int kBestBlockCell = 3;

// Stacking inside the panel: 0 the dim, 1 the face, 2 the chart areas, 3 the bars, the block and
// the close button, 4 the texts. The opening button on the game-over card uses 4 in the same
// layer, so starting at 30 puts the dim over it.
Sorting At(int k) {
    return {kCard, kOrder + k};
}

struct Looks {
    SpriteRef face, flat, close, chart;
};

// The art is made on the first call and kept for later ones. The flat sprite serves both chart
// areas and their bars.
const Looks& GetLooks() {
    static const Looks looks{art::Panel(740, 1400, 40), art::Flat(8), art::Panel(320, 100, 40),
                             art::Icon("chart", 80)};
    return looks;
}

TextRenderer& Label(Scene& s, GameObject& parent, const std::string& name, Vec3 local,
                    const std::string& text, float height, Color32 c, int order = 4) {
    return AddText(Local(s, parent, name, local), text, height, At(order), Color::From(c));
}

// Width of `text` at `height`, world units at scale 1.
float WidthOf(const std::string& text, float height) {
    return TextWidthPerEm(text) * height;
}

// Leaves a null part alone and writes only on a change, as Draw goes over the same parts on each
// redraw.
void Show(Component* c, bool on) {
    if (c != nullptr && c->enabled != on) c->enabled = on;
}

void SetText(TextRenderer* t, const std::string& text) {
    if (t != nullptr && t->text != text) t->text = text;
}

// A bar standing on `base` (world units in its area), `h` high and `w` wide.
void PlaceBar(Image* bar, float x, float base, float w, float h) {
    GameObject& o = bar->gameObject();
    // The position is the bar's centre, so half the height lifts its foot onto `base`: base -1 and
    // height 2 put the centre at 0.
    const Vec3 at{x, base + h * 0.5f, 0.0f};
    if (!(o.localPosition == at)) o.localPosition = at;
    // A height of zero still leaves a sliver of 0.02, so a game that scored 0, or a value without
    // games, keeps a mark on the base line.
    bar->size = {w, std::max(h, 0.02f)};
}

}  // namespace

void StatsScreen::Awake() {
    // The builder adds this component before it fills in these pointers, so Awake must not run
    // until the build has set them.
    assert(board != nullptr && panel != nullptr && dim != nullptr &&
           "StatsScreen: the builder sets the board, the panel and its dim");
    // Nothing in the build hides the two, so this is what makes the screen start closed.
    panel->SetActive(false);
    dim->SetActive(false);
}

bool StatsScreen::IsOpen() const {
    return panel != nullptr && panel->ActiveSelf();
}

// Draws in the same call that shows the panel, so it does not appear with figures left from its
// last opening. A call while open does nothing and plays no second sound.
void StatsScreen::Open() {
    if (IsOpen()) return;
    panel->SetActive(true);
    dim->SetActive(true);
    Draw();
    board->PlaySnd(board->dlgAppear, board->gameObject().Position(), 0.0f, board->sndVolume);
}

void StatsScreen::Close() {
    // Without this check, a call on a closed screen would play the closing sound again.
    if (!IsOpen()) return;
    panel->SetActive(false);
    dim->SetActive(false);
    board->PlaySnd(board->dlgDisappear, board->gameObject().Position(), 0.0f, board->sndVolume);
}

void StatsScreen::Update(float) {
    if (!IsOpen()) return;
    // The figures last drawn are kept as a copy, so a change shows up as a difference in value.
    // The damage flag is read apart from the figures and needs its own comparison.
    if (!drawnOnce_ || !(board->stats.Figures() == drawn_) ||
        damageShown_ != board->stats.FoundDamaged())
        Draw();
}

void StatsScreen::Draw() {
    const Stats& s = board->stats.Figures();
    drawn_ = s;
    drawnOnce_ = true;
    damageShown_ = board->stats.FoundDamaged();

    // The figures.
    const int values[] = {s.played, s.AverageScore(), s.bestScore, s.bestBlock,
                          s.merges, s.longestChain,   s.strikes,   s.removals};
    for (std::size_t k = 0; k < figures_.size(); ++k) {
        if (static_cast<int>(k) == kBestBlockCell) continue;
        SetText(figures_[k], std::to_string(values[k]));
    }
    const Art& art = GetArt();
    // A best block of 0, or one without a number sprite, shows "none" instead of the block. The
    // range check also keeps the index into art.numbers valid below.
    const bool block =
        s.bestBlock > 0 && static_cast<std::size_t>(s.bestBlock) < art.numbers.size();
    if (bestBlock_ != nullptr) {
        Show(bestBlock_, block);
        if (block && static_cast<std::size_t>(s.bestBlock) < board->blockColors.size())
            bestBlock_->color =
                Color::From(board->blockColors[static_cast<std::size_t>(s.bestBlock)]);
    }
    if (bestBlockValue_ != nullptr) {
        Show(bestBlockValue_, block);
        if (block) bestBlockValue_->sprite = art.numbers[static_cast<std::size_t>(s.bestBlock)];
    }
    Show(noBlock_, !block);

    // The plot: a bar a game, the latest on the right, the best in gold with
    // its score above it.
    const float plotH = kPlotY1 - kPlotY0;
    // Heights are measured from the area's centre. With plotH 3 the base is -1.35 and the tallest
    // bar 2.35, so it ends at 1.0, leaving the top 0.5 for the label.
    const float base = -plotH * 0.5f + kInset;
    const float tallest = plotH - kInset - kLabelBand;
    const float slot = (kPlotW - 2.0f * kInset) / static_cast<float>(Stats::kRecentGames);
    const std::size_t n = s.recent.size();
    int top = 0;
    std::size_t best = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // On a tie the later game wins: scores 300, 900, 900 make index 2 the best.
        if (s.recent[k] >= top) {
            top = s.recent[k];
            best = k;
        }
    }
    const float left = -kPlotW * 0.5f + kInset;
    // With n games, game k stands in slot kRecentGames - n + k, so the last one, k = n - 1, takes
    // the rightmost slot however few there are. This needs n no larger than kRecentGames, as the
    // subtraction is unsigned. Bars from n on are hidden.
    for (std::size_t k = 0; k < plotBars_.size(); ++k) {
        Image* bar = plotBars_[k];
        const bool shown = k < n;
        Show(bar, shown);
        if (!shown) continue;
        // Right-aligned: the plot fills from the right as games come.
        const float x = left + slot * (static_cast<float>(Stats::kRecentGames - n + k) + 0.5f);
        // Heights are relative to the best score: 200 against a top of 800 gives a quarter of
        // `tallest`. When top is 0 the division is skipped.
        const float h = top > 0 ? tallest * static_cast<float>(s.recent[k]) / top : 0.0f;
        PlaceBar(bar, x, base, slot * 0.72f, h);
        bar->color = Color::From(k == best && top > 0 ? ui::kGold : ui::kDialogButton);
    }
    if (plotBest_ != nullptr) {
        // When there are games but each scored 0, none counts as best: no bar turns gold and this
        // label stays hidden.
        const bool shown = n > 0 && top > 0;
        Show(plotBest_, shown);
        if (shown) {
            SetText(plotBest_, "best " + std::to_string(top));
            const float w = WidthOf(plotBest_->text, kLabelH);
            const float x =
                left + slot * (static_cast<float>(Stats::kRecentGames - n + best) + 0.5f);
            // The farthest the label's centre may go from the middle with its text still inside
            // the insets, so a best game at either end does not push it out. The clamp needs this
            // not to be negative, so the text must be narrower than the area between the insets.
            const float room = kPlotW * 0.5f - kInset - w * 0.5f;
            plotBest_->gameObject().localPosition = {std::clamp(x, -room, room),
                                                     base + tallest + kLabelBand * 0.5f, 0.0f};
        }
    }
    Show(plotEmpty_, n == 0);

    // The histogram: a column per block value from the lowest best block to
    // the highest, in the blocks' colours, the number of games above.
    int lo = 0, hi = -1, most = 0;
    // hi at -1 means that no value has counted yet. lo comes from the first that counts and hi
    // from the last, which relies on s.blocks running in ascending order. Games at 4, 5 and 8 give
    // lo 4, hi 8 and a span of 5, so 6 and 7 keep their empty places.
    for (const auto& [value, games] : s.blocks) {
        if (games <= 0 || value < 1 || static_cast<std::size_t>(value) >= columns_.size()) continue;
        if (hi < 0) lo = value;
        hi = value;
        most = std::max(most, games);
    }
    const int span = hi >= lo ? hi - lo + 1 : 0;
    const float histH = kHistY1 - kHistY0;
    // Both bands come off the height: in an area 4 high the tallest bar runs from -1.5 to 1.5,
    // with 0.5 left for values below and counts above.
    const float hBase = -histH * 0.5f + kValueBand;
    const float hTallest = histH - kValueBand - kLabelBand;
    const float colW = span > 0 ? (kPlotW - 2.0f * kInset) / static_cast<float>(span) : 0.0f;
    // Where columns are narrow, only every `step`-th value is named, from the lowest.
    const int step =
        colW > 0.0f ? std::max(1, static_cast<int>(std::ceil(kLeastLabelRoom / colW))) : 1;
    bool countsLeftOut = false;
    for (std::size_t v = 0; v < columns_.size(); ++v) {
        Column& c = columns_[v];
        const int value = static_cast<int>(v);
        const bool shown = span > 0 && value >= lo && value <= hi;
        Show(c.bar, shown);
        // The step is rounded up so that the names have room: at colW 0.3, 0.5 / 0.3 = 1.67
        // becomes 2, and from lo 3 the values 3, 5, 7 are named.
        Show(c.value, shown && (value - lo) % step == 0);
        if (!shown) {
            Show(c.count, false);
            continue;
        }
        // A value inside the span may have no games. Its column then keeps its place, with a
        // sliver for a bar and no count.
        const auto it = s.blocks.find(value);
        const int games = it != s.blocks.end() ? it->second : 0;
        const float x = left + colW * (static_cast<float>(value - lo) + 0.5f);
        const float h = most > 0 ? hTallest * static_cast<float>(games) / most : 0.0f;
        // Few values make wide columns: colW 2 would give a bar of 1.4, held to 0.8, while colW
        // 0.5 gives 0.35.
        PlaceBar(c.bar, x, hBase, std::min(kMostBarW, colW * 0.7f), h);
        if (v < board->blockColors.size()) c.bar->color = Color::From(board->blockColors[v]);
        c.value->gameObject().localPosition = {x, -histH * 0.5f + kValueBand * 0.5f, 0.0f};
        const std::string count = std::to_string(games);
        SetText(c.count, count);
        c.count->gameObject().localPosition = {x, hBase + h + kLabelBand * 0.5f, 0.0f};
        // A count wider than its column is left out: the bar still tells it,
        // against the tallest one's count in the corner.
        const bool fits = WidthOf(count, kLabelH) <= colW * 0.95f;
        Show(c.count, games > 0 && fits);
        // A single count left out is enough to bring up the corner text, which gives the scale for
        // reading the bare bars.
        countsLeftOut |= games > 0 && !fits;
    }
    Show(histEmpty_, span == 0);
    Show(histMost_, countsLeftOut);
    if (countsLeftOut) {
        SetText(histMost_, "tallest: " + std::to_string(most) + (most == 1 ? " game" : " games"));
        histMost_->gameObject().localPosition = {-kPlotW * 0.5f + kInset,
                                                 histH * 0.5f - kLabelBand * 0.5f, 0.0f};
    }
    Show(damage_, damageShown_);
}

// Builds the panel and its parts; a friend, so that it fills the screen's
// references.
struct StatsScreenBuilder {
    // Also records the new objects in `parts` and adds the controls "statsclose" and "stats". The
    // pause panel and game-over body must already be in `parts` to get their opening buttons; one
    // that is null is passed over.
    static StatsScreen& Build(Scene& s, Board& board, ScreenParts& parts,
                              std::vector<NamedControl>& controls) {
        const Art& art = GetArt();
        const Looks& looks = GetLooks();
        // The component sits on an object of its own, apart from panel and dim, so switching those
        // off does not switch off the screen that has to open them again.
        GameObject& root = s.CreateObject("Stats");
        auto& screen = root.AddComponent<StatsScreen>();
        screen.board = &board;

        // The dim over everything takes every tap beside the panel: it closes.
        GameObject& dim = Child(s, nullptr, "StatsDim", {0.0f, 0.0f, 0.0f});
        AddSprite(dim, art.white, At(0), Color::From(ui::kPauseDim));
        dim.localScale = {40.0f, 60.0f, 1.0f};
        auto& dimTap = dim.AddComponent<Button>();
        dimTap.size = {0.64f, 0.64f};
        dimTap.sorting = At(0);
        // The handler holds a reference to the screen, so the component has to live as long as
        // this button does. The same goes for the other buttons below.
        dimTap.onClick.push_back([&screen] { screen.Close(); });
        screen.dim = &dim;
        parts.statsDim = &dim;

        GameObject& panel = Child(s, nullptr, "StatsPanel", {0.0f, 0.0f, 0.0f});
        screen.panel = &panel;
        parts.stats = &panel;
        parts.statsScreen = &screen;
        AddImage(panel, looks.face, {StatsScreen::kW, StatsScreen::kH}, At(1), ui::kDialogFace);
        auto& swallow = panel.AddComponent<Button>();  // a tap on the panel itself does nothing
        swallow.size = {StatsScreen::kW, StatsScreen::kH};
        // One step above the dim's button, so that a tap on the panel does not reach the dim and
        // close the screen.
        swallow.sorting = At(1);

        const Color32 ink = ui::kDialogInk, muted = ui::kDialogMuted;
        Label(s, panel, "Title", {0.0f, 6.3f, 0.0f}, "Statistics", 0.8f, ink);

        // The figures, two a row.
        for (int k = 0; k < 8; ++k) {
            const float x = k % 2 == 0 ? -1.8f : 1.8f;
            const float y = 5.2f - 1.1f * static_cast<float>(k / 2);
            GameObject& cell =
                Local(s, panel, std::string("Figure") + std::to_string(k), {x, y, 0.0f});
            Label(s, cell, "Caption", {0.0f, 0.28f, 0.0f}, kCaptions[k], 0.34f, muted).maxWidth =
                3.4f;
            if (k == kBestBlockCell) {
                GameObject& blk = Local(s, cell, "Block", {0.0f, -0.22f, 0.0f});
                blk.localScale = {0.4f, 0.4f, 1.0f};
                screen.bestBlock_ = &AddSprite(blk, art.block, At(3));
                GameObject& num = Local(s, blk, "Value", {0.0f, 0.03f, 0.0f});
                screen.bestBlockValue_ =
                    &AddSprite(num, nullptr, At(4), Color::From(palette::kNumberInk));
                screen.noBlock_ = &Label(s, cell, "None", {0.0f, -0.2f, 0.0f}, "none", 0.5f, ink);
                // A null keeps figures_ in step with the captions; without it the figures after
                // this cell would land one cell too early.
                screen.figures_.push_back(nullptr);
                continue;
            }
            TextRenderer& value = Label(s, cell, "Value", {0.0f, -0.2f, 0.0f}, "0", 0.56f, ink);
            value.maxWidth = 3.3f;
            screen.figures_.push_back(&value);
        }

        // The plot of the latest games.
        Label(s, panel, "PlotCaption", {0.0f, StatsScreen::kPlotY1 + 0.38f, 0.0f},
              "final scores of the latest games", 0.34f, muted)
            .maxWidth = StatsScreen::kPlotW;
        GameObject& plot = Local(
            s, panel, "Plot", {0.0f, (StatsScreen::kPlotY0 + StatsScreen::kPlotY1) * 0.5f, 0.0f});
        AddImage(plot, looks.flat,
                 {StatsScreen::kPlotW, StatsScreen::kPlotY1 - StatsScreen::kPlotY0}, At(2), kArea);
        // Size and place here are provisional: Draw sets both for the bars it shows.
        for (std::size_t k = 0; k < Stats::kRecentGames; ++k) {
            GameObject& bar = Local(s, plot, "Bar" + std::to_string(k), {});
            screen.plotBars_.push_back(
                &AddImage(bar, looks.flat, {0.1f, 0.1f}, At(3), ui::kDialogButton));
        }
        screen.plotBest_ = &Label(s, plot, "Best", {}, "", kLabelH, ink);
        screen.plotEmpty_ = &Label(s, plot, "Empty", {}, "no games yet", 0.4f, muted);
        parts.statsPlot = &plot;

        // The histogram of the best blocks.
        Label(s, panel, "HistogramCaption", {0.0f, kHistY1Caption(), 0.0f},
              "games by the best block reached", 0.34f, muted)
            .maxWidth = StatsScreen::kPlotW;
        GameObject& hist =
            Local(s, panel, "Histogram",
                  {0.0f, (StatsScreen::kHistY0 + StatsScreen::kHistY1) * 0.5f, 0.0f});
        AddImage(hist, looks.flat,
                 {StatsScreen::kPlotW, StatsScreen::kHistY1 - StatsScreen::kHistY0}, At(2), kArea);
        // The index in columns_ is the block value itself, so column 0 exists too, though Draw
        // does not count values below 1 and keeps it hidden.
        for (int v = 0; v < kNumberSprites; ++v) {
            StatsScreen::Column c;
            // Bar, value and count hang directly on the histogram, so Draw can place the three in
            // the same coordinates.
            GameObject& col = Local(s, hist, "Column" + std::to_string(v), {});
            c.bar = &AddImage(col, looks.flat, {0.1f, 0.1f}, At(3), ui::kDialogButton);
            c.value =
                &Label(s, hist, "Value" + std::to_string(v), {}, std::to_string(v), kLabelH, ink);
            c.count = &Label(s, hist, "Count" + std::to_string(v), {}, "", kLabelH, ink);
            screen.columns_.push_back(c);
        }
        screen.histEmpty_ = &Label(s, hist, "Empty", {}, "no games yet", 0.4f, muted);
        screen.histMost_ = &Label(s, hist, "Most", {}, "", kLabelH, muted);
        // Draw places this text by its left edge in the upper left corner, so it grows to the
        // right with a longer count.
        screen.histMost_->align = TextAlign::Left;
        parts.statsHistogram = &hist;

        screen.damage_ = &Label(s, panel, "Damaged", {0.0f, -5.5f, 0.0f},
                                "a damaged statistics file was kept aside", 0.3f, muted);
        screen.damage_->maxWidth = StatsScreen::kW - 0.8f;

        // The close control.
        GameObject& close = Local(s, panel, "Close", {0.0f, -6.3f, 0.0f});
        AddImage(close, looks.close, {3.2f, 1.0f}, At(3), ui::kDialogButton);
        Label(s, close, "Caption", {}, "Close", 0.46f, palette::kIconInk);
        auto& closeTap = close.AddComponent<Button>();
        closeTap.size = {3.2f, 1.0f};
        closeTap.sorting = At(3);
        closeTap.onClick.push_back([&screen] { screen.Close(); });
        controls.push_back({"statsclose", {&close}});

        // "Statistics" on the pause panel, at the right end of its title
        // line, and on the game-over card on the left of Play again (the
        // poles stand on the right of a landscape screen).
        std::vector<GameObject*> opens;
        if (parts.panel != nullptr) {
            const Vec3 at{2.75f, ui::kPanelTitleY, 0.0f};
            GameObject& b = IconButton(
                s, parts.panel, "BtnStats", parts.panel->Position() + at, looks.chart,
                Color::From(ui::kDialogButton), {kPanel, 2}, [&screen] { screen.Open(); }, 1.2f);
            // Fixes the place relative to the pause panel, in the panel's own coordinates.
            b.localPosition = at;
            opens.push_back(&b);
        }
        if (parts.overBody != nullptr) {
            GameObject& b = IconButton(
                s, parts.overBody, "BtnStats", parts.overBody->Position(), looks.chart,
                Color::From(ui::kDialogButton), {kCard, 4}, [&screen] { screen.Open(); }, 1.2f);
            b.localPosition = {-2.45f, -3.25f, 0.0f};
            // Built deaf to taps, unlike the button on the pause panel: it has to be made
            // interactable before it can open the screen.
            if (auto* tap = b.GetComponent<Button>()) tap->interactable = false;
            opens.push_back(&b);
        }
        // Both opening buttons share one name; the list is empty when neither card exists.
        controls.push_back({"stats", opens});
        return screen;
    }

    // The same 0.38 above its area as the plot's caption.
    static constexpr float kHistY1Caption() { return StatsScreen::kHistY1 + 0.38f; }
};

namespace screen {

StatsScreen& BuildStatsScreen(Scene& s, Board& board, ScreenParts& parts,
                              std::vector<NamedControl>& controls) {
    return StatsScreenBuilder::Build(s, board, parts, controls);
}

}  // namespace screen
}  // namespace hx
