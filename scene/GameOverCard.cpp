// The card shown when the board is full: the final score, the best, a
// celebration of a new best, and the tap that starts the next game.
#include "board/Board.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/Templates.h"
#include "scene/UiColors.h"
#include "view/ImageFlashEffect.h"

namespace hx::screen {
namespace {

using namespace kit;

TextRenderer& Line(Scene& s, GameObject& parent, const std::string& name, float y,
                   const std::string& text, float height, Color c) {
    GameObject& o = s.CreateObject(name, &parent);
    o.localPosition = {0.0f, y, 0.0f};
    return AddText(o, text, height, {kCard, 2}, c);
}

}  // namespace

void BuildGameOverCard(Scene& s, Board& board, ScreenParts& parts,
                       std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    // The dim over the board while the card is out.
    GameObject& dim = Child(s, nullptr, "GameOverDim", {0.0f, 0.0f, 0.0f});
    AddSprite(dim, art.white, {kCard, -1}, Color::From(ui::kDim));
    dim.localScale = {40.0f, 60.0f, 1.0f};
    dim.SetActive(false);
    parts.overMask = &dim;

    // The card slides along its holder's x (local 3.23 out, 8.35 away); the
    // layout sizes the holder so that "away" is off every screen, and keeps
    // the card's body at one size.
    GameObject& holder = Child(s, nullptr, "GameOverHolder", {-4.845f, 0.5f, 0.0f});
    holder.localScale = {1.5f, 1.5f, 1.0f};
    parts.overHolder = &holder;
    GameObject& over = s.CreateObject("BtnGameOver", &holder);
    over.localPosition = {8.35f, 0.0f, 0.0f};
    board.btnGameOver = &over;
    GameObject& body = s.CreateObject("Body", &over);
    parts.overBody = &body;

    GameObject& card = s.CreateObject("Card", &body);
    auto& face = card.AddComponent<Image>();
    face.sprite = art.panel;
    face.size = {2.85f, 2.28f};
    face.color = Color::From(palette::kPanel);
    face.sorting = {kCard, 0};
    // A slow shine across the card invites the tap.
    auto& shine = card.AddComponent<ImageFlashEffect>();
    shine.Material = &templates::ShineMaterial();
    shine.Duration = 0.9f;
    shine.Interval = 2.6f;
    shine.Scale = 0.6f;
    shine.Power = 0.55f;

    const Color ink = Color::From(palette::kPanelInk);
    Line(s, body, "Title", 0.82f, "Board full!", 0.3f, ink);
    Line(s, body, "ScoreCaption", 0.47f, "SCORE", 0.15f, Color::From(ui::kMuted));
    parts.overScore = &Line(s, body, "FinalScore", 0.14f, "0", 0.42f, ink);
    parts.overScore->maxWidth = 2.5f;
    parts.overBest = &Line(s, body, "Best", -0.3f, "BEST 0", 0.17f, Color::From(ui::kMuted));
    parts.overBest->maxWidth = 2.5f;
    parts.overNewBest =
        &Line(s, body, "NewBest", -0.3f, "NEW BEST!", 0.22f, Color::From(ui::kGold));
    parts.overNewBest->outline = Color::From(palette::kTextShadow);
    parts.overNewBest->enabled = false;
    Line(s, body, "Again", -0.8f, "tap to play again", 0.16f, Color::From(palette::kButtonWarm));

    // Sparks for a new best.
    GameObject& sparks = s.CreateObject("Sparks", &body);
    sparks.localPosition = {0.0f, -0.3f, 0.0f};
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.sorting = {kCard, 3};
    ps.startColor = Color::From(ui::kGold);
    ps.speedMin = 1.5f;
    ps.speedMax = 4.0f;
    ps.lifetime = 0.9f;
    ps.startSize = 0.16f;
    ps.gravity = -3.0f;
    parts.overSparks = &sparks;

    auto& b = over.AddComponent<Button>();
    b.size = {2.85f, 2.28f};
    b.sorting = {kCard, 0};
    b.interactable = false;
    b.onClick.push_back([&board] { board.ReNew(false); });
    controls.push_back({"again", {&over}});
}

}  // namespace hx::screen
