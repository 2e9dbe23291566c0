/*
 * Owns the objects, wakes and steps their components, and frees them in stages. Waking an object
 * enlists its components, and those that are stepped move from unstarted_ to updaters_ once Step
 * has started them. Destroy only marks and queues; FlushDestroyed then runs OnDestroy and passes
 * the objects to freed_, and Sweep takes their components off the lists before deleting them. Step
 * and StepAtRest set inStep_, which makes Destroy leave the flushing to the end of the frame.
 */
#include "runtime/Scene.h"

#include "runtime/Camera.h"
#include "runtime/Render.h"

#include <algorithm>
#include <cassert>

namespace hx {

Scene::Scene() = default;

Scene::~Scene() {
    // With this set, a Destroy called from an OnDestroy only queues its object, and the loop in
    // FlushDestroyed picks it up in its next round.
    tearingDown_ = true;
    // Every component's OnDestroy runs while all objects still exist (the
    // board saves the game from its own), then everything is freed.
    std::vector<GameObject*> all;
    for (auto* o : order_) {
        if (o != nullptr && !o->destroyed_) MarkDestroyed(*o, all);
    }
    pendingDestroy_.insert(pendingDestroy_.end(), all.begin(), all.end());
    FlushDestroyed();
    Sweep(true);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.obj.reset(new GameObject(*this, ObjectId{index, slot.gen}, std::move(name)));
    GameObject& obj = *slot.obj;
    // Remembers the place in order_, so that Free can blank it without a search.
    obj.orderIndex_ = order_.size();
    order_.push_back(&obj);
    if (parent != nullptr) obj.SetParent(parent, false);
    return obj;
}

void Scene::Awaken(GameObject& obj) {
    if (!obj.awoken_) {
        obj.awoken_ = true;
        // Index loop: Awake may add components to its own object.
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            Component* c = obj.components_[i].get();
            if (c->awoken_) continue;
            c->awoken_ = true;
            Enlist(c);
            c->Awake();
            if (obj.destroyed_) return;
        }
    }
    // A copy, since an Awake may attach or detach children of this object during the loop.
    auto children = obj.children_;
    for (auto* ch : children) {
        if (!ch->destroyed_) Awaken(*ch);
    }
}

// Does for one component what a turn of Awaken's loop does. The flag is set before Awake, so that
// loop skips a component already woken here.
void Scene::AwakeComponentLate(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    Enlist(c);
    c->Awake();
}

void Scene::Enlist(Component* c) {
    // Numbers the components by waking order, which Step later uses to merge new updaters into
    // place.
    c->woke_ = woken_++;
    if (c->stepped_) {
        unstarted_.push_back(c);
    } else {
        // A component that is not stepped counts as started at once: it gets neither Start nor
        // Update from Step and does not hold up Resting.
        c->started_ = true;
    }
    // Only buttons enter this list, which is what allows the static_cast in ButtonAt.
    if (dynamic_cast<Button*>(c) != nullptr) buttons_.push_back(c);
}

GameObject& Scene::Instantiate(const Template& t, GameObject* parent, const Vec3& pos) {
    GameObject& obj = CreateObject(t.name);
    if (t.build) t.build(obj);
    // Put back after attaching and placing, so the copy keeps the template's local scale whatever
    // those two do to it. Awaken comes last, so each Awake finds the parent and position already
    // set.
    Vec3 scale = obj.localScale;
    if (parent != nullptr) obj.SetParent(parent, false);
    obj.SetPosition(pos);
    obj.localScale = scale;
    Awaken(obj);
    return obj;
}

void Scene::Inspect(const Template& t, const std::function<void(GameObject&)>& inspect) {
    GameObject& obj = CreateObject(t.name);
    if (t.build) t.build(obj);
    inspect(obj);
    // Never woken: remove it without OnDestroy.
    std::vector<GameObject*> all;
    // Marking is still needed: it gathers the children and cancels timers, routines and tweens
    // that the build may have started for these objects.
    MarkDestroyed(obj, all);
    for (auto* o : all) Free(*o);
    Sweep(false);
}

