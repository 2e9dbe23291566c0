#pragma once

#include "runtime/Object.h"

namespace hx {

// The energy gauge beside the board. For now it only holds its level, which
// the save file keeps; the energy runs and the bar's skill come later.
class EnegyBar : public Component {
public:
    int enegyMax = 4;
    int enegyNum = 0;

    // Energy run after a merge or a combo. Not built yet: does nothing.
    void ProgressShow(int /*num*/, bool /*isfull*/) {}
    // Releases the bar's skill when full. Not built yet: never fires.
    bool EnegySkillRelease() { return false; }
    // Redraws the fill. Not built yet: nothing is drawn.
    void UpdateEnegy() {}
    // Adds energy (developer key E, merges, combos). Not built yet: does nothing.
    void AddEnegy(int /*n*/) {}
    // Empties the bar (new game).
    void Clear() { enegyNum = 0; }
};

}  // namespace hx
