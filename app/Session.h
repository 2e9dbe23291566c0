#pragma once

#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "scene/MainScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hx {

class Board;
class BlockGrid;
class HexBoard;
class HelpBoard;
class Mixer;

// One running game without a window: the scene, stepped in frames of 1/60 s.
// The scenario runner, the tests and the front end's loop drive it.
class Session {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    struct Options {
        SceneOptions scene;
        std::uint64_t seed = 1;
        Vec2 screen{1080.0f, 2340.0f};
        // Screen pixels to a CSS pixel of the page that would show the game.
        float pixelRatio = 1.0f;
        // The device's local clock follows game time (from the moment the
        // first session of the process started), so a script's waits also
        // pass on the clock that the removal button's refills read.
        bool clockFollowsGame = false;
        // The scene keeps its play log (Scene::PlayLog), which the runner's
        // dump and the tests read; a game in a window keeps none.
        bool recordPlays = false;
        // The scenes' sound goes here, and every step mixes its 1/60 s of it:
        // the mix follows game time, however fast the steps run. Outlives
        // the session.
        Mixer* mix = nullptr;
    };

    explicit Session(const Options& options);
    ~Session();

    Scene& scene() { return *scene_; }
    Board& board() { return *refs_.board; }
    const MainSceneRefs& refs() const { return refs_; }

    void Step();
    void RunSeconds(double seconds);
    // Steps until the turn of the board the camera shows is over: its input is
    // open again, or the game is over (the guided game: no block of its turn
    // on its way), and no tween or routine still runs (endless background
    // routines aside). False when that takes more than `limit` seconds of
    // game time.
    bool Settle(double limit = 60.0);
    bool Settled() const;
    // Plays the main board's running turn to its end (its merges, chains and
    // drop), so that a save now records the turn as it ends. Used when the
    // game closes or goes to the background. False when the turn is still
    // running after `limit` seconds of game time.
    bool FinishTurn(double limit = 30.0);

    // Whether the guided game shows (its board's root is active), and, for a
    // first start, whether it is the one that opened by itself.
    bool TutorialShown() const;
    bool FirstStartTutorial() const;
    // The board the camera shows: the guided game's while it shows.
    HexBoard& ShownBoard() const;
    // Presses the primary pointer over a cell of the board the camera shows
    // and releases it on the next frame.
    void Tap(int cell);
    // Presses and releases the pointer at a world position (a button, say).
    void TapWorld(const Vec3& world);
    // The two frames of a tap, one at a time.
    void TapWorldPress(const Vec3& world);
    void TapWorldRelease();
    // Puts a block of `value` on an empty cell; false when the cell is taken.
    bool Place(int cell, int value);
    void ClearBoard();
    void SetBuffer(const std::vector<int>& values);
    void SetScore(int score);
    void SetMode(int mode);
    // The path the search would choose now, start first; empty when unreachable.
    std::vector<int> Path(int from, int to);
    // The game state as one line of JSON.
    std::string Dump() const;
    int CellCount() const;
    // The cells of the board the camera shows.
    int ShownCellCount() const;

    // Presses and releases the pointer over the control called `name`, on two
    // frames, as a player's tap would. A control that is hidden, not
    // answering or off the screen is left alone: nothing happens. False for a
    // name the screen does not know.
    bool Press(const std::string& name);
    // Does what the undo button does, without a pointer: takes the last turn
    // back when it can be, refuses (with the button's sound and tip) otherwise.
    void Undo();
    // Closes the scene as the app does when it quits (which saves) and builds
    // a new one from the save folder, as a new start of the app would.
    void Restart();
    // Where the screen's parts are drawn now, as one line of JSON.
    std::string Layout() const;
    // The skills, as the developer keys and a player would reach them.
    void AddEnergy(int n);
    void SetPoles(int seconds);
    // Presses over the poles, moves onto the target marker of `cell` on the
    // next frame and releases there on the frame after.
    void Strike(int cell);
    // Releases `key` on the next frame; a key that taps (Enter, Space, a
    // key pressing a control) also runs the two frames of its tap.
    void ReleaseKey(Key key);
    // Moves the device's clock on by `seconds` while no game time passes.
    void AdvanceClock(double seconds);

  private:
    void Build();

    Options options_;
    double clockGame_ = 0.0;               // game seconds of earlier scenes of this session
    double clockExtra_ = 0.0;              // seconds the clock was moved on by hand
    mutable std::int64_t playedUpTo_ = 0;  // the number of the first record no dump has told
    std::vector<std::int16_t> mixed_;      // a step's sound
    std::unique_ptr<Scene> scene_;
    MainSceneRefs refs_;
};

}  // namespace hx
