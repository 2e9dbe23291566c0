// The guided first game, built below the board where the camera looks while
// it runs: a board of its own with the script, its preview row, the finger on
// the next cell, the removal button and the hand pointing at it, the
// instruction line, the end mask and the Play control. Also the help button
// on the main screen that opens and leaves it.

#include "board/BlockBuffer.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/TutorialScript.h"
#include "tutorial/HelpBoard.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hx::screen {
namespace {

using namespace kit;

// ---- the script ------------------------------------------------------------------
//
// Cells are numbered row by row from the bottom left (index = row * 5 +
// column; odd columns stand half a cell higher):
//
//   row 7:  35 36 37 38 39        .  .  .  2  .
//   row 6:  30 31 32 33 34        1  1  .  1  .
//   row 5:  25 26 27 28 29        1  .  3  3  .
//   row 4:  20 21 22 23 24        .  .  .  3  .
//   row 3:  15 16 17 18 19        .  2  .  2  4
//   row 2:  10 11 12 13 14        2  .  2  .  .
//   row 1:   5  6  7  8  9        .  .  .  4  4
//   row 0:   0  1  2  3  4        .  .  1  2  .
//
// 1. the 2 on 10 goes to 17 (by 11) beside the 2s on 12, 16 and 18: a 4.
// 2. that 4 goes to 14 (by 13) beside the 4s on 8, 9 and 19: a 6.
// 3. the 1 on 33 goes to 26 (by 32) beside the 1s on 25, 30 and 31: a 3,
//    which meets the 3s on 27, 28 and 23 at once: a 5.
// Every move merges, so the preview row never drops a block here, and no
// group of four stands before its move. The small blocks on 2, 3 and 38 take
// part in nothing; the removal at the end takes them.
const std::vector<int> kStartPos = {10, 12, 16, 18, 8, 9, 19, 25, 30, 31, 33, 27, 28, 23, 2, 3, 38};
const std::vector<int> kStartVal = {2, 2, 2, 2, 4, 4, 4, 1, 1, 1, 1, 3, 3, 3, 1, 2, 2};
const std::vector<int> kSteps = {10, 17, 17, 14, 33, 26};
// Each line asks for the tap the finger points at, as the board stands once
// the move before it has played out.
const std::vector<std::string> kStepTexts = {
    "Tap this block to pick it up",        "Send it to this free cell",
    "They merged and rose by two: tap it", "Send it beside three of its kind",
    "Tap this one: merges can chain",      "Send it here for a chain of merges",
};
const char* const kRemovalText = "Tap the button: it clears small blocks";
const char* const kEndText = "Ready? Let's play!";

// ---- looks -------------------------------------------------------------------------

constexpr int kHandPx = 200;
constexpr int kHandSidewaysPx = 112;  // the height of the hand's picture, pointing sideways
constexpr float kFingerTurn = 35.0f;  // pointing up and to the left, from below right of the cell
constexpr float kHandTurn = -90.0f;   // pointing right, at the button
constexpr float kRemovalW = 2.4f;
constexpr float kRemovalH = 1.2f;
constexpr float kPlayW = 4.2f;
constexpr float kPlayH = 1.5f;

struct Looks {
    SpriteRef finger, hand, question, flat;
};

// Made once, on first use.
const Looks& GetLooks() {
    static const Looks looks{art::PointingHand(kHandPx, kHandPx, kFingerTurn),
                             art::PointingHand(kHandPx, kHandSidewaysPx, kHandTurn),
                             art::Text("icon-help", "?", 0.8f), art::Flat(8)};
    return looks;
}

// A pointer's picture moving to and fro along where it points: a couple of
// nudges each time the pointer shows at a new place, then still until it
// moves on, so that a game waiting for the player's tap draws nothing.
class Nudge : public Component {
  public:
    Vec3 rest;
    Vec2 along;  // unit direction of the finger
    float reach = 0.14f;
    float period = 0.9f;  // one nudge, seconds
    int nudges = 2;

