#pragma once

#include "runtime/Easing.h"
#include "runtime/Object.h"
#include "runtime/OwnerCount.h"

#include <functional>
#include <memory>
#include <vector>

namespace hx {

enum class TweenKind {
    MovePath,  // through `path` in order
    MoveTo,    // to `target` (only the axes in `axes`)
    ScaleTo,   // local scale to `target` (only the axes in `axes`)
    RotateTo,  // local Euler angles to `target` (only the axes in `axes`)
    Value,     // a float from `from` to `to`, reported through onUpdate
};

enum Axis : unsigned { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxisAll = 7 };

// What a tween does. Duration is `time`, or, when `speed` > 0, the distance to
// cover divided by `speed` (path length for moves, the size of the change for
// scale and rotation, |to - from| for values).
struct TweenDesc {
    TweenKind kind = TweenKind::MoveTo;
    std::vector<Vec3> path;
    Vec3 target;
    unsigned axes = kAxisAll;
    float from = 0.0f;
    float to = 0.0f;
    float time = 1.0f;
    float speed = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    bool local = false;  // move in the parent's space instead of world space
    std::function<void()> onStart;
    std::function<void(float)> onUpdate;  // the value for Value tweens, else progress
    std::function<void()> onComplete;
    // Callbacks also need this object alive (the object a method is called on).
    ObjectId callbackTarget;
};

// Runs tweens on scene objects. A tween's value at any moment is a function of
// its start values, elapsed time, duration, end values and easing only.
// Starting a move, scale or rotation replaces a running one of the same kind
// on the same object when the new one begins (after its delay). Callbacks are
// collected during a step and dispatched afterwards, never to a destroyed
// object.
class TweenRunner {
  public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    int Start(GameObject& obj, TweenDesc desc);
    void Stop(int id);
    void StopAll(ObjectId owner);
    bool IsTweening(ObjectId owner) const;
    std::size_t Count() const;

    void Advance(float dt, Scene& scene);

  private:
    struct State;
    std::vector<std::unique_ptr<State>> tweens_;
    std::vector<std::unique_ptr<State>> pending_;
    OwnerCount owners_;  // of both lists
    int nextId_ = 1;
};

}  // namespace hx
