// The pause panel: resume, new game and the daily game, the sound and music
// switches (and vibration where the device has it), the display mode, the
// sky colour, the statistics (the statistics screen adds its button at the
// title's right) and the game's ID; a new game asks once before the running game
// is thrown away.
#include "board/Board.h"
#include "rules/GameId.h"
#include "runtime/DateTime.h"
#include "runtime/Device.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/ScreenRects.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"

#include <algorithm>

namespace hx::screen {
namespace {

using namespace kit;

// The panel's rows from the top, world units from its middle.
constexpr float kTitleY = ui::kPanelTitleY;
constexpr float kPlayRowY = 3.45f;
constexpr float kSwitchRowY = 0.85f;
constexpr float kModeY = -1.55f;
constexpr float kSkyY = -3.15f;
constexpr float kGameIdY = -4.75f;

// The question before the running game is thrown away: for a new game of a
// fresh seed, or for today's daily game (UTC), which the answer then deals.
void AskForNewGame(Board& board, ScreenParts& parts, bool daily) {
    board.nextGameId.reset();
    board.nextDailyDay.clear();
    if (daily) {
        int y = 0, m = 0, d = 0;
        UtcDayParts(LocalClock::Now(), y, m, d);
        GameId id = DailyGameId(y, m, d);
        board.nextGameId = id;
        board.nextDailyDay = DayText(DayNumber(y, m, d));
    }
    if (parts.confirmQuestion != nullptr) {
        parts.confirmQuestion->text = daily ? "Play today's game?" : "Start a new game?";
    }
    if (parts.confirmAnswer != nullptr)
        parts.confirmAnswer->text = daily ? "daily game" : "new game";
    parts.confirm->SetActive(true);
}

TextRenderer& Caption(Scene& s, GameObject& parent, const std::string& name, Vec3 local,
                      const std::string& text, float height, Color c, int order = 3) {
    GameObject& o = Local(s, parent, name, local);
    return AddText(o, text, height, {kPanel, order}, c);
}

// A wide flat button on the panel, its face `w` by `h` world units.
GameObject& Bar(Scene& s, GameObject& parent, const std::string& name, Vec3 local, float w, float h,
                Color face, Sorting sort, std::function<void()> fn) {
    GameObject& o = Local(s, parent, name, local);
    auto& img = o.AddComponent<Image>();
    // A face of its own shape, so its corners stay round.
    img.sprite = art::Panel(static_cast<int>(w * 100.0f), static_cast<int>(h * 100.0f), 34);
    img.size = {w, h};
    img.color = face;
    img.sorting = sort;
    auto& b = o.AddComponent<Button>();
    b.size = {w, h};
    b.sorting = sort;
    b.onClick.push_back(std::move(fn));
    return o;
}

// A sky colour as its swatch shows it: the same hue, brighter and a little
// more saturated, so that the four near-black skies read apart.
Color SwatchColor(Color32 sky) {
    const float r = sky.r / 255.0f, g = sky.g / 255.0f, b = sky.b / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const float s = hi > 0.0f ? std::min(0.8f, 1.25f * (hi - lo) / hi) : 0.0f;
    constexpr float v = 0.78f;
    // Each channel keeps its place between the lowest and the highest.
    auto channel = [&](float c) {
        const float t = hi > lo ? (c - lo) / (hi - lo) : 1.0f;
        return v * (1.0f - s) + v * s * t;
    };
    return {channel(r), channel(g), channel(b), 1.0f};
}

}  // namespace

void BuildPausePanel(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    // The dim over the still board; it takes every tap the panel does not, so
    // nothing under it answers while the game is paused.
    GameObject& mask = Child(s, nullptr, "PanelPauseMask", {0.0f, 0.0f, 0.0f});
    AddSprite(mask, art.white, {kMask, 0}, Color::From(ui::kPauseDim));
    mask.localScale = {40.0f, 60.0f, 1.0f};
    auto& swallowDim = mask.AddComponent<Button>();
    swallowDim.size = {0.64f, 0.64f};
    swallowDim.sorting = {kMask, 0};
    mask.SetActive(false);
    board.panelPauseMask = &mask;
    parts.mask = &mask;

    board.panelPauseShow = &Child(s, nullptr, "PanelPauseShow", {0.0f, 0.0f, 0.0f});
    board.panelPauseHide = &Child(s, nullptr, "PanelPauseHide", {-10.5f, 0.0f, 0.0f});
    parts.panelShow = board.panelPauseShow;
    parts.panelHide = board.panelPauseHide;
    GameObject& panel = Child(s, nullptr, "PanelPause", {-10.5f, 0.0f, 0.0f});
    board.panelPause = &panel;
    parts.panel = &panel;

    const Color ink = Color::From(ui::kDialogInk);
    const Color face = Color::From(ui::kDialogButton);
    const Color warm = Color::From(ui::kDialogWarm);
    const Color onFace = Color::From(palette::kIconInk);
    GameObject& bg = Local(s, panel, "PanelBg", {0.0f, 0.0f, 0.0f});
    AddImage(bg, art.panel, {ui::kPanelW, ui::kPanelH}, {kPanel, 0}, ui::kDialogFace);
    // Left of the middle: the statistics button stands at the line's right end.
    Caption(s, panel, "Title", {-0.6f, kTitleY, 0.0f}, "Paused", 0.95f, ink, 2);

    // The two rows of round buttons, each spread evenly over the panel's
    // width: a switch is a pair of buttons at one place, one of them shown.
    struct Round {
        const char* name;
        SpriteRef icon;
        Color face;
        std::function<void()> fn;
        GameObject** out;
        const char* caption;  // the caption under the place; null for the second of a pair
        TextRenderer** captionOut;
        const char* widest = nullptr;  // the caption's longest wording, when it changes
    };
    // The captions of a row share one letter height, the largest at which
    // the widest of them fits its place.
    auto row = [&](float y, const std::vector<Round>& items) {
        int places = 0;
        for (const Round& r : items) places += r.caption != nullptr ? 1 : 0;
        const float step = places >= 3 ? 2.35f : 3.4f;
        float height = 0.44f;
        for (const Round& r : items) {
            if (r.caption == nullptr) continue;
            const float em = TextWidthPerEm(r.widest != nullptr ? r.widest : r.caption);
            if (em > 0.0f) height = std::min(height, (step - 0.2f) / em);
        }
        float x = -0.5f * step * static_cast<float>(places - 1) - step;
        for (const Round& r : items) {
            if (r.caption != nullptr) x += step;
            GameObject& b = IconButton(s, &panel, r.name, panel.Position() + Vec3{x, y, 0.0f},
                                       r.icon, r.face, {kPanel, 2}, r.fn, 1.45f);
            b.localPosition = {x, y, 0.0f};
            if (r.out != nullptr) *r.out = &b;
            if (r.caption == nullptr) continue;
            TextRenderer& t = Caption(s, panel, std::string(r.name) + "Caption",
                                      {x, y - 1.3f, 0.0f}, r.caption, height, ink);
            t.maxWidth = step - 0.15f;
            if (r.captionOut != nullptr) *r.captionOut = &t;
        }
    };
    const Color off = Color::From(ui::kDialogOff);
    GameObject* newGame = nullptr;
    GameObject* daily = nullptr;
    std::vector<Round> plays = {
        {"BtnResume", art.play, face, [&board] { board.OnGameResume(false); }, &board.btnResume,
         "resume", nullptr},
        {"BtnNewGame", art.renew, warm, [&board, &parts] { AskForNewGame(board, parts, false); },
         &newGame, "new game", nullptr}};
    // The daily game is on the board of its ID (the default one) only.
    const GameId dailyBoard;
    if (board.hNum == dailyBoard.cols && board.vNum == dailyBoard.rows) {
        plays.push_back({"BtnDaily", art::Icon("daily", 80), warm,
                         [&board, &parts] { AskForNewGame(board, parts, true); }, &daily,
                         "daily game", nullptr});
    }
    row(kPlayRowY, plays);
    std::vector<Round> switches = {
        {"BtnSoundOff", art.sound, face, [&board] { board.OnSwitchSoundPlay(false); },
         &board.btnSoundOff, "sound on", &parts.soundCaption, "sound off"},
        {"BtnSoundOn", art.mute, off, [&board] { board.OnSwitchSoundPlay(true); },
         &board.btnSoundOn, nullptr, nullptr},
        {"BtnMusicOff", art.music, face, [&board] { board.OnSwitchMusicPlay(false); },
         &board.btnMusicOff, "music on", &parts.musicCaption, "music off"},
        {"BtnMusicOn", art.nomusic, off, [&board] { board.OnSwitchMusicPlay(true); },
         &board.btnMusicOn, nullptr, nullptr}};
    // Vibration only where the device has it.
    const Device* device = Device::Current();
    if (device != nullptr && device->CanVibrate()) {
        switches.push_back({"BtnVibrationOff", art::Icon("vibrate", 80), face,
                            [&board] { board.OnSwitchVibration(false); }, &parts.vibrationOff,
                            "vibration on", &parts.vibrationCaption, "vibration off"});
        switches.push_back({"BtnVibrationOn", art::Icon("novibrate", 80), off,
                            [&board] { board.OnSwitchVibration(true); }, &parts.vibrationOn,
                            nullptr, nullptr});
    }
    row(kSwitchRowY, switches);
    board.btnSoundOn->SetActive(false);
    board.btnMusicOn->SetActive(false);
    if (parts.vibrationOn != nullptr) parts.vibrationOn->SetActive(false);

    // The display mode: the bar names the mode in use; a press steps to the next.
    GameObject& mode = Bar(s, panel, "BtnMode", {0.0f, kModeY, 0.0f}, 6.2f, 1.1f, face, {kPanel, 1},
                           [&board] { board.ChangeGameMode(); });
    parts.modeCaption =
        &Caption(s, mode, "ModeCaption", {0.0f, 0.0f, 0.0f}, "numbers and colours", 0.46f, onFace);
    parts.modeCaption->maxWidth = 5.8f;

    // The sky colour: a swatch of every colour, the one in use framed; the
    // frame stays inside the bar.
    GameObject& sky =
        Bar(s, panel, "BtnSky", {0.0f, kSkyY, 0.0f}, 6.2f, 1.5f, Color::From(ui::kSwatchBar),
            {kPanel, 1}, [&board] { board.ChangeSkyColor(-1); });
    Caption(s, sky, "SkyCaption", {-2.35f, 0.0f, 0.0f}, "sky", 0.46f, ink);
    const auto skies = palette::SkyColors();
    constexpr float kSwatch = 0.9f;  // world units
    constexpr float kFrame = 1.2f;
    const float side = art.white->Size().x;
    for (std::size_t k = 0; k < skies.size(); ++k) {
        const float x = -1.15f + 1.18f * static_cast<float>(k);
        GameObject& sw = Local(s, sky, "Swatch" + std::to_string(k), {x, 0.0f, 0.0f});
        sw.localScale = {kSwatch / side, kSwatch / side, 1.0f};
        GameObject& ring = Local(s, sw, "Ring", {0.0f, 0.0f, 0.0f});
        ring.localScale = {kFrame / kSwatch, kFrame / kSwatch, 1.0f};
        AddSprite(ring, art.white, {kPanel, 2}, Color::From(ui::kDialogInk));
        AddSprite(sw, art.white, {kPanel, 3}, SwatchColor(skies[k]));
        parts.skySwatches.push_back(&sw);
    }
    // The label the rules keep up to date; the swatches show it instead.
    GameObject& idx = Local(s, sky, "SkyIdx", {0.0f, 0.0f, 0.0f});
    board.skyColorIdx = &AddText(idx, "0", 0.3f, {kPanel, 3}, ink);
    board.skyColorIdx->enabled = false;

    // "New game" asks first, on a card of its own over the whole panel.
    GameObject& confirm = Local(s, panel, "ConfirmNewGame", {0.0f, 0.0f, 0.0f});
    {
        GameObject& shade = Local(s, confirm, "Shade", {0.0f, 0.0f, 0.0f});
        AddImage(shade, art.panel, {ui::kPanelW, ui::kPanelH}, {kPanel, 6}, ui::kDialogFace);
        auto& swallow = shade.AddComponent<Button>();  // taps beside the two answers do nothing
        swallow.size = {ui::kPanelW, ui::kPanelH};
        swallow.sorting = {kPanel, 6};
        GameObject& q = Local(s, confirm, "Question", {0.0f, 2.6f, 0.0f});
        parts.confirmQuestion = &AddText(q, "Start a new game?", 0.72f, {kPanel, 7}, ink);
        parts.confirmQuestion->maxWidth = 6.6f;
        GameObject& q2 = Local(s, confirm, "Warning", {0.0f, 1.6f, 0.0f});
        AddText(q2, "this game will be lost", 0.46f, {kPanel, 7}, Color::From(ui::kDialogMuted));
        GameObject& yes = Bar(s, confirm, "BtnConfirm", {0.0f, -0.3f, 0.0f}, 5.4f, 1.3f, warm,
                              {kPanel, 8}, [&board, &confirm] {
                                  confirm.SetActive(false);
                                  board.OnGameResume(true);
                              });
        parts.confirmAnswer =
            &Caption(s, yes, "ConfirmCaption", {0.0f, 0.0f, 0.0f}, "new game", 0.52f, onFace, 9);
        GameObject& no = Bar(s, confirm, "BtnCancel", {0.0f, -2.0f, 0.0f}, 5.4f, 1.3f, face,
                             {kPanel, 8}, [&board, &confirm] {
                                 // The game asked for is not dealt after all.
                                 board.nextGameId.reset();
                                 board.nextDailyDay.clear();
                                 confirm.SetActive(false);
                             });
        Caption(s, no, "CancelCaption", {0.0f, 0.0f, 0.0f}, "keep playing", 0.52f, onFace, 9);
        controls.push_back({"confirm", {&yes}});
        controls.push_back({"cancel", {&no}});
    }
    confirm.SetActive(false);
    parts.confirm = &confirm;

    controls.push_back({"resume", {board.btnResume}});
    controls.push_back({"newgame", {newGame}});
    controls.push_back({"sound", {board.btnSoundOff, board.btnSoundOn}});
    controls.push_back({"music", {board.btnMusicOff, board.btnMusicOn}});
    controls.push_back({"mode", {&mode}});
    controls.push_back({"sky", {&sky}});
    // Where there is no such control, a press on it does nothing.
    controls.push_back({"daily", {daily}});
    controls.push_back({"vibration", {parts.vibrationOff, parts.vibrationOn}});
    BuildGameIdRow(s, board, parts, panel, kGameIdY, controls);
}

}  // namespace hx::screen
