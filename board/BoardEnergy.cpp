// The energy run that announces a merge's or a combo's energy, and the energy
// bar's skill.
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "board/BoardSkills.h"
#include "rules/Random.h"
#include "rules/SkillChoices.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace hx {
namespace {

// Moves two sparks along mirrored paths, credits energy when the right one arrives, and runs the
// skill that empties the bar to remove one low value. ProgressShow settles a run still under way,
// stores the new payload and starts both tweens; OnProgressMoveEnd then feeds the bar and
// schedules the particle stop. CancelProgressRun drops a run without paying it. The payload and
// its running flag are shared state, cleared before a payout so that each run is credited once.
constexpr float kRunSpeed = 30.0f;  // world units per second

ParticleSystem* Sparks(GameObject* o) {
    return o != nullptr ? o->GetComponent<ParticleSystem>() : nullptr;
}

}  // namespace

void Board::ProgressShow(int num, bool isfull) {
    // The layout places the board after set-up, so the paths are read from
    // their markers where they are now.
    RefreshProgressPaths();
    GameObject* left = objProgressLeftSpawner;
    GameObject* right = objProgressRightSpawner;
    if (left != nullptr && !ProgressLeft.empty()) left->SetPosition(ProgressLeft.front());
    if (right != nullptr && !ProgressRight.empty()) right->SetPosition(ProgressRight.front());

    std::size_t points = ProgressLeft.size();
    int payload = 0;
    if (isfull) {
        // A full run with num = -5 pays 5; num = 4 pays 4 + 1 = 5.
        payload = num < 0 ? -num : num + 1;
    } else {
        if (num <= 0) return;
        const std::size_t last = ProgressLeft.empty() ? 0 : ProgressLeft.size() - 1;
        // Capped at the path's length: with 6 markers, num = 2 runs over 3 points and num = 9 over
        // min(9, 5) + 1 = 6.
        points = std::min(static_cast<std::size_t>(num), last) + 1;
    }
    // A run still on its way when the next one starts is cut short by it
    // (the sparks cannot be in two places): it pays out now.
    if (progressRunning_) {
        // The amount is copied and the fields cleared before the tweens stop, so the old run
        // cannot be credited a second time.
        const int owed = progressPayload_;
        progressRunning_ = false;
        progressPayload_ = 0;
        if (left != nullptr) scene().Tweens().StopAll(left->Id());
        if (right != nullptr) scene().Tweens().StopAll(right->Id());
        if (owed > 0) OnProgressMoveEnd(owed);
    }
    if (left == nullptr || right == nullptr || ProgressLeft.empty()) {
        // Nothing to show the run with: it arrives at once.
        OnProgressMoveEnd(payload);
        return;
    }
    auto run = [&](GameObject& spark, const std::vector<Vec3>& path, std::function<void()> done) {
        TweenDesc d;
        d.kind = TweenKind::MovePath;
        // The points are copied, so a later refresh of the paths does not alter a run already
        // started.
        d.path.assign(path.begin(),
                      path.begin() + static_cast<std::ptrdiff_t>(std::min(points, path.size())));
        d.speed = kRunSpeed;
        d.ease = Ease::Linear;
        d.callbackTarget = gameObject().Id();
        d.onComplete = std::move(done);
        scene().Tweens().Start(spark, std::move(d));
    };
    // The left spark gets no callback: the right one alone reports arrival, otherwise the energy
    // would be paid twice.
    run(*left, ProgressLeft, nullptr);
    progressRunning_ = true;
    progressPayload_ = payload;
    run(*right, ProgressRight, [this] {
        // Read from the field on arrival instead of captured, so a cancelled run finds 0 here.
        const int n = progressPayload_;
        progressRunning_ = false;
        progressPayload_ = 0;
        OnProgressMoveEnd(n);
    });
    StartPlayProgressParticles();
    PlaySnd(progressGo, gameObject().Position(), 0.0f, sndVolume, 4.0f);
}

void Board::RefreshProgressPaths() {
    // Without markers the paths keep the points they already have.
    if (objLeftProgress.empty()) return;
    ProgressLeft.clear();
    ProgressRight.clear();
    for (const GameObject* t : objLeftProgress) {
        if (t == nullptr) continue;
        const Vec3 p = t->Position();
        ProgressLeft.push_back(p);
        // Mirrored about x = 0: a marker at x = -2 gives a right-hand point at x = 2.
        ProgressRight.push_back({-p.x, p.y, p.z});
    }
}

void Board::OnProgressMoveEnd(int n) {
    // A partial run arrives with 0 and stops its sparks at once, with no extra second.
    if (n <= 0) {
        StopPlayProgressParticles();
        return;
    }
    skills->AddEnergy(n);
    // The name is the key StartPlayProgressParticles cancels by, so both strings must match.
    scene().Timers().Invoke(gameObject().Id(), "StopPlayProgressParticles", 1.0,
                            [this] { StopPlayProgressParticles(); });
}

void Board::StartPlayProgressParticles() {
    // A stop still pending from the previous arrival would cut this run's
    // sparks off half-way.
    scene().Timers().Cancel(gameObject().Id(), "StopPlayProgressParticles");
    for (GameObject* o : {objProgressLeftSpawner, objProgressRightSpawner}) {
        if (ParticleSystem* ps = Sparks(o)) {
            // Stopping clears loop, so each new run has to set it again.
            ps->loop = true;
            ps->Play();
        }
    }
}

void Board::StopPlayProgressParticles() {
    for (GameObject* o : {objProgressLeftSpawner, objProgressRightSpawner}) {
        if (ParticleSystem* ps = Sparks(o)) ps->loop = false;
    }
}

void Board::DelBlockByColor() {
    if (!canClick) return;
    std::vector<int> values;
    values.reserve(blockGrids.size());
    for (const BlockGrid* g : blockGrids) {
        // Empty cells count as 0, outside the values 1 to 4 that the skill may choose.
        values.push_back(g->block != nullptr ? g->block->blockValue : 0);
    }
    const int chosen = PickLowValue(values, scene().Rand());
    bool removed = false;
    for (BlockGrid* g : blockGrids) {
        if (g->block != nullptr && g->block->blockValue == chosen) {
            DelBlock(g);
            removed = true;
        }
    }
    PlayBlockGoSnd(gameObject().Position());
    skills->ClearEnergy();
    SaveGameData();
    // Comes last because it may start a new game, after the bar is emptied and the save requested.
    if (removed) NewGameIfEmptied();
}

void Board::PlayEnegyUpSnd() {
    PlaySnd(enegyUp, skills->EnergyPosition(), 0.0f, sndVolume);
}

void Board::EnegyAddNum(int n) {
    Log::Info("EnegyAddNum" + std::to_string(n));
}

void Board::CancelProgressRun() {
    progressRunning_ = false;
    progressPayload_ = 0;
    for (GameObject* o : {objProgressLeftSpawner, objProgressRightSpawner}) {
        if (o != nullptr) scene().Tweens().StopAll(o->Id());
    }
    StopPlayProgressParticles();
}

}  // namespace hx
