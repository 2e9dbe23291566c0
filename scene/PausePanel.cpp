// The pause panel: resume and new game (the statistics screen adds its
// button beside them), the sound and music switches, the display mode and the
// sky colour; a new game asks once before the running game is thrown away.
#include "board/Board.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"

#include <algorithm>

namespace hx::screen {
namespace {

using namespace kit;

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
    Caption(s, panel, "Title", {0.0f, 4.55f, 0.0f}, "Paused", 0.95f, ink, 2);

    auto icon = [&](const std::string& name, Vec3 local, const SpriteRef& sprite, Color c,
                    std::function<void()> fn) {
        GameObject& b = IconButton(s, &panel, name, panel.Position() + local, sprite, c,
                                   {kPanel, 2}, std::move(fn), 1.45f);
        b.localPosition = local;
        return &b;
    };
    // The top row: resume, new game and (the statistics screen's own) statistics.
    board.btnResume = icon("BtnResume", {-2.3f, 2.75f, 0.0f}, art.play, face,
                           [&board] { board.OnGameResume(false); });
    Caption(s, panel, "ResumeCaption", {-2.3f, 1.45f, 0.0f}, "resume", 0.44f, ink);
    GameObject* newGame = nullptr;
    newGame = icon("BtnNewGame", {0.0f, 2.75f, 0.0f}, art.renew, warm,
                   [&parts] { parts.confirm->SetActive(true); });
    // Narrower than it would be, to keep air between the row's three captions.
    Caption(s, panel, "NewGameCaption", {0.0f, 1.45f, 0.0f}, "new game", 0.44f, ink).maxWidth =
        1.9f;

    board.btnSoundOff = icon("BtnSoundOff", {-1.7f, -0.05f, 0.0f}, art.sound, face,
                             [&board] { board.OnSwitchSoundPlay(false); });
    board.btnSoundOn =
        icon("BtnSoundOn", {-1.7f, -0.05f, 0.0f}, art.mute, Color::From(ui::kDialogOff),
             [&board] { board.OnSwitchSoundPlay(true); });
    parts.soundCaption =
        &Caption(s, panel, "SoundCaption", {-1.7f, -1.35f, 0.0f}, "sound on", 0.42f, ink);
    board.btnMusicOff = icon("BtnMusicOff", {1.7f, -0.05f, 0.0f}, art.music, face,
                             [&board] { board.OnSwitchMusicPlay(false); });
    board.btnMusicOn =
        icon("BtnMusicOn", {1.7f, -0.05f, 0.0f}, art.nomusic, Color::From(ui::kDialogOff),
             [&board] { board.OnSwitchMusicPlay(true); });
    parts.musicCaption =
        &Caption(s, panel, "MusicCaption", {1.7f, -1.35f, 0.0f}, "music on", 0.42f, ink);
    board.btnSoundOn->SetActive(false);
    board.btnMusicOn->SetActive(false);

    // The display mode: the bar names the mode in use; a press steps to the next.
    GameObject& mode = Bar(s, panel, "BtnMode", {0.0f, -2.65f, 0.0f}, 6.2f, 1.1f, face, {kPanel, 1},
                           [&board] { board.ChangeGameMode(); });
    parts.modeCaption =
        &Caption(s, mode, "ModeCaption", {0.0f, 0.0f, 0.0f}, "numbers and colours", 0.46f, onFace);
    parts.modeCaption->maxWidth = 5.8f;

    // The sky colour: a swatch of every colour, the one in use framed; the
    // frame stays inside the bar.
    GameObject& sky =
        Bar(s, panel, "BtnSky", {0.0f, -4.25f, 0.0f}, 6.2f, 1.5f, Color::From(ui::kSwatchBar),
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
        AddText(q, "Start a new game?", 0.72f, {kPanel, 7}, ink).maxWidth = 6.6f;
        GameObject& q2 = Local(s, confirm, "Warning", {0.0f, 1.6f, 0.0f});
        AddText(q2, "this game will be lost", 0.46f, {kPanel, 7}, Color::From(ui::kDialogMuted));
        GameObject& yes = Bar(s, confirm, "BtnConfirm", {0.0f, -0.3f, 0.0f}, 5.4f, 1.3f, warm,
                              {kPanel, 8}, [&board, &confirm] {
                                  confirm.SetActive(false);
                                  board.OnGameResume(true);
                              });
        Caption(s, yes, "ConfirmCaption", {0.0f, 0.0f, 0.0f}, "new game", 0.52f, onFace, 9);
        GameObject& no = Bar(s, confirm, "BtnCancel", {0.0f, -2.0f, 0.0f}, 5.4f, 1.3f, face,
                             {kPanel, 8}, [&confirm] { confirm.SetActive(false); });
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
}

}  // namespace hx::screen
