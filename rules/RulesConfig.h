#pragma once

#include <vector>

namespace hx {

// The guided first game's script: its starting blocks, the cells the player
// must tap, in order, and the cells its removal button clears.
struct GuidedScript {
    std::vector<int> startCells;   // cell of each starting block
    std::vector<int> startValues;  // its value, parallel to startCells
    std::vector<int> taps;         // the cell of every tap the player must make
    std::vector<int> removalCells = {2, 3, 38};
};

// The rules one board is played by. The main board and the guided first game
// share every rule; where they differ, the difference is a value here (the
// fields under "where the boards differ"), so the rules exist once.
struct RulesConfig {
    // ---- the board ---------------------------------------------------------------
    int cols = 5;
    int rows = 8;

    // ---- blocks and the preview row ------------------------------------------------
    int startBlocks = 14;  // dealt at a new game; more than the cells deal one fewer than the cells
    int numberMax = 5;     // new values lie in 1 .. numberMax - 1, rows hold 4 .. numberMax (or 3)
    std::vector<int> rowSizes = {3, 4, 5};  // preview rows the screen can lay out
    int lastValue = 30;                     // a merge never raises a value past this one

    // ---- where the boards differ ---------------------------------------------------
    // Which taps count: every tap, or only the script's next cell (each
    // accepted tap advances the script, whatever it turns out to do).
    bool scriptedTaps = false;
    // A block tapped beside the selected one of another value: swapped with it
    // once the score reaches exchangeScore, or just selected.
    bool exchange = true;
    int exchangeScore = 200000;
    // Removed blocks score: merged ones and those the skills take.
    bool scoring = true;
    // The end of a merge sends its energy run and updates the best records;
    // the end of a turn pays a combo's energy and releases a full bar.
    bool energyAndRecords = true;
    // A turn that ends on a full board: the game is over, or the guided
    // game's end (nothing is left to do on it).
    enum class WhenFull { GameOver, GuidedEnd };
    WhenFull whenFull = WhenFull::GameOver;
    // The removal: random low blocks from the button's stock, or the
    // script's fixed cells once its taps are done.
    enum class Removal { RandomLowBlocks, ScriptCells };
    Removal removal = Removal::RandomLowBlocks;
    GuidedScript script;  // the guided game's (scriptedTaps, ScriptCells)

    // ---- the energy bar -------------------------------------------------------------
    int energyMax = 4;
    int energyThreshold = 7;  // absorbed blocks from which a merge yields energy

    // ---- the strike -----------------------------------------------------------------
    int polesFullSeconds = 800;  // seconds of charge for all four poles; a multiple of 4

    // ---- the removal button ------------------------------------------------------------
    int removalFirstStock = 2;     // the stock of a new game
    int removalLimit = 1;          // refills stop at this stock
    double removalPeriod = 300.0;  // seconds from a spent use to its refill
    bool removalByTimer = true;    // false: refills only from outside the rules

    // ---- the level badge and the screen's choices ----------------------------------------
    int levelScore = 10000;  // points per level
    int skyCount = 4;        // sky colours to choose from

    int Cells() const { return cols > 0 && rows > 0 ? cols * rows : 0; }
    // Seconds of charge per lit pole.
    int PoleSeconds() const { return polesFullSeconds >= 4 ? polesFullSeconds / 4 : 1; }
    // The most uses the removal stock can hold (its saved value is kept within it).
    int RemovalMax() const;
    // The most blocks the preview row ever holds.
    int MostWaiting() const { return numberMax > 3 ? numberMax : 3; }

    // The main board of `cols` x `rows` cells.
    static RulesConfig MainBoard(int cols, int rows);
    // The guided first game on its board of `cols` x `rows` cells.
    static RulesConfig GuidedGame(const GuidedScript& script, int cols = 5, int rows = 8);
};

}  // namespace hx
