#include "app/GameFrame.h"

#include "app/Session.h"
#include "board/Board.h"
#include "runtime/Render.h"
#include "runtime/RenderHash.h"
#include "runtime/Scene.h"
#include "scene/Sounds.h"

#include <algorithm>
#include <cmath>
#include <time.h>
#include <utility>

namespace hx {
namespace {

// CPU time of this thread in milliseconds: what a frame costs, whatever the
// scheduler and vsync do to the wall clock.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// After a stall (a window dragged, a machine suspended) the game does not try
// to catch up more than this while it is moving.
constexpr double kMaxCatchUp = 0.25;
// Timer deadlines are sums of frame times; the same slack as the timers'.
constexpr double kSlack = 1e-6;

bool HasInput(const InputState& in) {
    return in.pointerDown || in.pointerUp || in.pointerHeld || !in.keysUp.empty();
}

}  // namespace

GameFrame::GameFrame(FrontEnd& fe, std::unique_ptr<Session> session, SessionMaker remake)
    : fe_(fe), session_(std::move(session)), remake_(std::move(remake)) {
    Attach();
    last_ = fe_.Seconds();
}

GameFrame::~GameFrame() = default;

void GameFrame::Attach() {
    Scene& s = session_->scene();
    Hear();
    s.SetRealTimeSource([fe = &fe_] { return fe->Seconds(); });
    s.SetRecordPlays(false);
}

void GameFrame::Hear() {
    session_->scene().SetAudio(fe_.Audio());
    if (fe_.Audio() == nullptr) return;
    // Somebody hears the game now: its sounds are made (until then they were
    // silent stand-ins of the right length).
    sounds::Listen();
    soundsPending_ = true;
}

bool GameFrame::CanRest() const {
    const Scene& s = session_->scene();
    return s.Resting() && s.NextTimerTime() > s.Time() + Session::kFrame + kSlack;
}

bool GameFrame::Tick(double& wait) {
    const double dt = Session::kFrame;
    wait = 0.0;
    // A front end may open its sound only after the first picture.
    if (session_->scene().Audio() != fe_.Audio()) Hear();
#ifndef HEXRISE_NO_THREADS
    // What the worker threads made is taken in before a frame can play it.
    if (soundsPending_) soundsPending_ = sounds::MakeSomeMore();
#endif
    const FrontEnd::Event ev = fe_.Pump(incoming_, session_->scene());
    if (ev == FrontEnd::Event::Quit) return false;
    if (ev == FrontEnd::Event::Background) {
        // Leaving for the background destroys the scene, which saves; the
        // next one loads the game back exactly where it was.
        session_.reset();
        session_ = remake_(fe_.ScreenSize());
        Attach();
        atRest_ = false;
        drawnOnce_ = false;  // a new scene: its first picture is drawn whatever the hash
        picturesPending_ = true;
    }

    const double now = fe_.Seconds();
    acc_ += now - last_;
    last_ = now;
    // A sleep at rest was asked for: its frames are owed in full.
    const double cap = atRest_ ? kMaxRest + kMaxCatchUp : kMaxCatchUp;
    if (acc_ > cap) acc_ = cap;

    const bool input = HasInput(incoming_);
    bool stepped = false;
    int full = 0;
    const double u0 = stats_ ? ThreadCpuMs() : 0.0;
    while (acc_ >= dt) {
        acc_ -= dt;
        const bool present = acc_ < dt;
        stepped = true;
        if (atRest_ && !(present && input) && CanRest()) {
            session_->scene().StepAtRest(static_cast<float>(dt));
            ++restSteps_;
            continue;
        }
        if (present) {
            session_->scene().Input() = incoming_;
            incoming_.EndFrame();
        }
        session_->Step();
        ++full;
        ++fullSteps_;
        // Once anything but the rest check acts, the frames after it are full.
        atRest_ = false;
    }
    if (full > 0 && stats_) updateMs_.push_back((ThreadCpuMs() - u0) / full);

    Scene& scene = session_->scene();
    // Once the first picture is out and nothing is moving, the pictures not
    // shown yet are painted here (so that none is painted in the middle of
    // its first appearance) and, without worker threads, the sounds are made:
    // one picture or one piece of sound a frame, taking turns.
    if (drawnOnce_ && scene.Tweens().Count() == 0 && (picturesPending_ || soundsPending_)) {
        paintTurn_ = !paintTurn_;
        if (picturesPending_ && (paintTurn_ || !soundsPending_)) {
            picturesPending_ = PaintSomeSprite();
        } else {
            soundsPending_ = sounds::MakeSomeMore();
        }
    }

    bool changed = false;
    if (stepped || !drawnOnce_) {
        const std::uint64_t h = RenderStateHash(scene);
        if (!drawnOnce_ || h != lastHash_) {
            const double d0 = stats_ ? ThreadCpuMs() : 0.0;
            fe_.Render(scene);
            if (stats_) drawMs_.push_back(ThreadCpuMs() - d0);
            // Only what shows counts: a change off the screen (a countdown
            // beside a board the camera is not on) keeps the game at rest.
            changed = !drawnOnce_ || fe_.LastPictureChanged();
            if (!drawnOnce_ && onFirstPicture_) onFirstPicture_();
            if (changed && onPicture_) onPicture_();
            drawnOnce_ = true;
            lastHash_ = h;
        }
    }
    if (stepped || changed) atRest_ = !changed && scene.Resting() && !incoming_.pointerHeld;

    if (!atRest_ || picturesPending_ || soundsPending_) {
        wait = std::max(0.0, dt - acc_);
        return true;
    }
    // Sleep until the frame in which the next timer falls due, or input.
    const double untilTimer = scene.NextTimerTime() - scene.Time();
    const double frames = std::ceil(untilTimer / dt - kSlack);
    wait = std::clamp(frames * dt - acc_, 0.0, kMaxRest);
    return true;
}

void GameFrame::Suspend() {
    // The player may not come back: the turn is played to its end first.
    session_->FinishTurn();
    session_->board().SaveGameNow();
}

std::string GameFrame::State() const {
    return "{\"game\":" + session_->Dump() + ",\"layout\":" + session_->Layout() +
           ",\"atRest\":" + (atRest_ ? "true" : "false") + "}";
}

}  // namespace hx
