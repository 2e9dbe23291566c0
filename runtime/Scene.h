#pragma once

#include "rules/Random.h"
#include "runtime/Audio.h"
#include "runtime/Input.h"
#include "runtime/Object.h"
#include "runtime/Physics.h"
#include "runtime/Resources.h"
#include "runtime/Routines.h"
#include "runtime/Timers.h"
#include "runtime/Tweens.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx {

class Button;
class Camera;

// A template: a function that fills a fresh object with its components and
// children. Copies are made with Scene::Instantiate.
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// The scene: every object, the frame loop and the services that components
// use (timers, routines, tweens, physics, input, randomness, resources,
// audio). Time is passed in: Step(dt) advances one fixed frame.
//
// Order within a step: button presses, Start of new components, Update of
// every active component (creation order), routines, timers, tweens, trigger
// notices, then destruction of the objects destroyed during the step.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of `t` at world position `pos` (local rotation and scale as
    // the template sets them), as a child of `parent`, and runs Awake on it.
    GameObject& Instantiate(const Template& t, GameObject* parent, const Vec3& pos);
    // Builds `t` without waking it, passes it to `inspect`, and removes it.
    void Inspect(const Template& t, const std::function<void(GameObject&)>& inspect);
    // Runs Awake on every object not yet awake, in creation order.
    void AwakeAll();

    // Destroys `obj` and its children: from now on they resolve to nothing and
    // their timers, routines and tweens are gone; OnDestroy runs at the end of
    // the step (at once when called outside a step).
    void Destroy(GameObject* obj);
    GameObject* Get(ObjectId id) const;
    bool Alive(ObjectId id) const { return Get(id) != nullptr; }
    // Objects in creation order (live ones only).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // The same without a copy of the list, for visitors that neither create
    // nor destroy objects (drawing, fingerprints).
    void VisitObjects(const std::function<void(const GameObject&)>& fn) const;

    void Step(float dt);

    // Rest: nothing on screen or in the game changes from one frame to the
    // next except through background routines and timers. Resting() says
    // whether the scene is at rest now: no tween, no routine but background
    // ones, no component waiting for its Start (one that holds state only
    // waits for none), and no component that asked for the next frame during
    // the last step (KeepAwake). The main loop also needs the picture to have
    // stayed the same, which catches what moves without any of these.
    bool Resting() const;
    // Called from a component's Update on every frame in which it has work
    // of its own that nothing else shows (an animation it drives, time it
    // counts): the next step must be a full one.
    void KeepAwake() { keepAwake_ = true; }
    // Game time of the earliest timer; infinity when none is queued.
    double NextTimerTime() const { return timers_.NextDeadline(); }
    // One frame of `dt` at rest: time advances, background routines take
    // their step and due timers fire, but no component's Update runs (at
    // rest they have nothing to do). The caller makes sure of Resting().
    void StepAtRest(float dt);
    double Time() const { return time_; }
    // Real seconds since start-up, from the front end's clock; game time in a
    // run without one.
    double RealTime() const { return realClock_ ? realClock_() : time_; }
    void SetRealTimeSource(std::function<double()> clock) { realClock_ = std::move(clock); }
    // The frame rate a component asked for (0: the front end's own choice).
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    std::uint64_t FrameCount() const { return frame_; }

    TimerQueue& Timers() { return timers_; }
    const TimerQueue& Timers() const { return timers_; }
    RoutineRunner& Routines() { return routines_; }
    const RoutineRunner& Routines() const { return routines_; }
    TweenRunner& Tweens() { return tweens_; }
    const TweenRunner& Tweens() const { return tweens_; }
    Physics2D& Physics() { return physics_; }
    InputState& Input() { return input_; }
    // The buttons' input, like a UI's event dispatcher: while it is off no
    // button takes a tap (a choice that owns the pointer switches it off).
    // On at creation.
    void SetButtonsActive(bool on) { buttonsActive_ = on; }
    bool ButtonsActive() const { return buttonsActive_; }
    // The button that a release at `px` (screen pixels, origin bottom left)
    // would press: the topmost answering one there; null for none.
    Button* ButtonAt(Vec2 px) const;
    // The pointer as the game moves it itself, for the keys: a press, a
    // move or a release at `px` (screen pixels, origin bottom left), one a
    // step from the start of the next step on, before the buttons take
    // releases, as a player's finger would give them. Between a press and
    // its release the game holds the pointer down where it last put it. A
    // pointer the player presses, holds or releases meanwhile wins: what is
    // queued is dropped and the game's hold ends.
    enum class PointerPhase { Press, Move, Release };
    void QueuePointer(PointerPhase phase, Vec2 px) { pointerQueue_.push_back({phase, px}); }
    // A tap: a press and, on the step after, the release.
    void QueueTap(Vec2 px) {
        QueuePointer(PointerPhase::Press, px);
        QueuePointer(PointerPhase::Release, px);
    }
    // Whether queued steps are still to come; whether the game holds the
    // pointer down now.
    bool TapQueued() const { return !pointerQueue_.empty(); }
    bool GameHoldsPointer() const { return gameHolds_; }
    // Whether this step's pointer is the game's own (queued or held).
    bool PointerFromQueuedTap() const { return pointerFromGame_; }
    Random& Rand() { return random_; }
    // A separate source for looks only (particles), so effects never change
    // the game's own sequence of draws.
    Random& EffectsRandom() { return effectsRandom_; }
    Resources& Assets() { return resources_; }
    const Resources& Assets() const { return resources_; }

    Camera* MainCamera() const { return mainCamera_; }
    void SetMainCamera(Camera* cam) { mainCamera_ = cam; }
    Vec2 ScreenSize() const { return screen_; }
    // A new size is told at once to the one listener (the screen's layout),
    // so the next picture already has the new shape.
    void SetScreenSize(Vec2 px) {
        const bool changed = px.x != screen_.x || px.y != screen_.y;
        screen_ = px;
        if (changed && screenListener_) screenListener_();
    }
    void SetScreenListener(std::function<void()> fn) { screenListener_ = std::move(fn); }
    // The part of the screen clear of a notch, rounded corners and a home
    // bar, as the platform reports it: pixels cut off each edge. None when
    // the platform tells nothing (the layout then keeps its own margin). A
    // change is told to the screen listener, like a new size.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    void SetSafeInsets(std::optional<Insets> in) {
        const bool changed = in != safeInsets_;
        safeInsets_ = in;
        if (changed && screenListener_) screenListener_();
    }
    const std::optional<Insets>& SafeInsets() const { return safeInsets_; }
    // Screen pixels to one CSS pixel of the page that shows the game (its
    // device pixel ratio); 1 where there is no page. A change is told to the
    // screen listener, like a new size.
    float PixelRatio() const { return pixelRatio_; }
    void SetPixelRatio(float r) {
        const bool changed = r != pixelRatio_;
        pixelRatio_ = r;
        if (changed && screenListener_) screenListener_();
    }

    // Sound output; null for a silent run. Not owned.
    AudioOut* Audio() const { return audio_; }
    void SetAudio(AudioOut* out) { audio_ = out; }
    // The play log: the clips started, for the scenario runner's dumps and
    // the tests. It is kept only while switched on (off at creation;
    // switching it off forgets it) and holds the latest kPlayLogCap starts,
    // the oldest going first.
    static constexpr std::size_t kPlayLogCap = 4096;
    void SetRecordPlays(bool on);
    // Records a start and returns its number (the count of starts recorded
    // before it in this scene, dropped ones included); -1 while off.
    std::int64_t RecordPlay(PlayRecord r);
    // Marks record `record` stopped now; nothing once it has been dropped.
    void MarkStopped(std::int64_t record);
    const std::deque<PlayRecord>& PlayLog() const { return playLog_; }
    // The number the next record gets: every start recorded so far.
    std::int64_t PlaysRecorded() const { return playsRecorded_; }
    // Forgets the records kept; the numbering goes on.
    void ClearPlayLog() { playLog_.clear(); }

  private:
    friend class GameObject;
    void AwakeComponentLate(Component* c);
    struct Slot {
        std::unique_ptr<GameObject> obj;
        std::uint32_t gen = 0;
    };
    void Awaken(GameObject& obj);
    void Enlist(Component* c);
    void MarkDestroyed(GameObject& obj, std::vector<GameObject*>& out);
    void FlushDestroyed();
    void Free(GameObject& obj);
    // Drops the freed components from the lists below and deletes their
    // objects; `always` even when few are waiting.
    void Sweep(bool always);
    void DispatchButtons();
    void ApplyQueuedPointer();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    // Creation order, for iteration; a freed object leaves a null behind
    // until the holes are many.
    std::vector<GameObject*> order_;
    std::size_t orderHoles_ = 0;
    // Awoken components, each list in the order they woke: those not started
    // yet, the started ones whose Update may do something, and the buttons. A
    // freed object's components stay named until the next sweep, which is why
    // its object is kept in `freed_` until then.
    std::vector<Component*> unstarted_;
    std::vector<Component*> updaters_;
    std::vector<Component*> justStarted_;  // this step's, on their way to updaters_
    std::uint64_t woken_ = 0;
    std::vector<Component*> buttons_;
    std::vector<std::unique_ptr<GameObject>> freed_;
    std::vector<GameObject*> pendingDestroy_;

    TimerQueue timers_;
    RoutineRunner routines_;
    TweenRunner tweens_;
    Physics2D physics_;
    InputState input_;
    bool buttonsActive_ = true;
    struct QueuedPointer {
        PointerPhase phase;
        Vec2 at;
    };
    std::vector<QueuedPointer> pointerQueue_;  // a few at most; the front goes first
    bool gameHolds_ = false;
    Vec2 holdAt_;
    bool pointerFromGame_ = false;
    Random random_;
    Random effectsRandom_{0xEFFEC7};
    Resources resources_;
    Camera* mainCamera_ = nullptr;
    Vec2 screen_{1080.0f, 2340.0f};
    std::function<void()> screenListener_;
    std::optional<Insets> safeInsets_;
    float pixelRatio_ = 1.0f;
    AudioOut* audio_ = nullptr;
    std::deque<PlayRecord> playLog_;
    std::int64_t playsRecorded_ = 0;
    bool recordPlays_ = false;

    double time_ = 0.0;
    std::function<double()> realClock_;
    int targetFrameRate_ = 0;
    std::uint64_t frame_ = 0;
    bool inStep_ = false;
    bool keepAwake_ = false;
    bool tearingDown_ = false;
};

}  // namespace hx
