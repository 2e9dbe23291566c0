#pragma once

namespace hx {

class Board;
class SkillSet;

// The skills' side of the board: one SkillSet on the board's object, set as
// the board's skills. Each skill's builder then puts its component in it
// (SkillsOf), and the set checks when the scene wakes that none is missing.
SkillSet& WireSkills(Board& board);
// The set WireSkills gave `board`.
SkillSet& SkillsOf(Board& board);

}  // namespace hx