    void Update(float) override {
        const GameObject* holder = gameObject().Parent();
        const Vec3 place = holder != nullptr ? holder->Position() : Vec3{};
        if (!shown_ || place.x != place_.x || place.y != place_.y) {
            shown_ = true;
            place_ = place;
            start_ = scene().Time();
        }
        const float t = static_cast<float>(scene().Time() - start_);
        float k = 0.0f;
        if (t < period * static_cast<float>(nudges)) {
            k = reach * 0.5f * (1.0f - std::cos(6.2831853f * t / period));
            scene().KeepAwake();
        }
        const Vec3 at{rest.x + along.x * k, rest.y + along.y * k, rest.z};
        const Vec3 now = gameObject().localPosition;
        if (now.x != at.x || now.y != at.y) gameObject().localPosition = at;
    }

  private:
    bool shown_ = false;
    Vec3 place_;
    double start_ = 0.0;
};

// The guided game's screen while it shows: the instruction line stands over
// the preview row, or over the Play control once the end mask is out; the
// removal button is greyed while it takes no taps; the curtain over the
// board's foot is as opaque as the camera is far down, and what it covers
// wholly is not drawn meanwhile. Writes only what changed.
class TutorialLook : public Component {
  public:
    HelpBoard* help = nullptr;
    SpriteRenderer* curtain = nullptr;
    GameObject* text = nullptr;
    GameObject* textTop = nullptr;
    GameObject* textEnd = nullptr;
    Button* removal = nullptr;
    Image* removalFace = nullptr;
    // The main screen's parts at its foot, which the curtain covers.
    std::vector<GameObject*> underCurtain;

    void Update(float) override {
        if (help == nullptr) return;
        const GameObject* at = help->MaskShown() ? textEnd : textTop;
        if (text != nullptr && at != nullptr) {
            const Vec3 p = at->Position();
            const Vec3 q = text->Position();
            if (p.x != q.x || p.y != q.y) text->SetPosition({p.x, p.y, q.z});
        }
        if (removal != nullptr && removalFace != nullptr) {
            SetColor(removalFace->color,
                     Color::From(removal->interactable ? palette::kButton : palette::kButtonOff));
        }
        const Camera* cam = scene().MainCamera();
        const float down = gameObject().Position().y;
        if (curtain != nullptr && cam != nullptr && down < 0.0f) {
            // The sky is drawn a little lighter towards the top of the screen,
            // where the curtain hangs.
            const Color c = cam->backgroundColor;
            auto top = [](float v) { return std::min(1.0f, v * 1.105f + 0.019f); };
            const float a = std::clamp(cam->gameObject().Position().y / down, 0.0f, 1.0f);
            SetColor(curtain->color, {top(c.r), top(c.g), top(c.b), a});
            // Nothing under an opaque curtain is seen: it need not be drawn (nor
            // its pictures painted before the guided game's first picture).
            const bool covered = a >= 1.0f && curtain->gameObject().ActiveInHierarchy();
            for (GameObject* o : underCurtain) {
                if (o != nullptr && o->ActiveSelf() == covered) o->SetActive(!covered);
            }
        }
    }

