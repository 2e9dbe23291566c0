/*
 * Turns a score into a level, a ring angle, star colours and effects. Awake has to run first,
 * because it works out the points per level that Init and UpdateBadge divide by. Init redraws
 * through DoUpdate every time, UpdateBadge only when the level has risen; DoUpdate then lights
 * stars and may shake the badge, or switches to the full look with its repeating light sweep. The
 * shake and the sweep run as step routines of the scene, and isShaking and sweep_ keep each to one
 * at a time.
 */
#include "skills/BadgeExchg.h"

#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace hx {
namespace {

void Show(GameObject* o, bool on) {
    if (o != nullptr && o->ActiveSelf() != on) o->SetActive(on);
}

constexpr const char* kLightRepeat = "DoLightRun";

}  // namespace

void BadgeExchg::Awake() {
    assert(board != nullptr && "the badge needs its board");
    // Replaces the header's default. Integer division gives 0 for a score below 20, which the
    // divisions by lvlScore could not take.
    lvlScore = board->AdjoinBlkExchgScore / 20;
    // A board tuned below 20 points for the exchange still has levels.
    if (lvlScore < 1) lvlScore = 1;
    if (clsLight != nullptr) {
        // Taken once, while the light still stands at its rest place; later sweeps move it and
        // return here.
        posLightStart = clsLight->localPosition;
        posLightEnd = posLightStart + Vec3{lightTravel, 0.0f, 0.0f};
    }
    ani = gameObject().GetComponent<Animator>();
    Show(electricArc, false);
    isShaking = false;
    isFull = false;
    curLvl = 0;
    lastLvl = 0;
    Show(bkPartickles, false);
    if (rndProgress != nullptr) rndProgress->localEuler = {0.0f, 0.0f, 2.0f};
}

void BadgeExchg::Start() {
    // A game restored before this (the board starts first) may have made the
    // badge full already; its sweep keeps running.
    if (!isFull) LightAtStartPos();
    // The same game may have started a shake, whose arc shows until it ends.
    if (!isShaking) Show(electricArc, false);
}

int BadgeExchg::StarsLit() const {
    int n = 0;
    for (const GameObject* s : starFrames) {
        // Counts what is drawn, not curLvl. The exact comparison holds because SetImageColor
        // writes the same converted colour.
        const Image* im = s != nullptr ? s->GetComponent<Image>() : nullptr;
        if (im != nullptr && im->color == Color::From(starColor1)) ++n;
    }
    return n;
}

void BadgeExchg::Init(int score) {
    curLvl = score / lvlScore;
    UpdateProgressBar(score);
    DoUpdate(false);
}

void BadgeExchg::UpdateBadge(int score) {
    UpdateProgressBar(score);
    const int old = curLvl;
    curLvl = score / lvlScore;
    if (old < curLvl) {
        DoUpdate(true);
        return;
    }
    // Reached when the level has not risen: a badge at or past its last star but not yet marked
    // full gets the full look here, with its sound.
    if (!isFull && curLvl >= static_cast<int>(starFrames.size())) {
        isFull = true;
        ShowFull(true);
    }
    lastLvl = curLvl;
}

void BadgeExchg::UpdateProgressBar(int sc) {
    if (rndProgress == nullptr) return;
    float angle = 178.0f;
    if (sc / lvlScore < static_cast<int>(starFrames.size())) {
        // With 10000 points per level, a score of 14500 is 4500 into its level: 4500 * 178 / 10000
        // + 2 = 82.1 degrees.
        angle = static_cast<float>(static_cast<double>(sc % lvlScore) * 178.0 / lvlScore + 2.0);
    }
    const Vec3 turned{0.0f, 0.0f, angle};
    if (!(rndProgress->localEuler == turned)) rndProgress->localEuler = turned;
}

