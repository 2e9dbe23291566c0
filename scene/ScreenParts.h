#pragma once

#include "runtime/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace hx {

class Board;
class HelpBoard;
class Scene;
class SkillTips;
class SpriteRenderer;
class StatsScreen;
class TextRenderer;

// The objects around the board that the layout places and the bindings keep
// up to date. The scene's builders fill it in as they make them.
struct ScreenParts {
    // Header.
    GameObject* score = nullptr;     // the big score text
    GameObject* scoreAdd = nullptr;  // where "+N" texts rise from
    GameObject* bestCaption = nullptr;
    GameObject* bestScore = nullptr;
    GameObject* bestBlock = nullptr;  // the hexagon of the best block
    GameObject* bestBlockCaption = nullptr;
    GameObject* pause = nullptr;  // holder of the pause button
    GameObject* undo = nullptr;   // the undo button, on the other side of the header
    // Foot: the neighbour swap.
    GameObject* swapCaption = nullptr;
    GameObject* swapScore = nullptr;
    // Preview row: its root (the waiting blocks are its children), its slot
    // line and the tray under it.
    GameObject* buffer = nullptr;
    GameObject* bufferPos = nullptr;
    GameObject* tray = nullptr;
    // Pause panel, its two markers, the mask behind it, the new-game question.
    GameObject* panel = nullptr;
    GameObject* panelShow = nullptr;
    GameObject* panelHide = nullptr;
    GameObject* mask = nullptr;
    GameObject* confirm = nullptr;
    TextRenderer* modeCaption = nullptr;
    TextRenderer* soundCaption = nullptr;
    TextRenderer* musicCaption = nullptr;
    // The vibration switch (its two buttons and caption), where the device
    // vibrates; the game's ID bar's caption; the question of the new-game card.
    GameObject* vibrationOff = nullptr;
    GameObject* vibrationOn = nullptr;
    TextRenderer* vibrationCaption = nullptr;
    TextRenderer* gameIdCaption = nullptr;
    TextRenderer* confirmQuestion = nullptr;
    TextRenderer* confirmAnswer = nullptr;
    std::vector<GameObject*> skySwatches;  // one per sky colour; child 0 is its ring
    // Game-over card: the sliding frame, the card itself (sized to the view),
    // the dim behind it, its texts, the best block's hexagon and number, and
    // the banner of a new best.
    GameObject* overHolder = nullptr;
    GameObject* overBody = nullptr;
    GameObject* overMask = nullptr;
    TextRenderer* overScore = nullptr;
    TextRenderer* overBest = nullptr;
    TextRenderer* overNewBest = nullptr;
    GameObject* overBanner = nullptr;
    SpriteRenderer* overBestBlock = nullptr;
    SpriteRenderer* overBestBlockValue = nullptr;
    GameObject* overSparks = nullptr;
    // The statistics screen: its panel (placed and sized by the layout), the
    // dim behind it, its plot and histogram areas, and its component.
    GameObject* stats = nullptr;
    GameObject* statsDim = nullptr;
    GameObject* statsPlot = nullptr;
    GameObject* statsHistogram = nullptr;
    StatsScreen* statsScreen = nullptr;
    // The skills: each builds its look around a root that the layout places,
    // centred on the root, within the room given here (world units at scale
    // 1, portrait; the layout may scale a root down where there is less).
    GameObject* energy = nullptr;   // the energy gauge: beside the board, left; 0.8 wide, 8 high
    GameObject* poles = nullptr;    // the four poles: beside the board, right; 0.8 wide, 9 high
    GameObject* removal = nullptr;  // the removal button (`btnDelRandom`): foot, right; 2.4 by 1.2
    GameObject* badge = nullptr;    // the level badge: foot, left; 2.4 by 1.2
    GameObject* gems = nullptr;     // the gem panel: lowest row, left; 2.6 by 0.7
    GameObject* version = nullptr;  // the version label: lowest row, right; right-aligned text
    // The skills' tips; a long press that shows one is not the skill's own tap.
    SkillTips* tips = nullptr;
    // The help button's holder (`helpBtnPanel`). It keeps its place on the
    // screen wherever the camera looks, so that the same button opens the
    // guided game and leaves it.
    GameObject* help = nullptr;
    // The guided first game, seen with the camera on its root (22 below the
    // board's view): its board, its preview row (root, slot line, tray), the
    // instruction line with its two places (over the preview row; over the
    // Play control once the end mask shows), the removal button, the hand
    // pointing at it, the finger on the next cell, the end mask and the Play
    // control. The layout places them all. The curtain covers the board's foot
    // where the two views meet, fading in as the camera goes down.
    HelpBoard* helpBoard = nullptr;
    GameObject* helpCurtain = nullptr;
    GameObject* helpRoot = nullptr;
    GameObject* helpBuffer = nullptr;
    GameObject* helpBufferPos = nullptr;
    GameObject* helpTray = nullptr;
    GameObject* helpText = nullptr;
    GameObject* helpTextTop = nullptr;
    GameObject* helpTextEnd = nullptr;
    GameObject* helpRemoval = nullptr;
    GameObject* helpHand = nullptr;
    GameObject* helpFinger = nullptr;
    GameObject* helpMask = nullptr;
    GameObject* helpPlay = nullptr;
};

