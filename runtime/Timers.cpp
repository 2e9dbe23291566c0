/*
 * Keeps delayed calls in a map sorted by deadline, then by a running number, so the next one due
 * is near the front. Entries go in through Add, which counts them in owners_; code that erases an
 * entry must also take it off that count, because the cancel and query methods trust it to skip
 * their scan. Advance sets the clock that new delays count from, then fires what is due.
 */
#include "runtime/Timers.h"

#include <limits>

namespace hx {
namespace {
constexpr double kEpsilon = 1e-6;  // absorbs the rounding of summed frame times
}

void TimerQueue::Add(double deadline, Entry e) {
    owners_.Add(e.owner);
    queue_.emplace(Key{deadline, nextSeq_++}, std::move(e));
}

void TimerQueue::Invoke(ObjectId owner, const std::string& name, double delay, Fn fn) {
    Add(now_ + (delay > 0.0 ? delay : 0.0), Entry{owner, name, 0.0, std::move(fn)});
}

void TimerQueue::InvokeRepeating(ObjectId owner, const std::string& name, double delay,
                                 double period, Fn fn) {
    if (period <= 0.0) period = 1e-3;  // a zero period would fire forever within one frame
    Add(now_ + (delay > 0.0 ? delay : 0.0), Entry{owner, name, period, std::move(fn)});
}

double TimerQueue::NextDeadline() const {
    return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
}

void TimerQueue::Cancel(ObjectId owner, const std::string& name) {
    if (!owners_.Any(owner)) return;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->second.owner == owner && it->second.name == name) {
            owners_.Remove(owner);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void TimerQueue::CancelAll(ObjectId owner) {
    if (!owners_.Any(owner)) return;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->second.owner == owner) {
            owners_.Remove(owner);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

bool TimerQueue::IsInvoking(ObjectId owner, const std::string& name) const {
    if (!owners_.Any(owner)) return false;
    for (auto& [k, e] : queue_) {
        if (e.owner == owner && e.name == name) return true;
    }
    return false;
}

bool TimerQueue::IsInvoking(ObjectId owner) const {
    if (!owners_.Any(owner)) return false;
    for (auto& [k, e] : queue_) {
        if (e.owner == owner) return true;
    }
    return false;
}

void TimerQueue::Advance(double now, const std::function<bool(ObjectId)>& alive) {
    now_ = now;
    // Entries numbered from here on were added during this advance and are passed over even when
    // due, so a repeating call fires at most once per advance.
    const std::uint64_t limit = nextSeq_;
    while (true) {
        // Searched afresh each round, since the call just made may have added or cancelled
        // entries.
        auto it = queue_.begin();
        while (it != queue_.end() && it->first.first <= now + kEpsilon &&
               it->first.second >= limit) {
            ++it;
        }
        if (it == queue_.end() || it->first.first > now + kEpsilon) return;
        double deadline = it->first.first;
        Entry e = std::move(it->second);
        queue_.erase(it);
        owners_.Remove(e.owner);
        if (e.owner.Valid() && !alive(e.owner)) continue;
        if (e.period > 0.0) {
            // Re-queued before the call, so the call can cancel its own repeat.
            Entry next{e.owner, e.name, e.period, e.fn};
            // Counted from the old deadline, so late frames cause no drift: due at 1.0 with period
            // 0.5 and fired at 1.2, it is next due at 1.5.
            Add(deadline + e.period, std::move(next));
        }
        e.fn();
    }
}

}  // namespace hx
