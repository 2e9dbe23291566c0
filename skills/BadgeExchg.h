#pragma once

#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/Routines.h"

#include <functional>
#include <string>
#include <vector>

namespace hx {

class Animator;
class Board;
class TextRenderer;

// A parameterless event with the listeners the scene adds.
struct BadgeSndEvent {
    std::vector<std::function<void()>> listeners;
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    // Whether anything listens (an event nobody wired is not raised).
    bool Exists() const { return !listeners.empty(); }
    void Invoke() const {
        auto copy = listeners;
        for (auto& fn : copy) fn();
    }
};
using PlaySndEvent = BadgeSndEvent;
using PlayElectricSndEvent = BadgeSndEvent;

// The level badge driven by the score: one star per level lit in order, a
// ring that turns within the level, a shake with an electric arc and a darker
// sky when a level is gained, and a full look once every star is lit. It
// keeps nothing of its own in the save file: Init rebuilds it from the score.
//
// The scene sets every reference before the scene wakes; `board` must be
// awake first (it gives the points per level).
class BadgeExchg : public Component {
  public:
    Board* board = nullptr;

    GameObject* badgeIcon = nullptr;      // with an Image, coloured iconColor0 / iconColor1
    std::vector<GameObject*> starFrames;  // each with an Image and an Animator; lit in order
    TextRenderer* lvlText = nullptr;      // optional: shows the level on the icon (LevelText)
    int lvlScore = 10000;                 // points per level
    Color32 iconColor0{236, 240, 255, 255};
    Color32 iconColor1{255, 204, 84, 255};
    Color32 starColor0{70, 80, 120, 255};
    Color32 starColor1{255, 214, 90, 255};
    GameObject* bkPartickles = nullptr;  // may be absent; shown only when full
    GameObject* rndProgress = nullptr;   // turned about z by the progress within the level
    GameObject* electricArc = nullptr;   // shown while a shake runs
    GameObject* clsLight = nullptr;      // the sweeping light
    float EdgeRunTime = 2.5f;            // seconds of one sweep
    float IntervalTime = 6.0f;           // seconds between sweep starts
    // The light's travel in its parent's space: where it is when the badge
    // wakes, and `lightTravel` further along x (400 UI units at the scene's
    // scale).
    float lightTravel = 2.0f;
    Vec3 posLightStart;
    Vec3 posLightEnd;

    PlaySndEvent onPlaySndEvent;                  // a gained level should sound
    PlayElectricSndEvent onPlayElectricSndEvent;  // the arc of a shake should sound

    int curLvl = 0;  // score / lvlScore
    int lastLvl = 0;
    bool isFull = false;      // every star is lit
    Animator* ani = nullptr;  // the badge's own; receives "OnClick"
    bool isShaking = false;

    void Awake() override;
    void Start() override;

    // How many stars are lit now (coloured starColor1).
    int StarsLit() const;

    // Rebuilds the badge for `score` (a new game, a restored one).
    void Init(int score);
    // Follows a score change: the ring, and stars, sound and shake on a new level.
    void UpdateBadge(int score);
    // Turns the ring: 2 degrees at the start of a level to just under 180 at
    // its end; 178 once the badge is full.
    void UpdateProgressBar(int sc);
    // Redraws icon and stars for `curLvl`; a level gained since the last
    // redraw shakes the badge (with its sounds when `playsnd`).
    void DoUpdate(bool playsnd);
    // A level as the icon shows it: in full up to 999, then in thousands,
    // rounded down, in four characters at most ("4.5k", "21k", "214k").
    static std::string LevelText(int level);
    void ShowFull(bool playsnd);
    void BadgeShake(bool playsnd);
    // The sky darkens towards black over `t` seconds, is black for a frame,
    // then `sc` again; the arc hides and the shake is over.
    RoutineRunner::Step ElectricArc(float t, Color32 sc);
    void LightAtStartPos();
    void LightRun();
    void DoLightRun();
    RoutineRunner::Step RunLightOneTimes(float time);
    // Entry points for the badge's own control.
    void PointMoveIn();
    void PointMoveOut();

  private:
    void StopLight();
    void SetImageColor(GameObject* o, Color32 c);
    void LightStar(GameObject* star);
    int sweep_ = 0;  // running sweep (routine id)
};

}  // namespace hx
