#pragma once

#include "runtime/Object.h"
#include "runtime/OwnerCount.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace hx {

// Delayed and repeated calls addressed by (owner, name). Deadlines are in game
// seconds. Calls with equal deadlines fire in the order they were scheduled;
// a call is taken off the queue before it runs, so it may reschedule or cancel
// itself. Everything of an owner goes when the owner is destroyed.
class TimerQueue {
  public:
    using Fn = std::function<void()>;

    void Invoke(ObjectId owner, const std::string& name, double delay, Fn fn);
    // First call after `delay`, then every `period` seconds until cancelled.
    void InvokeRepeating(ObjectId owner, const std::string& name, double delay, double period,
                         Fn fn);
    void Cancel(ObjectId owner, const std::string& name);
    void CancelAll(ObjectId owner);
    bool IsInvoking(ObjectId owner, const std::string& name) const;
    bool IsInvoking(ObjectId owner) const;
    std::size_t Count() const { return queue_.size(); }
    // The earliest deadline in game seconds (a call scheduled during the
    // current advance included); infinity when nothing is queued.
    // The time of the last Advance: what a delay given now counts from.
    double Now() const { return now_; }
    double NextDeadline() const;

    // Runs every call due at `now` that was scheduled before this call began;
    // calls scheduled while running wait for the next advance. `alive` says
    // whether an owner still exists.
    void Advance(double now, const std::function<bool(ObjectId)>& alive);

  private:
    struct Entry {
        ObjectId owner;
        std::string name;
        double period = 0.0;  // > 0 for a repeating call
        Fn fn;
    };
    using Key = std::pair<double, std::uint64_t>;  // deadline, schedule order
    void Add(double deadline, Entry e);

    std::map<Key, Entry> queue_;
    OwnerCount owners_;
    std::uint64_t nextSeq_ = 0;
    double now_ = 0.0;
};

}  // namespace hx
