// The pause panel: resume and new game, the sound and music switches, the
// display mode and the sky colour; a new game asks once before the running
// game is thrown away.
#include "board/Board.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/UiColors.h"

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
    const Art& art = GetArt();
    GameObject& o = Local(s, parent, name, local);
    auto& img = o.AddComponent<Image>();
    img.sprite = art.panel;
    img.size = {w, h};
    img.color = face;
    img.sorting = sort;
    auto& b = o.AddComponent<Button>();
    b.size = {w, h};
    b.sorting = sort;
    b.onClick.push_back(std::move(fn));
    return o;
}

}  // namespace

void BuildPausePanel(Scene& s, Board& board, ScreenParts& parts,
                     std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    GameObject& mask = Child(s, nullptr, "PanelPauseMask", {-1.7f, 0.0f, 0.0f});
    AddSprite(mask, art.white, {kMask, 0}, Color::From(ui::kPauseDim));
    mask.localScale = {40.0f, 60.0f, 1.0f};
    mask.SetActive(false);
    board.panelPauseMask = &mask;
    parts.mask = &mask;

    board.panelPauseShow = &Child(s, nullptr, "PanelPauseShow", {-1.7f, 0.0f, 0.0f});
    board.panelPauseHide = &Child(s, nullptr, "PanelPauseHide", {-10.5f, 0.0f, 0.0f});
    parts.panelShow = board.panelPauseShow;
    parts.panelHide = board.panelPauseHide;
    GameObject& panel = Child(s, nullptr, "PanelPause", {-10.5f, 0.0f, 0.0f});
    board.panelPause = &panel;
    parts.panel = &panel;

    const Color ink = Color::From(palette::kPanelInk);
    const Color face = Color::From(palette::kButton);
    GameObject& bg = Local(s, panel, "PanelBg", {0.0f, 0.0f, 0.0f});
    AddSprite(bg, art.panel, {kPanel, 0}, Color::From(palette::kPanel));
    Caption(s, panel, "Title", {0.0f, 3.05f, 0.0f}, "Paused", 0.62f, ink, 2);

    auto icon = [&](const std::string& name, Vec3 local, const SpriteRef& sprite, Color c,
                    std::function<void()> fn) {
        GameObject& b = IconButton(s, &panel, name, panel.Position() + local, sprite, c,
                                   {kPanel, 2}, std::move(fn));
        b.localPosition = local;
        return &b;
    };
    board.btnResume = icon("BtnResume", {-1.05f, 1.75f, 0.0f}, art.play, face,
                           [&board] { board.OnGameResume(false); });
    Caption(s, panel, "ResumeCaption", {-1.05f, 0.9f, 0.0f}, "resume", 0.3f, ink);
    GameObject* newGame = nullptr;
    newGame = icon("BtnNewGame", {1.05f, 1.75f, 0.0f}, art.renew, Color::From(palette::kButtonWarm),
                   [&parts] { parts.confirm->SetActive(true); });
    Caption(s, panel, "NewGameCaption", {1.05f, 0.9f, 0.0f}, "new game", 0.3f, ink);

    board.btnSoundOff = icon("BtnSoundOff", {-1.05f, -0.25f, 0.0f}, art.sound, face,
                             [&board] { board.OnSwitchSoundPlay(false); });
    board.btnSoundOn =
        icon("BtnSoundOn", {-1.05f, -0.25f, 0.0f}, art.mute, Color::From(palette::kButtonOff),
             [&board] { board.OnSwitchSoundPlay(true); });
    parts.soundCaption =
        &Caption(s, panel, "SoundCaption", {-1.05f, -1.1f, 0.0f}, "sound on", 0.28f, ink);
    board.btnMusicOff = icon("BtnMusicOff", {1.05f, -0.25f, 0.0f}, art.music, face,
                             [&board] { board.OnSwitchMusicPlay(false); });
    board.btnMusicOn =
        icon("BtnMusicOn", {1.05f, -0.25f, 0.0f}, art.nomusic, Color::From(palette::kButtonOff),
             [&board] { board.OnSwitchMusicPlay(true); });
    parts.musicCaption =
        &Caption(s, panel, "MusicCaption", {1.05f, -1.1f, 0.0f}, "music on", 0.28f, ink);
    board.btnSoundOn->SetActive(false);
    board.btnMusicOn->SetActive(false);

    // The display mode: the bar names the mode in use; a press steps to the next.
    GameObject& mode = Bar(s, panel, "BtnMode", {0.0f, -1.95f, 0.0f}, 3.9f, 0.7f, face, {kPanel, 1},
                           [&board] { board.ChangeGameMode(); });
    parts.modeCaption = &Caption(s, mode, "ModeCaption", {0.0f, 0.0f, 0.0f}, "numbers and colours",
                                 0.3f, Color::From(palette::kIconInk));

    // The sky colour: a swatch of every colour, the one in use ringed.
    GameObject& sky =
        Bar(s, panel, "BtnSky", {0.0f, -3.0f, 0.0f}, 3.9f, 0.9f, Color::From(ui::kSwatchBar),
            {kPanel, 1}, [&board] { board.ChangeSkyColor(-1); });
    Caption(s, sky, "SkyCaption", {-1.35f, 0.0f, 0.0f}, "sky", 0.3f, ink);
    const auto skies = palette::SkyColors();
    for (std::size_t k = 0; k < skies.size(); ++k) {
        const float x = -0.45f + 0.72f * static_cast<float>(k);
        GameObject& sw = Local(s, sky, "Swatch" + std::to_string(k), {x, 0.0f, 0.0f});
        sw.localScale = {0.3f, 0.3f, 1.0f};
        GameObject& ring = Local(s, sw, "Ring", {0.0f, 0.0f, 0.0f});
        ring.localScale = {1.45f, 1.45f, 1.0f};
        AddSprite(ring, art.ring, {kPanel, 2}, Color::From(ui::kGold));
        AddSprite(sw, art.cell, {kPanel, 3}, Color::From(skies[k]));
        parts.skySwatches.push_back(&sw);
    }
    // The label the rules keep up to date; the swatches show it instead.
    GameObject& idx = Local(s, sky, "SkyIdx", {0.0f, 0.0f, 0.0f});
    board.skyColorIdx = &AddText(idx, "0", 0.3f, {kPanel, 3}, Color::From(palette::kIconInk));
    board.skyColorIdx->enabled = false;

    // "New game" asks first.
    GameObject& confirm = Local(s, panel, "ConfirmNewGame", {0.0f, 0.6f, 0.0f});
    {
        GameObject& shade = Local(s, confirm, "Shade", {0.0f, -0.6f, 0.0f});
        auto& im = shade.AddComponent<Image>();
        im.sprite = art.panel;
        im.size = {4.6f, 7.6f};
        im.color = {0.94f, 0.95f, 0.98f, 0.96f};
        im.sorting = {kPanel, 6};
        auto& swallow = shade.AddComponent<Button>();  // taps beside the two answers do nothing
        swallow.size = {4.6f, 7.6f};
        swallow.sorting = {kPanel, 6};
        GameObject& q = Local(s, confirm, "Question", {0.0f, 1.1f, 0.0f});
        AddText(q, "Start a new game?", 0.4f, {kPanel, 7}, ink);
        GameObject& q2 = Local(s, confirm, "Warning", {0.0f, 0.55f, 0.0f});
        AddText(q2, "this game will be lost", 0.28f, {kPanel, 7}, Color::From(ui::kMuted));
        GameObject& yes = Bar(s, confirm, "BtnConfirm", {0.0f, -0.45f, 0.0f}, 3.4f, 0.8f,
                              Color::From(palette::kButtonWarm), {kPanel, 8}, [&board, &confirm] {
                                  confirm.SetActive(false);
                                  board.OnGameResume(true);
                              });
        Caption(s, yes, "ConfirmCaption", {0.0f, 0.0f, 0.0f}, "new game", 0.34f,
                Color::From(palette::kIconInk), 9);
        GameObject& no = Bar(s, confirm, "BtnCancel", {0.0f, -1.45f, 0.0f}, 3.4f, 0.8f, face,
                             {kPanel, 8}, [&confirm] { confirm.SetActive(false); });
        Caption(s, no, "CancelCaption", {0.0f, 0.0f, 0.0f}, "keep playing", 0.34f,
                Color::From(palette::kIconInk), 9);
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
