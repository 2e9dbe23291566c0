/*
 * Chooses what the skills act on from the board's values alone; nothing here changes the board.
 * FindRemovalPool splits the blocks into removable ones and the rest, and PlanRemoval turns that
 * split, with the gates it is given, into one action for its caller to carry out. PickLowValue is
 * the one function that draws a random number, so the others give the same answer for the same
 * board.
 */
#include "rules/SkillChoices.h"

#include "rules/Random.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace hx {

std::vector<int> StrikeTargets(const std::vector<int>& values) {
    std::vector<int> result;
    std::vector<int> top;  // the cells of the highest value of 5 or more so far
    int topValue = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        const int cell = static_cast<int>(k);
        if (v <= 0) continue;
        if (v <= 4) {
            result.push_back(cell);
        } else if (top.empty()) {
            top = {cell};
            topValue = v;
        } else if (v > topValue) {
            // The old top group is no longer the highest, so it becomes strikeable. For {5, 3, 7,
            // 5, 7} cell 1 joins first, then cell 0 when the 7 arrives, then cell 3: the result is
            // {1, 0, 3}.
            result.insert(result.end(), top.begin(), top.end());
            top = {cell};
            topValue = v;
        } else if (v == topValue) {
            top.push_back(cell);
        } else {
            result.push_back(cell);
        }
    }
    return result;
}

std::vector<int> MostFrequentLowValues(const std::vector<int>& cellValues) {
    std::array<int, 4> count{};
    for (int v : cellValues) {
        if (v >= 1 && v <= 4) ++count[static_cast<std::size_t>(v - 1)];
    }
    // With no value from 1 to 4 on the board this is 0 and every count equals it, so the result is
    // never empty. PickLowValue relies on that for its draw.
    const int most = *std::max_element(count.begin(), count.end());
    std::vector<int> out;
    for (int v = 1; v <= 4; ++v) {
        if (count[static_cast<std::size_t>(v - 1)] == most) out.push_back(v);
    }
    return out;
}

int PickLowValue(const std::vector<int>& cellValues, Random& rnd) {
    const std::vector<int> candidates = MostFrequentLowValues(cellValues);
    return candidates[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(candidates.size())))];
}

RemovalPool FindRemovalPool(const std::vector<int>& cellValues) {
    RemovalPool pool;
    for (std::size_t k = 0; k < cellValues.size(); ++k) {
        const int v = cellValues[k];
        if (v == 0) continue;
        if (v >= kRemovableMin && v <= kRemovableMax) {
            pool.cells.push_back(static_cast<int>(k));
        } else {
            ++pool.others;
        }
    }
    return pool;
}

RemovalPlan PlanRemoval(RemovalKind kind, const RemovalPool& pool, int count, bool canClick,
                        bool canSub) {
    using A = RemovalPlan::Action;
    const int size = static_cast<int>(pool.cells.size());
    const bool onlyLow = pool.others == 0;
    // A board without a block has nothing left to play: every way in starts
    // a new game there rather than refuse and leave the player stuck.
    const bool bare = size == 0 && onlyLow;
    switch (kind) {
        case RemovalKind::Button:
            if (!canClick) return {A::Nothing, 0};
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Refuse, 0};
            // One use can take five blocks, enough to clear such a board, so a new game starts
            // instead. This comes before the count check, so a size below 1 does not refuse here.
            if (size <= 5 && onlyLow) return {A::NewGame, 0};
            if (count < 1) return {A::Refuse, 0};
            return {A::Remove, count};
        case RemovalKind::Gems:
            if (!canClick || !canSub) return {A::Nothing, 0};
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Nothing, 0};
            if (size <= 5 && onlyLow) return {A::NewGame, 0};
            return {A::Remove, 0};
        case RemovalKind::Direct:
            if (bare) return {A::NewGame, 0};
            if (size == 0) return {A::Nothing, 0};
            if (onlyLow && size < count) return {A::NewGame, 0};
            // Reached with count no larger than size: the plan is three blocks whatever count
            // says, so 5 asked of 5 leaves two standing.
            if (onlyLow && (size == 4 || size == 5)) return {A::Remove, 3};
            if (count < 1) return {A::Nothing, 0};
            return {A::Remove, count};
    }
    return {A::Nothing, 0};
}

}  // namespace hx
