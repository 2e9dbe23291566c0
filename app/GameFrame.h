#pragma once

#include "runtime/FrontEnd.h"
#include "runtime/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hx {

class Session;

// The windowed game as one frame object: the front end calls Tick, in a loop
// that sleeps for the `wait` it returns, or once per browser frame.
//
// Game time keeps pace with the front end's clock in fixed frames of
// Session::kFrame. While the scene is at rest (Scene::Resting) and its picture
// stays the same, nothing needs a frame until the next timer or the next
// input: Tick then asks to sleep until that moment (at most kMaxRest), and
// on waking brings game time to the present with frames at rest, in which
// only background routines (the board's rest check) and timers run. Input
// always lands on a full frame at the present.
class GameFrame final : public FrameLoop {
  public:
    // The longest sleep at rest: how far game time may trail the clock.
    static constexpr double kMaxRest = 1.0;

    using SessionMaker = std::function<std::unique_ptr<Session>(Vec2 screen)>;

    // `session` is the game to run (built for the front end's screen);
    // `remake` builds it anew from the save folder when the app comes back
    // from the background. Both the front end and the maker outlive this.
    GameFrame(FrontEnd& fe, std::unique_ptr<Session> session, SessionMaker remake);
    ~GameFrame() override;

    bool Tick(double& wait) override;
    void Suspend() override;
    std::string State() const override;

    Session& session() { return *session_; }
    // Whether the last pass left the scene at rest (sleeping until a timer).
    bool AtRest() const { return atRest_; }

    // Measurements for --stats: CPU milliseconds per full frame and per
    // picture drawn.
    void KeepStats(bool on) { stats_ = on; }
    // Called once, right after the first picture was shown.
    void OnFirstPicture(std::function<void()> fn) { onFirstPicture_ = std::move(fn); }
    // Called after every picture that changed what the screen shows, the first included.
    void OnPicture(std::function<void()> fn) { onPicture_ = std::move(fn); }
    const std::vector<double>& UpdateMs() const { return updateMs_; }
    const std::vector<double>& DrawMs() const { return drawMs_; }
    std::uint64_t FullSteps() const { return fullSteps_; }
    std::uint64_t RestSteps() const { return restSteps_; }

  private:
    void Attach();
    // Gives the scene the front end's sound output, if there is one yet.
    void Hear();
    // Whether the next frame may be one at rest: nothing but background
    // routines and timers would act in it, and no timer falls due in it.
    bool CanRest() const;

    FrontEnd& fe_;
    std::unique_ptr<Session> session_;
    SessionMaker remake_;
    InputState incoming_;  // events pumped, waiting for the frame at the present
    double last_ = 0.0;    // front end's clock at the previous pass
    double acc_ = 0.0;     // clock time not yet turned into frames
    std::uint64_t lastHash_ = 0;
    bool drawnOnce_ = false;
    bool atRest_ = false;
    bool picturesPending_ = true;
    bool paintTurn_ = false;
    bool soundsPending_ = true;
    bool stats_ = false;
    std::function<void()> onFirstPicture_;
    std::function<void()> onPicture_;
    std::vector<double> updateMs_;
    std::vector<double> drawMs_;
    std::uint64_t fullSteps_ = 0;
    std::uint64_t restSteps_ = 0;
};

}  // namespace hx
