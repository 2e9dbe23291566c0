#pragma once

#include "rules/SkillChoices.h"
#include "runtime/DateTime.h"
#include "runtime/Object.h"

#include <string>

namespace hx {

class Board;
class Image;
class TextRenderer;

// ---- the refill's look, without a scene ------------------------------------------

// The refill countdown for a wait of `seconds` (negative reads as 0):
// whole seconds, truncated, as "HH:MM:SS" with the hours taken within a day.
std::string RefillCountdown(double seconds);

// The refill mask's fill for a refill `secondsLeft` away in a period of
// `period` seconds: 0 when just spent, 1 when due, kept within 0..1.
float RefillFill(double secondsLeft, double period);

// ---- the button ------------------------------------------------------------------

// The random-removal button: a small stock of uses, each removing a few
// random low blocks. In timer mode a spent use comes back `delSecMax` seconds
// later on the device's local clock, so waiting also happens while the game
// is closed; the other mode refills only through AddDelCount.
class BtnRandDel : public Component {
  public:
    enum class WorkMode { byTimer = 0, byADs = 1 };

    WorkMode eWorkMode = WorkMode::byTimer;
    TextRenderer* curCount = nullptr;  // the stock
    TextRenderer* btnText = nullptr;   // "Remove " and the count, or the time left
    Image* comMask = nullptr;          // refill progress, 0 just spent .. 1 due
    int delCounts = 0;
    float delSecMax = 300.0f;  // refill period, seconds
    int delCountMax = 1;       // refills stop at this stock
    int CountAtFirst = 2;      // stock of a new game
    int nRandRemoveCount = 3;  // blocks the next use removes
    DateTime dtAdsTime;        // timer mode: when the next use comes back
    Board* board = nullptr;

    void Awake() override;

    // Sets the stock (a negative count means CountAtFirst), the removal size
    // and the refill moment, then starts the refill check (see UpdateBtn). A
    // refill moment more than one period ahead of the clock (a damaged save or
    // a clock set back) is brought forward to one period from now.
    void Init(int count, int randremovecnt, const DateTime& adstime);
    // Timer mode: runs UpdateAdInfo once a second from now on, unless it
    // already runs. The other mode hides the button's text instead.
    void UpdateBtn();
    // The refill check: a use comes back when its moment has come (and the
    // game is saved); otherwise the mask fills and, with no use in stock, the
    // text counts down. A check less than a second before the moment moves
    // the next one onto it, so the use shows as soon as it is due. Once the
    // stock is at its limit the checks stop.
    void UpdateAdInfo();
    // One more use, up to delCountMax; no redraw, no save.
    void AddDelCount();
    // Spends a use: the full wait starts again and the next size is drawn from
    // 3 to 5. Redraws and saves nothing (its caller saves).
    void SubDelCount();
    bool CanSub() const { return delCounts > 0; }
    // The most uses the stock can hold: CountAtFirst (a new game's) or
    // delCountMax (the refills' limit), whichever is larger; never below 0.
    int StockMax() const;
    // The button's press: with a use in stock, the board's removal.
    void OnBtnPress();
    // Whether the refill check is scheduled.
    bool Checking() const;

  private:
    void SetText(TextRenderer* t, const std::string& text);
    void SetFill(float fill);
};

}  // namespace hx
