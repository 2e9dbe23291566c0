#pragma once

#include "runtime/Object.h"
#include "runtime/Scene.h"

#include <string>
#include <vector>

namespace hx {

class AudioSource;
class Board;
class EmitToTarget;
class ParticleSystem;
class SelBlock;
class TextRenderer;

// The time-charged strike. Four poles light one after another, one every
// `secPerPole` seconds of `Board::curPolesSec`, counted by a one-second tick on
// the game clock. With all four lit a press on the poles opens the choice: the
// board dims, every target gets a marker, and a release on a marker destroys
// that block and starts the charge again from zero.
//
// Charging: fewer than four lit, tick running. Ready: `isActive`, tick off.
// Choosing: `isPress`, overlay and markers shown, buttons take no taps; the
// choice closes 0.1 s after the release.
class ElectricPole : public Component {
  public:
    // ---- scene references (set by the builder before the scene wakes) -----
    Board* board = nullptr;
    GameObject* SelBoard = nullptr;  // the overlay of the choice; the board's SelBoard too
    GameObject* Focus = nullptr;     // follows the finger during the choice; a child of this object
    Template PreSelBlock;            // a target marker: a SelBlock with a trigger tagged "SelBlock"
    std::vector<GameObject*> souls;  // shown only during a choice
    AudioSource* PlasmaLines = nullptr;        // the hum of the choice (a looping clip)
    std::vector<GameObject*> Poles;            // the pole lights, lit in this order; four expected
    std::vector<EmitToTarget*> emitToTargets;  // the beams of the choice
    std::vector<TextRenderer*> TextPoles;  // countdown ("3:19") under pole i while i poles are lit
    ParticleSystem* strikeSparks = nullptr;  // optional: bursts on the struck cell
    Template strikeFx;                       // optional: the bolt and flash (a StrikeFx)
    GameObject* strikeFrom = nullptr;        // where the bolt starts (this object if none)
    int SecForPoles = 800;                   // seconds of charge for all four poles; at least 4

    // ---- state ------------------------------------------------------------
    bool isPress = false;            // a choice is open
    bool isActive = false;           // all four poles lit: the strike can be used
    int secPerPole = 200;            // SecForPoles / 4, fixed when the object wakes
    std::vector<SelBlock*> selBlks;  // markers made so far (children of this object), reused

    void Awake() override;
    void Start() override;
    // Reads the press on the poles, the drag and the release while the
    // strike is ready; does nothing otherwise.
    void Update(float dt) override;

    // Shows the poles and the countdown for `sec` seconds of charge; starts
    // the tick (its first call on the next pass of the timers) unless all
    // four are lit, which makes the strike ready.
    void SetActivePole(int sec);
    // The tick: one second more of charge.
    void OnTimeAdd();
    // Opens or closes the choice screen (focus, hum, decorations, markers,
    // the buttons' input).
    void ShowBlkCanAtt(bool isshow);
    // Closes the choice: overlay hidden, screen closed, focus back home.
    void HideMe();
    // Entry points for scene controls; the game's flow calls none of them.
    // Start the tick unless charged, show all poles dark, show all lit (the
    // last two stop the tick and leave the charge as it is).
    void StartPoleTime();
    void StopPoleTime();
    void FullPoleTime();

    // Seconds of charge at which all four poles are lit and the tick stops.
    int FullCharge() const;
    // How many pole lights are shown now.
    int PolesLit() const;

    // A countdown as the poles show it: minutes and two-digit seconds, "3:19"
    // for 199 seconds ("0:00" for none or less).
    static std::string ClockText(int seconds);

  private:
    void StartTick();
    void StopTick();
    void ShowCountdown(int sec, int lit);
    // Among the first three colliders under the pointer: whether one is on
    // an object tagged "ElectricPole"; the first marker ("SelBlock").
    bool PolesUnderPointer() const;
    SelBlock* MarkerUnderPointer() const;
    Vec3 PointerWorld() const;
    void Strike(SelBlock& marker);
};

}  // namespace hx
