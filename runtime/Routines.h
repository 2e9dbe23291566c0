#pragma once

#include "runtime/Object.h"
#include "runtime/OwnerCount.h"

#include <functional>
#include <vector>

namespace hx {

// Frame-stepped routines: a callable with its own state, stepped once per frame
// (with the frame's duration) until it returns true. A routine started during a
// frame takes its first step on the next one.
class RoutineRunner {
  public:
    using Step = std::function<bool(float dt)>;

    // `background` routines (endless watchers) are not counted by Busy().
    int Start(ObjectId owner, Step step, bool background = false);
    void Stop(int id);
    void StopAll(ObjectId owner);
    bool Running(int id) const;
    // Whether any non-background routine is running.
    bool Busy() const;
    std::size_t Count() const { return routines_.size() + pending_.size(); }

    void Advance(float dt, const std::function<bool(ObjectId)>& alive);

  private:
    struct Entry {
        int id;
        ObjectId owner;
        Step step;
        bool background;
        bool stopped = false;
    };
    std::vector<Entry> routines_;
    std::vector<Entry> pending_;
    OwnerCount owners_;  // of both lists
    int nextId_ = 1;
};

}  // namespace hx
