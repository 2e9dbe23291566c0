#pragma once

#include "runtime/Object.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hx {

class Board;
class Image;
class Scene;
class SkillSet;
class TextRenderer;
struct ScreenParts;

// One-line tips that say what each skill is. Each shows by itself the first
// time its skill comes into play (energy gained, the poles ready, a removal
// used, a level gained) and again whenever the player holds a
// finger on the skill for a moment, or taps a skill that has nothing else to
// do on a tap. A tip stands beside its skill for a few seconds and goes at
// the next press anywhere; it takes no taps itself. Tips wait while the game
// is paused, the guided game or a dialog shows or the strike is chosen.
//
// Which tips have shown is kept in a small file of its own in the save
// folder (the save file's loader takes a row it does not know for damage,
// so the game record stays as it is). It is written when a tip shows for
// the first time, never while the first start's guided game runs.
class SkillTips : public Component {
  public:
    enum class Tip { Energy, Poles, Removal, Badge, Undo };
    static constexpr int kTips = 5;

    // What each tip is about: its skill's objects on screen (the first holds
    // the skill's place) and whether a plain tap on them shows it too.
    struct Target {
        Tip tip;
        std::vector<GameObject*> objects;
        bool onTap = false;
    };

    Board* board = nullptr;
    SkillSet* skills = nullptr;
    std::vector<Target> targets;
    GameObject* card = nullptr;  // the tip's picture: a panel under a line of text
    Image* panel = nullptr;
    TextRenderer* text = nullptr;

    static constexpr float kHold = 0.5f;     // seconds a finger stays for a long press
    static constexpr float kShowFor = 5.0f;  // seconds a tip stands, unless a press comes
    static constexpr const char* kFileName = "HexriseTips.uml";

    void Awake() override;
    void Update(float dt) override;

    // The line of `tip` as the game stands now.
    std::string TextOf(Tip tip) const;
    // Shows `tip` now (another one showing goes first).
    void Show(Tip tip);
    // The tip showing now, none while it fades out or is gone.
    std::optional<Tip> Showing() const;
    // Whether `tip` has shown by itself already, here or on an earlier start.
    bool Seen(Tip tip) const { return seen_[static_cast<std::size_t>(tip)]; }
    // The skill of `tip` has just been used for the first time, here or on an
    // earlier start: its tip shows as soon as it may (the skills that show
    // their use themselves are watched).
    void FirstUse(Tip tip);
    // Whether the press now ending showed a tip: the skill's own control
    // leaves the press alone then. Valid while the release is dispatched.
    bool TookPress() const { return tookPress_; }

  private:
    bool InPlay() const;
    void WatchFirstTimes();
    void WatchPresses();
    const Target* TargetUnder(Vec2 pointer) const;
    void Place(const Target& target);
    void Animate();
    void Hide();
    void Load();
    void Save() const;

    std::array<bool, kTips> seen_{};
    std::deque<Tip> waiting_;  // first times that came while a tip showed or play was held
    std::optional<Tip> showing_;
    double shownAt_ = 0.0;  // scene time the tip showed
    double fadeAt_ = -1.0;  // and it began to fade out, -1 before
    int lastEnergy_ = -1;   // the energy and the badge's level a frame ago in play
    int lastLevel_ = -1;
    // The press being watched for a long one.
    const Target* pressed_ = nullptr;
    double pressedAt_ = 0.0;
    Vec2 pressedWhere_;
    bool tookPress_ = false;
};

namespace screen {

// The tips of the skills on `parts` (built before), and their card.
SkillTips& BuildSkillTips(Scene& s, Board& board, ScreenParts& parts);

}  // namespace screen
}  // namespace hx