// Awaken goes down into children, so a root A, a root B and then a child of A, created in that
// order, wake as A, child, B; the awoken_ test skips the child when its own turn comes.
void Scene::AwakeAll() {
    auto snapshot = order_;
    for (auto* o : snapshot) {
        if (o != nullptr && !o->destroyed_ && !o->awoken_) Awaken(*o);
    }
}

// Marks the whole subtree, parents before children, and appends it to `out`. Get refuses the
// marked objects from here on, although their memory stays until a later sweep. A subtree marked
// earlier is skipped, so no object is queued twice.
void Scene::MarkDestroyed(GameObject& obj, std::vector<GameObject*>& out) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    out.push_back(&obj);
    timers_.CancelAll(obj.Id());
    routines_.StopAll(obj.Id());
    tweens_.StopAll(obj.Id());
    for (auto* ch : obj.children_) MarkDestroyed(*ch, out);
}

void Scene::Destroy(GameObject* obj) {
    if (obj == nullptr || obj->destroyed_) return;
    std::vector<GameObject*> all;
    MarkDestroyed(*obj, all);
    pendingDestroy_.insert(pendingDestroy_.end(), all.begin(), all.end());
    // During a step a flush could sweep unstarted_ or updaters_ while Step walks them by index, so
    // the end of the step does it.
    if (!inStep_ && !tearingDown_) FlushDestroyed();
}

void Scene::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        // Swapped out, so that what an OnDestroy destroys goes to an empty list and does not
        // change the batch being walked.
        batch.swap(pendingDestroy_);
        // First every OnDestroy, while the whole batch still exists...
        for (auto* o : batch) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_) c->OnDestroy();
            }
        }
        // ...then free, children before parents are irrelevant: detach all first.
        for (auto* o : batch) {
            // Only a living parent needs this erase; a destroyed one in the batch clears its whole
            // child list below.
            if (o->parent_ != nullptr && !o->parent_->destroyed_)
                std::erase(o->parent_->children_, o);
            o->parent_ = nullptr;
            o->children_.clear();
        }
        for (auto* o : batch) Free(*o);
    }
    Sweep(false);
}

void Scene::Free(GameObject& obj) {
    for (auto& c : obj.components_) {
        if (c.get() == static_cast<Component*>(mainCamera_)) mainCamera_ = nullptr;
        // The mark by which Sweep recognizes the component in the lists.
        c->freed_ = true;
    }
    // After FlushDestroyed these links are already cut; Inspect frees without that step and relies
    // on the detaching here.
    if (obj.parent_ != nullptr) std::erase(obj.parent_->children_, &obj);
    for (auto* ch : obj.children_) ch->parent_ = nullptr;
    order_[obj.orderIndex_] = nullptr;
    // Closing the holes costs a walk of the list: only once they are as many
    // as the objects, so that freeing stays in proportion to what is freed.
    if (++orderHoles_ * 2 > order_.size()) {
        std::erase(order_, nullptr);
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->orderIndex_ = i;
        orderHoles_ = 0;
    }
    std::uint32_t index = obj.Id().index;
    Slot& slot = slots_[index];
    // Makes old ids of this slot stale: after the object with index 3 and gen 0 is freed, the next
    // one there has gen 1, and Get answers null for the old id.
    slot.gen++;
    freeSlots_.push_back(index);
    freed_.push_back(std::move(slot.obj));
}

