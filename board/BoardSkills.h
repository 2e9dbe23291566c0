#pragma once

#include "runtime/DateTime.h"
#include "runtime/Math.h"

namespace hx {

// What the main board asks of the skills around it: the energy bar, the
// removal button, the electric poles, the level badge and the gems. The scene
// sets one as Board::skills before the scene wakes; it lives as long as the
// board, the board's last save included.
class BoardSkills {
  public:
    // The removal button's stock, as the save file keeps it.
    struct RemovalStock {
        int count = 0;    // uses in stock
        int size = 0;     // blocks the next use removes
        DateTime refill;  // when the next use comes back
    };

    virtual ~BoardSkills() = default;

    // ---- energy bar -----------------------------------------------------------
    // Adds `n` energy as the bar does: it fills, saves, and may release its
    // skill (which calls Board::DelBlockByColor).
    virtual void AddEnergy(int n) = 0;
    // Empties the bar and its fill.
    virtual void ClearEnergy() = 0;
    // Releases the bar's skill when the bar is full; whether it did.
    virtual bool ReleaseEnergy() = 0;
    virtual int Energy() const = 0;
    virtual int EnergyMax() const = 0;
    // Sets the level without redrawing the fill (ShowEnergy does).
    virtual void SetEnergy(int n) = 0;
    virtual void ShowEnergy() = 0;
    // Where the bar is in world space; its gains sound there.
    virtual Vec3 EnergyPosition() const = 0;

    // ---- removal button -------------------------------------------------------
    virtual RemovalStock Removal() const = 0;
    // The most uses the stock can hold: a new game's stock or the refill
    // limit, whichever is larger.
    virtual int RemovalMax() const = 0;
    // Sets the stock (a negative count means a new game's), the next size and
    // the refill moment, and starts the refill check.
    virtual void InitRemoval(int count, int size, const DateTime& refill) = 0;
    // Whether a use is in stock.
    virtual bool CanSpendRemoval() const = 0;
    // Spends a use: the wait starts again and the next size is drawn (one draw).
    virtual void SpendRemoval() = 0;

    // ---- electric poles -------------------------------------------------------
    // Shows the poles for `seconds` of charge (Board::curPolesSec) and starts
    // the tick unless they are all lit.
    virtual void ShowPoles(int seconds) = 0;
    // The charge, in seconds, at which every pole is lit and the tick stops;
    // Board::curPolesSec never goes beyond it.
    virtual int PolesFullSeconds() const = 0;

    // ---- level badge ----------------------------------------------------------
    // Rebuilds the badge for `score` (a new game, a restored one).
    virtual void InitBadge(int score) = 0;
    // Follows a change of the score.
    virtual void UpdateBadge(int score) = 0;

    // ---- gems -----------------------------------------------------------------
    virtual int Gems() const = 0;
    // Sets the count without showing it (ShowGems does).
    virtual void SetGems(int n) = 0;
    virtual void ShowGems() = 0;

    // Whether a dialog that takes every tap (the gem dialog) is shown: the
    // board then reads no taps.
    virtual bool ModalShown() const = 0;
};

}  // namespace hx