// The names of the controls a player can press, as the scenario runner
// spells them: the pause button, the undo button; the pause panel's resume, new game (which
// asks first), its confirmation and cancel, the sound and music switches, the
// display mode and the sky colour, the daily game (which asks too), the
// vibration switch (where the device vibrates) and the game's ID (a press
// copies it); the game-over card; the statistics screen's opening (on the
// pause panel and the game-over card) and its close.
// The skills add the removal button, the poles, the gem panel and the gem
// dialog's close control; the guided game its help button (which opens and
// leaves it), its Play control and its removal button.
inline constexpr const char* kControlNames[] = {
    "pause", "resume", "newgame",    "confirm",    "cancel", "sound",     "music", "mode",
    "sky",   "again",  "stats",      "statsclose", "remove", "poles",     "gems",  "gemsclose",
    "help",  "toplay", "helpremove", "undo",       "daily",  "vibration", "gameid"};

// A control the scenario runner can press and the layout reports, by name.
// A name may stand for two objects of which one is shown (a switch).
struct NamedControl {
    std::string name;
    std::vector<GameObject*> objects;
};

namespace screen {

// The head of the screen: score, best score, best block, pause button.
void BuildHeader(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls);
// The undo button: dimmed while there is nothing to take back, when it
// refuses a press with the refusal sound and shows its tip (the tips are
// built after it).
void BuildUndoButton(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls);
// The pause panel with its switches and the new-game question.
void BuildPausePanel(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls);
// The pause panel's bar of the game's ID at `y` (a press copies the ID to the
// clipboard and says so for a moment), and what keeps it and the vibration
// switch in step with the game.
void BuildGameIdRow(Scene& s, Board& board, ScreenParts& parts, GameObject& panel, float y,
                    std::vector<NamedControl>& controls);
// The card shown when the board is full.
void BuildGameOverCard(Scene& s, Board& board, ScreenParts& parts,
                       std::vector<NamedControl>& controls);
// The skills on screen, each with its component: the energy gauge, the poles
// of the strike, the removal button, the level badge, the gems and the
// version label.
void BuildEnergyGauge(Scene& s, Board& board, ScreenParts& parts,
                      std::vector<NamedControl>& controls);
void BuildPoles(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls);
void BuildRemovalButton(Scene& s, Board& board, ScreenParts& parts,
                        std::vector<NamedControl>& controls);
void BuildBadge(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls);
void BuildGemsAndVersion(Scene& s, Board& board, ScreenParts& parts,
                         std::vector<NamedControl>& controls);
// The guided first game under `board.gameHelpBoard`: its board with the
// script, its own preview row, the finger, the hand, the removal button, the
// end mask and the Play control; and the help button in `board.helpBtnPanel`.
void BuildTutorial(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls);

}  // namespace screen
}  // namespace hx