void Scene::Sweep(bool always) {
    if (freed_.empty()) return;
    // The same proportion as for the holes: a sweep walks the lists.
    const std::size_t listed = unstarted_.size() + updaters_.size() + buttons_.size();
    // With 100 listed components, 24 freed objects still wait (96 < 100) and the 25th brings the
    // sweep.
    if (!always && freed_.size() * 4 < listed) return;
    // Reads the component itself, so the lists must be cleaned before freed_.clear() deletes the
    // objects.
    auto gone = [](const Component* c) { return c->freed_; };
    std::erase_if(unstarted_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(buttons_, gone);
    freed_.clear();
}

GameObject* Scene::Get(ObjectId id) const {
    if (!id.Valid() || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    if (slot.gen != id.gen || !slot.obj || slot.obj->destroyed_) return nullptr;
    return slot.obj.get();
}

void Scene::VisitObjects(const std::function<void(const GameObject&)>& fn) const {
    for (const auto* o : order_) {
        if (o != nullptr && !o->destroyed_) fn(*o);
    }
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // Objects that `fn` creates are not in the copy and so are not visited.
    auto snapshot = order_;
    for (auto* o : snapshot) {
        if (o != nullptr && !o->destroyed_) fn(*o);
    }
}

Button* Scene::ButtonAt(Vec2 p) const {
    if (mainCamera_ == nullptr) return nullptr;
    // A control outside the screen is out of the player's reach; a press
    // there (a script's tap on a board larger than the screen) belongs to
    // what is under it in the world, never to a control parked off screen.
    if (p.x < 0.0f || p.y < 0.0f || p.x > screen_.x || p.y > screen_.y) return nullptr;
    Vec3 w = mainCamera_->ScreenToWorld(p);
    Button* best = nullptr;
    for (auto* c : buttons_) {
        auto* b = static_cast<Button*>(c);
        // A button that does not answer is passed over, so the press reaches one beneath it.
        if (!b->enabled || !b->interactable) continue;
        if (b->gameObject().destroyed_ || !b->gameObject().ActiveInHierarchy()) continue;
        if (!b->Contains({w.x, w.y})) continue;
        // The layer decides before the order: layer 2, order 0 beats layer 1, order 9. On a full
        // tie the button that woke later wins, because of the >=.
        if (best == nullptr || b->sorting.layer > best->sorting.layer ||
            (b->sorting.layer == best->sorting.layer && b->sorting.order >= best->sorting.order)) {
            best = b;
        }
    }
    return best;
}

void Scene::DispatchButtons() {
    if (!buttonsActive_ || !input_.pointerUp) return;
    if (Button* best = ButtonAt(input_.pointer)) {
        // Set before Click, so the handler and the Updates after it already see the pointer as
        // taken.
        input_.pointerTaken = true;
        best->Click();
    }
}

void Scene::ApplyQueuedPointer() {
    pointerFromGame_ = false;
    if (pointerQueue_.empty() && !gameHolds_) return;
    // The pointer the front end filled in is the player's own: it wins.
    if (input_.pointerDown || input_.pointerUp || (input_.pointerHeld && !gameHolds_)) {
        pointerQueue_.clear();
        gameHolds_ = false;
        return;
    }
    pointerFromGame_ = true;
    // Nothing new is queued but the game still holds: repeat the hold at its last place.
    if (pointerQueue_.empty()) {
        input_.pointer = holdAt_;
        input_.pointerHeld = true;
        return;
    }
    const QueuedPointer q = pointerQueue_.front();
    pointerQueue_.erase(pointerQueue_.begin());
    input_.pointer = q.at;
    holdAt_ = q.at;
    switch (q.phase) {
        case PointerPhase::Press:
            input_.pointerDown = true;
            input_.pointerHeld = true;
            gameHolds_ = true;
            break;
        case PointerPhase::Move:
            // A move without a press before it only places the pointer.
            input_.pointerHeld = gameHolds_;
            break;
        case PointerPhase::Release:
            input_.pointerHeld = false;
            input_.pointerUp = true;
            gameHolds_ = false;
            break;
    }
}

void Scene::Step(float dt) {
    assert(!inStep_ && "Scene::Step is not re-entrant");
    inStep_ = true;
    keepAwake_ = false;
    time_ += dt;
    ++frame_;
    auto alive = [this](ObjectId id) { return Alive(id); };

    // Must come before the buttons: a queued tap is pressed in one step, and its release in the
    // next step clicks within that same step.
    ApplyQueuedPointer();
    DispatchButtons();

    // Components created during this step wait for the next one. Index
    // loops: a Start or an Update may wake new components.
    const std::size_t unstarted = unstarted_.size();
    for (std::size_t i = 0; i < unstarted; ++i) {
        Component* c = unstarted_[i];
        // A disabled or inactive component stays in unstarted_ and is tried again on every step.
        if (c->started_ || !c->enabled) continue;
        GameObject& o = c->gameObject();
        if (o.destroyed_ || !o.ActiveInHierarchy()) continue;
        c->started_ = true;
        justStarted_.push_back(c);
        c->Start();
    }
    if (!justStarted_.empty()) {
        // Updates go in the order the components woke, as the starts did.
        std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
        const auto mid = static_cast<std::ptrdiff_t>(updaters_.size());
        updaters_.insert(updaters_.end(), justStarted_.begin(), justStarted_.end());
        justStarted_.clear();
        // Both halves are already in waking order. Updaters that woke 1st and 4th, joined by the
        // 2nd (enabled only now) and 5th, become 1, 2, 4, 5.
        std::inplace_merge(
            updaters_.begin(), updaters_.begin() + mid, updaters_.end(),
            [](const Component* a, const Component* b) { return a->woke_ < b->woke_; });
    }
    // Every component here woke before this step: the ones a Start or an
    // Update wakes wait in unstarted_.
    const std::size_t updaters = updaters_.size();
    bool idle = false;
    for (std::size_t i = 0; i < updaters; ++i) {
        Component* c = updaters_[i];
        if (!c->enabled) continue;
        GameObject& o = c->gameObject();
        if (o.destroyed_ || !o.ActiveInHierarchy()) continue;
        c->Update(dt);
        // Dropped only after the loop, since erasing inside it would shift entries under the
        // index. Step does not put a started component back, so this is its last Update.
        idle = idle || !c->updates_;
    }
    if (idle) std::erase_if(updaters_, [](const Component* c) { return !c->updates_; });
    routines_.Advance(dt, alive);
    timers_.Advance(time_, alive);
    tweens_.Advance(dt, *this);
    physics_.Step();
    input_.EndFrame();
    inStep_ = false;
    FlushDestroyed();
    // No loop walks the lists any more, so the sweep runs however few objects wait.
    Sweep(true);
}

bool Scene::Resting() const {
    if (keepAwake_ || !pointerQueue_.empty() || gameHolds_ || tweens_.Count() > 0 ||
        routines_.Busy())
        return false;
    // Uses the same conditions as the start loop in Step: a component that Step would pass over
    // does not keep the scene from resting.
    for (const Component* c : unstarted_) {
        if (c->started_ || !c->enabled) continue;
        const GameObject& o = c->gameObject();
        if (!o.destroyed_ && o.ActiveInHierarchy()) return false;  // starts next frame
    }
    return true;
}

// Tweens are left out because Resting() demands that there be none. keepAwake_ is not cleared
// here, so a routine or timer that calls KeepAwake ends the rest.
void Scene::StepAtRest(float dt) {
    assert(!inStep_ && "Scene::StepAtRest is not re-entrant");
    inStep_ = true;
    time_ += dt;
    ++frame_;
    auto alive = [this](ObjectId id) { return Alive(id); };
    routines_.Advance(dt, alive);
    timers_.Advance(time_, alive);
    input_.EndFrame();
    inStep_ = false;
    FlushDestroyed();
    Sweep(true);
}

void Scene::SetRecordPlays(bool on) {
    recordPlays_ = on;
    if (!on) playLog_.clear();
}

std::int64_t Scene::RecordPlay(PlayRecord r) {
    if (!recordPlays_) return -1;
    if (playLog_.size() >= kPlayLogCap) playLog_.pop_front();
    playLog_.push_back(std::move(r));
    return playsRecorded_++;
}

void Scene::MarkStopped(std::int64_t record) {
    // The number of the oldest record kept: after 5000 starts with 4096 kept it is 904, so record
    // 1000 sits at place 96. The -1 from a switched-off log falls below the range, and an emptied
    // log leaves the range empty.
    const std::int64_t first = playsRecorded_ - static_cast<std::int64_t>(playLog_.size());
    if (record >= first && record < playsRecorded_) {
        playLog_[static_cast<std::size_t>(record - first)].stoppedAt = time_;
    }
}

}  // namespace hx