  private:
    static void SetColor(Color& c, const Color& want) {
        if (!(c == want)) c = want;
    }
};

// A pointer: the object stands where the tip points; its picture hangs off it.
GameObject& Pointer(Scene& s, GameObject& parent, const std::string& name, const SpriteRef& picture,
                    float turn) {
    GameObject& o = Local(s, parent, name, {0.0f, 0.0f, 0.0f});
    const Vec2 tip = art::PointingHandTip(kHandPx, turn);
    GameObject& pic = Local(s, o, "Picture", {-tip.x, -tip.y, 0.0f});
    AddSprite(pic, picture, {kFloat, 0});
    auto& nudge = pic.AddComponent<Nudge>();
    nudge.rest = pic.localPosition;
    const float len = std::hypot(tip.x, tip.y);
    nudge.along = {tip.x / len, tip.y / len};
    o.SetActive(false);
    return o;
}

void BuildHelpButton(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls) {
    GameObject& holder = *board.helpBtnPanel;
    GameObject& button = IconButton(
        s, &holder, "BtnHelp", holder.Position(), GetLooks().question,
        Color::From(palette::kButton), {kHud, 6}, [&board] { board.OnGamePauseFromHelp(); }, 0.88f);
    parts.help = &holder;
    controls.push_back({"help", {&button}});
}

// The tutorial's removal button, built like the main one: a use in its disc
// and what it takes.
Button& BuildRemoval(Scene& s, GameObject& root, HelpBoard& help, ScreenParts& parts,
                     Image*& face) {
    const Art& art = GetArt();
    GameObject& o = Local(s, root, "BtnRandomHelp", {0.0f, 0.0f, 0.0f});
    face = &AddImage(Local(s, o, "Face", {}), art.panel, {kRemovalW, kRemovalH}, {kHud, 1},
                     palette::kButtonOff);
    GameObject& disc = Local(s, o, "Stock", {-0.74f, 0.0f, 0.0f});
    disc.localScale = {0.62f, 0.62f, 1.0f};
    AddSprite(disc, art.button, {kHud, 3}, Color::From(palette::kPanel));
    AddText(Local(s, o, "StockCount", {-0.74f, 0.0f, 0.0f}), "1", 0.46f, {kHud, 4},
            Color::From(palette::kButton));
    AddText(Local(s, o, "Text", {0.4f, 0.0f, 0.0f}), "Remove 3", 0.34f, {kHud, 4},
            Color::From(palette::kIconInk))
        .maxWidth = 1.55f;
    auto& b = o.AddComponent<Button>();
    b.size = {kRemovalW, kRemovalH};
    b.sorting = {kHud, 1};
    b.onClick.push_back([&help] { help.BtnRandomPress(); });
    parts.helpRemoval = &o;
    return b;
}

// The Play control, on the end mask: it shows with it.
GameObject& BuildPlay(Scene& s, GameObject& mask, Board& board) {
    const Art& art = GetArt();
    GameObject& o = Local(s, mask, "BtnToPlay", {0.0f, 0.0f, 0.0f});
    AddImage(Local(s, o, "Face", {}), art.panel, {kPlayW, kPlayH}, {kCard, 31},
             palette::kButtonWarm);
    GameObject& icon = Local(s, o, "Icon", {-1.05f, 0.0f, 0.0f});
    icon.localScale = {1.1f, 1.1f, 1.0f};
    AddSprite(icon, art.play, {kCard, 32}, Color::From(palette::kIconInk));
    TextRenderer& t = AddText(Local(s, o, "Caption", {0.35f, 0.0f, 0.0f}), "Play", 0.72f,
                              {kCard, 32}, Color::From(palette::kIconInk));
    t.outline = Color::From(palette::kTextShadow);
    auto& b = o.AddComponent<Button>();
    b.size = {kPlayW, kPlayH};
    b.sorting = {kCard, 33};
    b.onClick.push_back([&board] { board.OnGameResumeFromHelp(); });
    return o;
}

}  // namespace

