/*
 * Steps callables once per Advance and drops them when they finish, are stopped or lose their
 * owner. New routines wait in pending_ until the next Advance moves them to routines_, and owners_
 * counts the entries of both lists, so each erased entry must be taken off that count.
 */
#include "runtime/Routines.h"

#include <algorithm>

namespace hx {

int RoutineRunner::Start(ObjectId owner, Step step, bool background) {
    int id = nextId_++;
    owners_.Add(owner);
    pending_.push_back(Entry{id, owner, std::move(step), background});
    return id;
}

void RoutineRunner::Stop(int id) {
    for (auto& r : routines_) {
        if (r.id == id) r.stopped = true;
    }
    // Advance does not walk pending_ while steps run, so an entry here can be erased at once
    // instead of flagged.
    std::erase_if(pending_, [this, id](const Entry& e) {
        if (e.id != id) return false;
        owners_.Remove(e.owner);
        return true;
    });
}

void RoutineRunner::StopAll(ObjectId owner) {
    if (!owners_.Any(owner)) return;
    for (auto& r : routines_) {
        if (r.owner == owner) r.stopped = true;
    }
    std::erase_if(pending_, [this, owner](const Entry& e) {
        if (e.owner != owner) return false;
        owners_.Remove(e.owner);
        return true;
    });
}

bool RoutineRunner::Running(int id) const {
    auto match = [id](const Entry& e) { return e.id == id && !e.stopped; };
    return std::any_of(routines_.begin(), routines_.end(), match) ||
           std::any_of(pending_.begin(), pending_.end(), match);
}

bool RoutineRunner::Busy() const {
    auto busy = [](const Entry& e) { return !e.background && !e.stopped; };
    return std::any_of(routines_.begin(), routines_.end(), busy) ||
           std::any_of(pending_.begin(), pending_.end(), busy);
}

void RoutineRunner::Advance(float dt, const std::function<bool(ObjectId)>& alive) {
    // Routines started earlier in the same scene step, by an Update say, take their first step
    // now; those started by a step below wait for the next call.
    for (auto& p : pending_) routines_.push_back(std::move(p));
    pending_.clear();
    // A step may start routines (they wait in pending_) or stop them (a flag),
    // so routines_ does not change size while it is walked.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        // A routine without a valid owner is tied to no object and runs until it finishes or is
        // stopped.
        if (routines_[i].owner.Valid() && !alive(routines_[i].owner)) {
            routines_[i].stopped = true;
            continue;
        }
        if (routines_[i].step(dt)) routines_[i].stopped = true;
    }
    std::erase_if(routines_, [this](const Entry& e) {
        if (!e.stopped) return false;
        owners_.Remove(e.owner);
        return true;
    });
}

}  // namespace hx
