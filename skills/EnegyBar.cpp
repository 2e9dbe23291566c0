#include "skills/EnegyBar.h"

#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cassert>

namespace hx {

void EnegyBar::Awake() {
    assert(board != nullptr && "EnegyBar: the builder sets the board");
    enegyNum = 0;
    if (ani == nullptr) ani = gameObject().GetComponent<Animator>();
    assert(static_cast<int>(segPos.size()) >= enegyMax + 1 &&
           "the energy bar needs a fill end for every level");
}

float EnegyBar::SegX(int level) const {
    if (segPos.empty()) return 0.0f;
    const int last = static_cast<int>(segPos.size()) - 1;
    // A level outside the list is drawn at the nearest end instead of reading past it.
    return segPos[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

float EnegyBar::FillEnd() const {
    return line != nullptr ? line->points[1].x : 0.0f;
}

void EnegyBar::SetFillEnd(float x) {
    if (line == nullptr) return;
    const Vec3 end{x, 0.0f, 0.0f};
    // Written only when it moves: an idle gauge leaves the frame as it was.
    const Vec3& now = line->points[1];
    if (now.x != end.x || now.y != 0.0f || now.z != 0.0f) line->points[1] = end;
}

void EnegyBar::UpdateEnegy() {
    SetFillEnd(SegX(enegyNum));
}

void EnegyBar::Clear() {
    enegyNum = 0;
    SetFillEnd(0.0f);
}

bool EnegyBar::FillRunning() const {
    return fillRoutine_ != 0 && scene().Routines().Running(fillRoutine_);
}

void EnegyBar::StopFill() {
    if (fillRoutine_ != 0) scene().Routines().Stop(fillRoutine_);
    fillRoutine_ = 0;
}

void EnegyBar::LineMove(float tx, float time, std::function<void()> callback) {
    fillRoutine_ = scene().Routines().Start(
        gameObject().Id(),
        [this, tx, time, callback = std::move(callback), elapsed = 0.0f](float dt) mutable {
            if (elapsed < time) {
                const float x = FillEnd();
                const float t = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
                // The start point is read again each frame, so the fractions compound. From 0 to 1
                // in 0.2 s with frames of 0.05 s, the fractions 0, 0.25, 0.5 and 0.75 give 0,
                // 0.25, 0.625 and about 0.906.
                SetFillEnd(x + t * (tx - x));
                elapsed += dt;
                return false;
            }
            // Cleared before the callback, which may start a new fill through AddEnegyLate;
            // clearing afterwards would lose that fill's id.
            fillRoutine_ = 0;
            if (callback) callback();
            return true;
        });
}

void EnegyBar::AddEnegy(int n) {
    const int added = std::clamp(n, 0, std::max(enegyMax, 0));
    enegyNum += added;
    int leftover = 0;
    if (enegyNum > enegyMax) {
        // The remainder, not the difference: 4 + 4 keeps nothing, 3 + 3 keeps 2.
        leftover = enegyMax > 0 ? enegyNum % enegyMax : 0;
        enegyNum = enegyMax;
    }
    if (ani != nullptr) ani->SetTrigger("OnAdd");
    board->PlayEnegyUpSnd();
    board->SaveGameData();
    StopFill();
    // The overflow is held only by this callback, so it is gone if the fill is stopped early.
    LineMove(SegX(enegyNum), 0.2f, [this, added, leftover] { OnFillEnd(added, leftover); });
}

void EnegyBar::OnFillEnd(int added, int leftover) {
    if (enegyNum == enegyMax && board->canClick) {
        board->DelBlockByColor();
        // A release that took the last blocks dealt a new game (input closed
        // for its deal), whose bar starts empty.
        if (leftover > 0 && board->canClick) AddEnegyLate(leftover);
    } else {
        // A full bar on a busy board waits for the end of the turn.
        UpdateEnegy();
    }
    board->EnegyAddNum(added);
}

void EnegyBar::AddEnegyLate(int n) {
    enegyNum = std::clamp(n, 0, std::max(enegyMax, 0));
    if (ani != nullptr) ani->SetTrigger("OnAdd");
    board->PlayEnegyUpSnd();
    board->SaveGameData();
    StopFill();
    // LineMove ends short of its goal, so the completion puts the fill end exactly on the level.
    LineMove(SegX(enegyNum), 0.2f, [this] { UpdateEnegy(); });
}

bool EnegyBar::EnegySkillRelease() {
    if (enegyNum < enegyMax) return false;
    // The fill that made the bar full releases it when it ends (with its
    // overflow); releasing here as well would drop that overflow.
    if (FillRunning()) return false;
    board->DelBlockByColor();
    return true;
}

}  // namespace hx
