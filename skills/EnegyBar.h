#pragma once

#include "rules/SkillChoices.h"
#include "runtime/Object.h"

#include <functional>
#include <vector>

namespace hx {

class Animator;
class Board;
class LineRenderer;

// The energy gauge beside the board. It gains energy from large merges and
// combos; once full it releases its skill by itself (the board removes every
// block of the most frequent low value), and what overflowed comes back.
// The level survives restarts through the save file.
class EnegyBar : public Component {
  public:
    // x of the fill end for each level 0 .. enegyMax, in the line's space;
    // needs at least enegyMax + 1 entries.
    std::vector<float> segPos;
    int enegyMax = 4;
    int enegyNum = 0;
    // The drawn fill: point 0 stays, point 1 (the fill end) lies on the x axis.
    LineRenderer* line = nullptr;
    // Receives "OnAdd" on every gain; found on the bar's own object.
    Animator* ani = nullptr;
    Board* board = nullptr;

    void Awake() override;

    // Adds up to enegyMax energy (less than 0 counts as 0), saves, and fills
    // the gauge over 0.2 s. A bar filled up while the board accepts taps then
    // releases its skill and takes back the overflow (the level above the
    // capacity modulo the capacity); while the board is busy it waits full
    // for the end of the turn, and the overflow is lost.
    void AddEnegy(int n);
    // Sets the level to min(n, enegyMax) right after a release, saves, fills.
    void AddEnegyLate(int n);
    // Releases the skill when the bar is full; whether it did. A full bar whose
    // fill is still running is left to the fill's own completion.
    bool EnegySkillRelease();
    // Puts the fill end at the current level at once.
    void UpdateEnegy();
    // Empties the bar and the fill.
    void Clear();
    // Moves the fill end towards x = `tx`, one step a frame for `time`
    // seconds: each step closes the fraction elapsed / time of the distance
    // left (the first step none), then `callback` runs once. It does not
    // snap to `tx`. Replaces nothing: callers stop a running fill first.
    void LineMove(float tx, float time, std::function<void()> callback);
    // Stops the fill animation if one runs; its completion does not run.
    void StopFill();
    bool FillRunning() const;
    // The x of the fill end now.
    float FillEnd() const;

  private:
    float SegX(int level) const;
    void SetFillEnd(float x);
    void OnFillEnd(int added, int leftover);

    int fillRoutine_ = 0;
};

}  // namespace hx
