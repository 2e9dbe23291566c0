#pragma once

#include "rules/Stats.h"
#include "runtime/Object.h"

#include <string>
#include <vector>

namespace hx {

class Board;
class Image;
class Scene;
class SpriteRenderer;
class TextRenderer;
struct NamedControl;
struct ScreenParts;

// The statistics screen: a panel over everything, opened from the pause
// panel and from the game-over card, with the player's figures, a plot of the
// latest games' final scores (the best of them marked in gold) and a
// histogram of the best block each game reached, in the blocks' colours. Its
// close control, Esc or a phone's Back close it. It draws the figures again
// only when they changed, so an open screen at rest stays the same.
class StatsScreen : public Component {
  public:
    // The panel at its full size, world units; the layout draws it smaller
    // where the view has less room.
    static constexpr float kW = 7.4f;
    static constexpr float kH = 14.0f;
    // The plot's and the histogram's areas on the panel, from its middle.
    static constexpr float kPlotW = 6.4f;
    static constexpr float kPlotY0 = -1.95f, kPlotY1 = 0.6f;
    static constexpr float kHistY0 = -5.05f, kHistY1 = -2.85f;

    Board* board = nullptr;
    GameObject* panel = nullptr;  // the panel, hidden while closed
    GameObject* dim = nullptr;    // the dim behind it, which takes every other tap

    void Awake() override;
    void Update(float dt) override;

    void Open();
    void Close();
    bool IsOpen() const;

    // What the panel shows now, for the tests.
    const Stats& Shown() const { return drawn_; }

  private:
    friend struct StatsScreenBuilder;
    void Draw();

    Stats drawn_;
    bool drawnOnce_ = false;
    bool damageShown_ = false;
    // The figures' values, in the order of the grid.
    std::vector<TextRenderer*> figures_;
    SpriteRenderer* bestBlock_ = nullptr;
    SpriteRenderer* bestBlockValue_ = nullptr;
    TextRenderer* noBlock_ = nullptr;
    std::vector<Image*> plotBars_;  // one per kept game
    TextRenderer* plotBest_ = nullptr;
    TextRenderer* plotEmpty_ = nullptr;
    struct Column {
        Image* bar = nullptr;
        TextRenderer* value = nullptr;
        TextRenderer* count = nullptr;
    };
    std::vector<Column> columns_;  // one per block value that can be shown
    TextRenderer* histEmpty_ = nullptr;
    TextRenderer* histMost_ =
        nullptr;  // the tallest column's count, when the columns' are left out
    TextRenderer* damage_ = nullptr;
};

namespace screen {

// The statistics screen, and its "Statistics" buttons on the pause panel and
// on the game-over card (both built before).
StatsScreen& BuildStatsScreen(Scene& s, Board& board, ScreenParts& parts,
                              std::vector<NamedControl>& controls);

}  // namespace screen
}  // namespace hx
