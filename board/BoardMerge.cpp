// What the main board's merges score and what they set going.
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "runtime/Scene.h"
#include "view/DmgTxt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace hx {
namespace {

constexpr float kPointsAbove = 0.78f;  // world units at the board's scale 1

// The power of two nearest to v (v >= 1). Values halfway between two powers
// (3, 6, 12, 24 ...) take the upper one.
long long NearestPowerOfTwo(int v) {
    long long lower = 1;
    while (lower * 2 <= v) lower *= 2;
    long long upper = lower * 2;
    return (v - lower) < (upper - v) ? lower : upper;
}

}  // namespace

long long Board::ScoreGain(int v) const {
    if (v <= 0) return 0;
    long long gain = NearestPowerOfTwo(v) * 10;
    if (GMode != GameMode::Default) gain += gain / 2;  // gain is a multiple of 10: exact
    return gain;
}

// The points show in every display mode, the whole gain (the mode's bonus
// included), where they were made: the texts of one merge add up at its
// core.
void Board::ScoreUp(int v, const BlockGrid* at) {
    if (v <= 0) return;
    const long long gain = ScoreGain(v);
    long long next = static_cast<long long>(score) + gain;
    SetScore(next > INT_MAX ? INT_MAX : static_cast<int>(next));
    if (ScoreAddSpawner == nullptr) return;
    std::string text(1, '+');
    text += std::to_string(gain);
    if (at == nullptr) {
        ScoreAddSpawner->SpawnDNSPrefab(text);
        return;
    }
    // Over the upper half of the cell, clear of the number in its middle.
    const Vec3 p = at->Position();
    const float up = kPointsAbove * std::fabs(at->gameObject().LossyScale().y);
    ScoreAddSpawner->SpawnAt(text, {p.x, p.y + up, p.z});
}

void Board::OnMergeRisen() {
    // The merge counts before the combo steps up for it.
    ++statsTurn_.merges;
    statsTurn_.longestChain = std::max(statsTurn_.longestChain, comboNum + 1);
    VibrateForMerge(comboNum + 1);  // the combo counts this merge once it has risen
    UpdateBestScore();
    if (ScoreAddSpawner != nullptr) ScoreAddSpawner->Seal();
}

void Board::OnMergeArrived(int samenum) {
    if (samenum >= blockDelAddEnegy) {
        ProgressShow(samenum - blockDelAddEnegy, true);
    } else {
        ProgressShow(samenum, false);
    }
}

void Board::SetScore(std::optional<int> v) {
    if (v) {
        score = *v;
        if (curScoreAni != nullptr) curScoreAni->SetTrigger("OnScoreChg");
    } else {
        score = 0;
    }
    if (curScore != nullptr) curScore->text = std::to_string(score);
    skills->UpdateBadge(score);
    RaiseBestScore();
}

}  // namespace hx