void BuildTutorial(Scene& s, Board& board, ScreenParts& parts,
                   std::vector<NamedControl>& controls) {
    assert(board.gameHelpBoard != nullptr && board.helpBtnPanel != nullptr &&
           "the main scene makes the tutorial's root and the help button's holder first");
    const Art& art = GetArt();
    const Looks& looks = GetLooks();
    BuildHelpButton(s, board, parts, controls);

    GameObject& root = *board.gameHelpBoard;
    parts.helpRoot = &root;
    GameObject& helpObj = Local(s, root, "HelpBoardRules", {0.0f, 0.0f, 0.0f});
    auto& help = helpObj.AddComponent<HelpBoard>();
    parts.helpBoard = &help;
    board.helpBoard = &help;
    help.mainBoard = &board;
    help.hNum = kTutorialCols;
    help.vNum = kTutorialRows;
    help.TakeLookOf(board);
    help.GridsTrans = &Local(s, helpObj, "GridsTrans", {0.0f, 0.0f, 0.0f});
    help.startBlockPos = kStartPos;
    help.startBlockVal = kStartVal;
    help.moveStepPos = kSteps;
    help.stepTexts = kStepTexts;
    help.removalText = kRemovalText;
    help.endText = kEndText;

    // Its own preview row, with the slot line above its grid.
    GameObject& bufObj = Local(s, root, "HelpBlockBuffer", {0.0f, 0.0f, 0.0f});
    bufObj.localScale = {0.72f, 0.72f, 1.0f};
    GameObject& prePos = Local(s, bufObj, "PrePos", {0.0f, 0.0f, 0.0f});
    auto& buffer = bufObj.AddComponent<BlockBuffer>();
    buffer.TakeLookOf(*board.preBlockBuffer);
    buffer.board = &help;
    buffer.prePosTrans = &prePos;
    help.preBlockBuffer = &buffer;
    parts.helpBuffer = &bufObj;
    parts.helpBufferPos = &prePos;
    GameObject& tray = Local(s, root, "HelpPreviewTray", {0.0f, 0.0f, 0.0f});
    AddSprite(tray, art.panel, {kBoard, -4}, Color::From(palette::kTray));
    tray.localScale = {1.55f, 0.2f, 1.0f};
    parts.helpTray = &tray;

    GameObject& finger = Pointer(s, root, "HelpFinger", looks.finger, kFingerTurn);
    help.helpFinger = &finger;
    parts.helpFinger = &finger;
    GameObject& hand = Pointer(s, root, "ImgHandHelp", looks.hand, kHandTurn);
    help.imgHandHelp = &hand;
    parts.helpHand = &hand;

    Image* removalFace = nullptr;
    Button& removal = BuildRemoval(s, root, help, parts, removalFace);
    help.btnRandomHelp = &removal;
    board.btnRandomHelp = &removal;
    controls.push_back({"helpremove", {&removal.gameObject()}});

    // The end: a dark mask over everything, which also takes the taps beside
    // the Play control.
    GameObject& mask = Local(s, root, "AreaMask", {0.0f, 0.0f, 0.0f});
    AddSprite(mask, art.white, {kCard, 30}, Color{0.0f, 0.0f, 0.0f, 0.0f});
    auto& swallow = mask.AddComponent<Button>();
    swallow.size = art.white->Size();
    swallow.sorting = {kCard, 30};
    mask.SetActive(false);
    help.areaMask = &mask;
    parts.helpMask = &mask;
    GameObject& play = BuildPlay(s, mask, board);
    help.btnToPlay = &play;
    parts.helpPlay = &play;
    controls.push_back({"toplay", {&play}});
    help.btnHelpPanel = board.helpBtnPanel;

    GameObject& curtain = Local(s, root, "HelpCurtain", {0.0f, 0.0f, 0.0f});
    auto& curtainLook = AddSprite(curtain, looks.flat, {kMask, -1}, Color{0.0f, 0.0f, 0.0f, 0.0f});
    parts.helpCurtain = &curtain;

    GameObject& text = Local(s, root, "HelpText", {0.0f, 0.0f, 0.0f});
    help.helpText = &AddText(text, "", 0.5f, {kCard, 34});
    help.helpText->outline = Color::From(palette::kTextShadow);
    parts.helpText = &text;
    parts.helpTextTop = &Local(s, root, "HelpTextTop", {0.0f, 0.0f, 0.0f});
    parts.helpTextEnd = &Local(s, root, "HelpTextEnd", {0.0f, 0.0f, 0.0f});

    auto& look = root.AddComponent<TutorialLook>();
    look.help = &help;
    look.curtain = &curtainLook;
    look.text = &text;
    look.textTop = parts.helpTextTop;
    look.textEnd = parts.helpTextEnd;
    look.removal = &removal;
    look.removalFace = removalFace;
    look.underCurtain = {parts.badge, parts.gems, parts.version, parts.swapCaption,
                         parts.swapScore};
}

}  // namespace hx::screen
