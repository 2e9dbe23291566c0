/*
 * Moves, scales and rotates scene objects, or reports a plain float, over time. Start parks a
 * tween in pending_, and the next Advance takes it into tweens_, so one started by a callback gets
 * its first step in the following advance. Advance steps the tweens and writes to their objects,
 * then erases the finished ones, then runs the callbacks it gathered. Stop and StopAll only mark a
 * tween done; the erase in Advance is where its state and its count in owners_ go.
 */
#include "runtime/Tweens.h"

#include "runtime/Scene.h"

#include <algorithm>

namespace hx {

struct TweenRunner::State {
    int id = 0;
    ObjectId owner;
    TweenDesc desc;
    double elapsed = 0.0;
    bool begun = false;
    bool done = false;
    // Settled when the tween begins, because a speed needs the distance from where the object is
    // then.
    float duration = 0.0f;
    Vec3 start;
    std::vector<Vec3> points;  // MovePath: start position, then the path
    // Distance along the line from points[0] to each point; same length as points.
    std::vector<float> cumulative;
};

namespace {

enum class Channel { Move, Scale, Rotate, None };

Channel ChannelOf(TweenKind k) {
    switch (k) {
        case TweenKind::MovePath:
        case TweenKind::MoveTo:
            return Channel::Move;
        case TweenKind::ScaleTo:
            return Channel::Scale;
        case TweenKind::RotateTo:
            return Channel::Rotate;
        case TweenKind::Value:
            return Channel::None;
    }
    return Channel::None;
}

// Axes outside the mask keep their value from `current`.
Vec3 Masked(const Vec3& current, const Vec3& value, unsigned axes) {
    return {axes & kAxisX ? value.x : current.x, axes & kAxisY ? value.y : current.y,
            axes & kAxisZ ? value.z : current.z};
}

Vec3 ReadPosition(const GameObject& o, bool local) {
    return local ? o.localPosition : o.Position();
}

void WritePosition(GameObject& o, bool local, const Vec3& v) {
    if (local) {
        o.localPosition = v;
    } else {
        o.SetPosition(v);
    }
}

// Point at distance `d` along a polyline; beyond the ends it continues along
// the first or last segment, so overshooting easings stay on the line.
Vec3 PointAt(const std::vector<Vec3>& pts, const std::vector<float>& cum, float d) {
    // Happens when the path is empty, or is just the point where the object already stands.
    if (pts.size() == 1) return pts[0];
    std::size_t seg = 1;
    while (seg + 1 < pts.size() && cum[seg] < d) ++seg;
    // With cum {0, 3, 7} and d = 5, seg is 2 and t is (5 - 3) / 4 = 0.5; d = 8 gives t = 1.25,
    // past the end.
    float segLen = cum[seg] - cum[seg - 1];
    float t = segLen > 0.0f ? (d - cum[seg - 1]) / segLen : 1.0f;
    return Vec3::Lerp(pts[seg - 1], pts[seg], t);
}

}  // namespace

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

// Takes only the id from the object: start values are read when the tween begins, after its delay.
int TweenRunner::Start(GameObject& obj, TweenDesc desc) {
    auto s = std::make_unique<State>();
    s->id = nextId_++;
    s->owner = obj.Id();
    s->desc = std::move(desc);
    int id = s->id;
    owners_.Add(s->owner);
    pending_.push_back(std::move(s));
    return id;
}

void TweenRunner::Stop(int id) {
    for (auto* list : {&tweens_, &pending_}) {
        for (auto& t : *list) {
            if (t->id == id) t->done = true;
        }
    }
}

void TweenRunner::StopAll(ObjectId owner) {
    if (!owners_.Any(owner)) return;
    for (auto* list : {&tweens_, &pending_}) {
        for (auto& t : *list) {
            if (t->owner == owner) t->done = true;
        }
    }
}

bool TweenRunner::IsTweening(ObjectId owner) const {
    if (!owners_.Any(owner)) return false;
    for (auto* list : {&tweens_, &pending_}) {
        for (auto& t : *list) {
            if (t->owner == owner && !t->done) return true;
        }
    }
    return false;
}

std::size_t TweenRunner::Count() const {
    std::size_t n = 0;
    for (auto* list : {&tweens_, &pending_}) {
        for (auto& t : *list) n += t->done ? 0 : 1;
    }
    return n;
}

void TweenRunner::Advance(float dt, Scene& scene) {
    for (auto& p : pending_) tweens_.push_back(std::move(p));
    pending_.clear();

    struct Call {
        ObjectId owner;
        ObjectId target;
        std::function<void()> fn;
    };
    std::vector<Call> calls;
    // Holds the ids and the function by value, because the tween's state may be erased before the
    // call runs.
    auto queue = [&calls](const State& s, std::function<void()> fn) {
        if (fn) calls.push_back({s.owner, s.desc.callbackTarget, std::move(fn)});
    };

    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        State& s = *tweens_[i];
        if (s.done) continue;
        GameObject* obj = scene.Get(s.owner);
        if (obj == nullptr) {
            // The object is gone, so the tween ends without onComplete.
            s.done = true;
            continue;
        }
        const TweenDesc& d = s.desc;
        s.elapsed += dt;
        if (s.elapsed < d.delay) continue;

        if (!s.begun) {
            s.begun = true;
            Channel ch = ChannelOf(d.kind);
            if (ch != Channel::None && owners_.Several(s.owner)) {
                // A replaced tween ends without onComplete and leaves the object where it had got
                // to. MovePath and MoveTo share a channel, so either replaces the other. Of two
                // that begin in the same step the later in the list wins, as only begun ones are
                // replaced.
                for (auto& other : tweens_) {
                    if (other.get() != &s && other->owner == s.owner && other->begun &&
                        !other->done && ChannelOf(other->desc.kind) == ch) {
                        other->done = true;
                    }
                }
            }
            float distance = 0.0f;
            switch (d.kind) {
                case TweenKind::MovePath: {
                    Vec3 cur = ReadPosition(*obj, d.local);
                    s.points.clear();
                    // The current position leads the points unless the path already starts there,
                    // which would add a first segment of next to no length.
                    if (d.path.empty() || Vec3::Distance(cur, d.path.front()) > 1e-5f) {
                        s.points.push_back(cur);
                    }
                    s.points.insert(s.points.end(), d.path.begin(), d.path.end());
                    s.cumulative.assign(1, 0.0f);
                    for (std::size_t k = 1; k < s.points.size(); ++k) {
                        s.cumulative.push_back(s.cumulative.back() +
                                               Vec3::Distance(s.points[k - 1], s.points[k]));
                    }
                    distance = s.cumulative.back();
                    break;
                }
                case TweenKind::MoveTo:
                    s.start = ReadPosition(*obj, d.local);
                    // Only the chosen axes count towards the distance: from (0, 0, 0) to (3, 4, 0)
                    // with kAxisX it is 3, so a speed of 2 takes 1.5 seconds.
                    distance = Vec3::Distance(s.start, Masked(s.start, d.target, d.axes));
                    break;
                case TweenKind::ScaleTo:
                    s.start = obj->localScale;
                    distance = Vec3::Distance(s.start, Masked(s.start, d.target, d.axes));
                    break;
                case TweenKind::RotateTo:
                    s.start = obj->localEuler;
                    distance = Vec3::Distance(s.start, Masked(s.start, d.target, d.axes));
                    break;
                case TweenKind::Value:
                    distance = d.to > d.from ? d.to - d.from : d.from - d.to;
                    break;
            }
            s.duration = d.speed > 0.0f ? distance / d.speed : std::max(d.time, 0.0f);
            queue(s, d.onStart);
        }

        // Time past the delay counts at once: delay 0.1, duration 0.5 and elapsed 0.25 give raw
        // 0.3. A zero duration finishes in the step that begins the tween.
        float raw =
            s.duration > 0.0f ? static_cast<float>((s.elapsed - d.delay) / s.duration) : 1.0f;
        bool finished = raw >= 1.0f;
        // Pinned to 1 at the end, so the last write lands on the target whatever the easing
        // returns.
        float e = finished ? 1.0f : Evaluate(d.ease, raw);
        float value = 0.0f;
        switch (d.kind) {
            case TweenKind::MovePath:
                WritePosition(*obj, d.local,
                              finished ? s.points.back()
                                       : PointAt(s.points, s.cumulative, e * s.cumulative.back()));
                break;
            case TweenKind::MoveTo: {
                // Read again each step, so that changes other code makes to the unmasked axes are
                // kept rather than reset to the start position.
                Vec3 cur = ReadPosition(*obj, d.local);
                WritePosition(*obj, d.local, Masked(cur, Vec3::Lerp(s.start, d.target, e), d.axes));
                break;
            }
            case TweenKind::ScaleTo:
                obj->localScale = Masked(obj->localScale, Vec3::Lerp(s.start, d.target, e), d.axes);
                break;
            case TweenKind::RotateTo:
                obj->localEuler = Masked(obj->localEuler, Vec3::Lerp(s.start, d.target, e), d.axes);
                break;
            case TweenKind::Value:
                value = d.from + (d.to - d.from) * e;
                break;
        }
        if (d.onUpdate) {
            float report = d.kind == TweenKind::Value ? value : e;
            // Copied for the lambda, which runs after this state may have been erased.
            auto fn = d.onUpdate;
            queue(s, [fn, report] { fn(report); });
        }
        if (finished) {
            s.done = true;
            queue(s, d.onComplete);
        }
    }
    std::erase_if(tweens_, [this](const std::unique_ptr<State>& t) {
        if (!t->done) return false;
        owners_.Remove(t->owner);
        return true;
    });

    // Liveness is checked right before each call, since an earlier callback may have destroyed the
    // object. A call already gathered still runs if an earlier one stops its tween.
    for (auto& c : calls) {
        if (!scene.Alive(c.owner)) continue;
        if (c.target.Valid() && !scene.Alive(c.target)) continue;
        c.fn();
    }
}

}  // namespace hx