std::string BadgeExchg::LevelText(int level) {
    if (level < 1000) return std::to_string(level);
    // Rounded down, so that the badge never claims a level not yet reached.
    if (level < 10000) {
        // 4550 gives 45 tenths and "4.5k"; 4050 gives 40, whose zero is dropped: "4k".
        const int tenths = level / 100;
        return std::to_string(tenths / 10) +
               (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + "k";
    }
    return std::to_string(level / 1000) + "k";
}

void BadgeExchg::DoUpdate(bool playsnd) {
    const int stars = static_cast<int>(starFrames.size());
    if (lvlText != nullptr) {
        const std::string t = LevelText(curLvl);
        if (lvlText->text != t) lvlText->text = t;
    }
    if (curLvl < stars) {
        LightAtStartPos();
        isFull = false;
        Show(bkPartickles, false);
        SetImageColor(badgeIcon, iconColor0);
        for (int i = 0; i < stars; ++i) {
            GameObject* star = starFrames[static_cast<std::size_t>(i)];
            if (i < curLvl) {
                LightStar(star);
            } else {
                SetImageColor(star, starColor0);
            }
        }
        // Several levels gained at once make a single shake. lastLvl must keep its old value until
        // this test is done, so it is updated at the end.
        if (curLvl >= 1 && curLvl - lastLvl >= 1) {
            if (playsnd && onPlaySndEvent.Exists()) onPlaySndEvent.Invoke();
            BadgeShake(playsnd);
        }
    } else {
        isFull = true;
        ShowFull(false);
    }
    lastLvl = curLvl;
}

void BadgeExchg::ShowFull(bool playsnd) {
    LightRun();
    Show(bkPartickles, true);
    SetImageColor(badgeIcon, iconColor1);
    for (GameObject* star : starFrames) LightStar(star);
    // The full look is drawn from level starFrames.size() up, so the sound plays only at exactly
    // that level: with five stars at 5, not at 6.
    if (onPlaySndEvent.Exists() && curLvl <= static_cast<int>(starFrames.size()) && playsnd) {
        onPlaySndEvent.Invoke();
    }
}

void BadgeExchg::BadgeShake(bool playsnd) {
    // A level gained during a shake starts no second one; two routines would both write the
    // camera's background.
    if (isShaking) return;
    isShaking = true;
    if (ani != nullptr) ani->SetTrigger("OnClick");
    Show(electricArc, true);
    const Color32 sc = board->GetCurSkyColor();
    if (onPlayElectricSndEvent.Exists() && playsnd) onPlayElectricSndEvent.Invoke();
    scene().Routines().Start(gameObject().Id(), ElectricArc(0.5f, sc));
}

RoutineRunner::Step BadgeExchg::ElectricArc(float t, Color32 sc) {
    // The captured elapsed and blackShown carry the state between steps; returning false asks for
    // another step, true ends the routine.
    return [this, t, sc, elapsed = 0.0f, blackShown = false](float dt) mutable {
        Camera* cam = scene().MainCamera();
        if (elapsed < t) {
            const float c = std::clamp(elapsed / t, 0.0f, 1.0f);
            auto toward = [c](std::uint8_t from, float to) {
                // Each channel is cut to a whole 0-255 step before scaling: from 200 towards 0,
                // halfway gives 100 / 255.
                return static_cast<float>(static_cast<int>(static_cast<float>(from) +
                                                           (to - static_cast<float>(from)) * c)) /
                       255.0f;
            };
            if (cam != nullptr) {
                cam->backgroundColor = {toward(sc.r, 0.0f), toward(sc.g, 0.0f), toward(sc.b, 0.0f),
                                        toward(sc.a, 255.0f)};
            }
            elapsed += dt;
            return false;
        }
        if (!blackShown) {
            if (cam != nullptr) cam->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
            blackShown = true;
            return false;
        }
        // The sky the board has now: the one the arc started from, unless the
        // player picked another meanwhile.
        const Color32 back = !board->skyColors.empty() ? board->GetCurSkyColor() : sc;
        if (cam != nullptr) cam->backgroundColor = Color::From(back);
        Show(electricArc, false);
        isShaking = false;
        return true;
    };
}

void BadgeExchg::StopLight() {
    // Both must go: the timer would start new sweeps, and a sweep under way would keep moving the
    // light.
    scene().Timers().Cancel(gameObject().Id(), kLightRepeat);
    if (sweep_ != 0) scene().Routines().Stop(sweep_);
    sweep_ = 0;
}

void BadgeExchg::LightAtStartPos() {
    StopLight();
    if (clsLight != nullptr && !(clsLight->localPosition == posLightStart))
        clsLight->localPosition = posLightStart;
}

void BadgeExchg::LightRun() {
    // Clears the earlier timer and sweep, so a repeated call restarts the cycle instead of adding
    // a second one.
    StopLight();
    scene().Timers().InvokeRepeating(gameObject().Id(), kLightRepeat, 0.0, IntervalTime,
                                     [this] { DoLightRun(); });
}

void BadgeExchg::DoLightRun() {
    // Matters when EdgeRunTime is longer than IntervalTime: the old sweep would still be writing
    // the light's position.
    if (sweep_ != 0) scene().Routines().Stop(sweep_);
    // A decoration: the turn never waits for it.
    sweep_ = scene().Routines().Start(gameObject().Id(), RunLightOneTimes(EdgeRunTime), true);
}

RoutineRunner::Step BadgeExchg::RunLightOneTimes(float time) {
    // Runs when the routine is made, before its first step, so the light jumps back at once.
    if (clsLight != nullptr) clsLight->localPosition = posLightStart;
    return [this, time, elapsed = 0.0f](float dt) mutable {
        if (clsLight == nullptr) return true;
        if (elapsed < time) {
            const float u = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
            clsLight->localPosition = Vec3::Lerp(posLightStart, posLightEnd, u);
            elapsed += dt;
            return false;
        }
        // The last interpolated step falls short of the end, so the exact end is set here. A time
        // of zero comes straight to this line.
        clsLight->localPosition = posLightEnd;
        return true;
    };
}

void BadgeExchg::PointMoveIn() {
    if (ani != nullptr) ani->SetTrigger("OnClick");
    board->OnBadgeExchgBtnPlaySndIn();
}

void BadgeExchg::PointMoveOut() {
    if (ani != nullptr) ani->SetTrigger("OnClick");
    board->OnBadgeExchgBtnPlaySndOut();
}

void BadgeExchg::SetImageColor(GameObject* o, Color32 c) {
    Image* im = o != nullptr ? o->GetComponent<Image>() : nullptr;
    const Color want = Color::From(c);
    if (im != nullptr && !(im->color == want)) im->color = want;
}

// DoUpdate calls this for every lit star on each redraw, so stars lit earlier get the trigger
// again along with the new one.
void BadgeExchg::LightStar(GameObject* star) {
    SetImageColor(star, starColor1);
    if (Animator* a = star != nullptr ? star->GetComponent<Animator>() : nullptr)
        a->SetTrigger("OnAction");
}

}  // namespace hx
