/*
 * Puts one SkillSet component on the board's own object and points board.skills at it. SkillsOf
 * finds it again through the object, so WireSkills has to run first.
 */
#include "scene/SkillsWiring.h"

#include "board/Board.h"
#include "skills/SkillSet.h"

#include <cassert>

namespace hx {

SkillSet& WireSkills(Board& board) {
    assert(board.skills == nullptr && "the board's skills are wired once");
    auto& skills = board.gameObject().AddComponent<SkillSet>();
    board.skills = &skills;
    return skills;
}

SkillSet& SkillsOf(Board& board) {
    auto* skills = board.gameObject().GetComponent<SkillSet>();
    assert(skills != nullptr && board.skills == skills &&
           "wire the board's skills before building a skill");
    return *skills;
}

}  // namespace hx
