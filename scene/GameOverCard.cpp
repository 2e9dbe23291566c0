// The card shown when the board is full: the final score, the best score and
// the best block, a banner for a new best, and the button that starts the
// next game (the statistics screen adds its button beside it).
#include "board/Board.h"
#include "scene/Art.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/Templates.h"
#include "scene/UiColors.h"
#include "scene/UiUnits.h"
#include "view/ImageFlashEffect.h"

namespace hx::screen {
namespace {

using namespace kit;

TextRenderer& Line(Scene& s, GameObject& parent, const std::string& name, Vec2 at,
                   const std::string& text, float height, Color c, int order = 2) {
    GameObject& o = s.CreateObject(name, &parent);
    o.localPosition = {at.x, at.y, 0.0f};
    return AddText(o, text, height, {kCard, order}, c);
}

// A face of `w` by `h` world units with round corners of its own.
Image& Face(GameObject& o, float w, float h, int radius, int order, Color32 c) {
    const SpriteRef sprite =
        art::Panel(static_cast<int>(w * 100.0f), static_cast<int>(h * 100.0f), radius);
    return AddImage(o, sprite, {w, h}, {kCard, order}, c);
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
    // layout sizes the holder so that "away" is off every screen, and sizes
    // the card's body to the view.
    GameObject& holder = Child(s, nullptr, "GameOverHolder", {-4.845f, 0.5f, 0.0f});
    holder.localScale = {1.5f, 1.5f, 1.0f};
    parts.overHolder = &holder;
    GameObject& over = s.CreateObject("BtnGameOver", &holder);
    over.localPosition = {8.35f, 0.0f, 0.0f};
    board.btnGameOver = &over;
    GameObject& body = s.CreateObject("Body", &over);
    parts.overBody = &body;

    constexpr float kW = ui::kCardW, kH = ui::kCardH;
    GameObject& card = s.CreateObject("Card", &body);
    Face(card, kW, kH, 44, 0, ui::kDialogFace);
    // A slow shine across the card.
    auto& shine = card.AddComponent<ImageFlashEffect>();
    shine.Material = &templates::ShineMaterial();
    shine.Duration = 0.9f;
    shine.Interval = 2.6f;
    shine.Scale = 0.6f;
    shine.Power = 0.35f;
    // A tap on the card beside its button does nothing.
    auto& swallow = card.AddComponent<Button>();
    swallow.size = {kW, kH};
    swallow.sorting = {kCard, 0};
    swallow.interactable = false;

    const Color ink = Color::From(ui::kDialogInk);
    const Color muted = Color::From(ui::kDialogMuted);
    Line(s, body, "Title", {0.0f, 3.65f}, "Board full!", 0.8f, ink);

    // A new best: a gold banner across the card, pulsing for a while.
    GameObject& banner = s.CreateObject("NewBestBanner", &body);
    banner.localPosition = {0.0f, 2.5f, 0.0f};
    Face(banner, 5.4f, 0.95f, 40, 1, ui::kBanner);
    parts.overNewBest = &Line(s, banner, "NewBest", {0.0f, 0.0f}, "NEW BEST!", 0.58f, ink);
    banner.SetActive(false);
    parts.overBanner = &banner;

    Line(s, body, "ScoreCaption", {0.0f, 1.55f}, "SCORE", 0.42f, muted);
    parts.overScore = &Line(s, body, "FinalScore", {0.0f, 0.6f}, "0", 1.2f, ink);
    parts.overScore->maxWidth = 6.4f;

    // The records: the best score on the left, the best block on the right.
    Line(s, body, "BestCaption", {-1.75f, -0.75f}, "BEST", 0.42f, muted);
    parts.overBest = &Line(s, body, "Best", {-1.75f, -1.5f}, "0", 0.62f, ink);
    parts.overBest->maxWidth = 3.2f;
    Line(s, body, "BestBlockCaption", {1.75f, -0.75f}, "BEST BLOCK", 0.42f, muted);
    GameObject& blk = s.CreateObject("BestBlock", &body);
    blk.localPosition = {1.75f, -1.6f, 0.0f};
    blk.localScale = {0.72f, 0.72f, 1.0f};
    parts.overBestBlock = &AddSprite(blk, art.block, {kCard, 2});
    GameObject& blkVal = s.CreateObject("BestBlockValue", &blk);
    blkVal.localPosition = {0.0f, 0.03f, 0.0f};
    parts.overBestBlockValue =
        &AddSprite(blkVal, nullptr, {kCard, 3}, Color::From(palette::kNumberInk));

    // Sparks for a new best.
    GameObject& sparks = s.CreateObject("Sparks", &body);
    sparks.localPosition = {0.0f, 2.5f, 0.0f};
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.sorting = {kCard, 3};
    ps.startColor = Color::From(ui::kGold);
    ps.speedMin = 1.5f;
    ps.speedMax = 4.0f;
    ps.lifetime = 0.9f;
    ps.startSize = 0.16f;
    ps.gravity = -3.0f;
    parts.overSparks = &sparks;

    // The next game; the statistics screen's button stands on its left.
    GameObject& again = s.CreateObject("BtnPlayAgain", &body);
    again.localPosition = {0.85f, -3.25f, 0.0f};
    Face(again, 4.4f, 1.45f, 48, 4, ui::kDialogWarm);
    GameObject& icon = s.CreateObject("PlayIcon", &again);
    icon.localPosition = {-1.55f, 0.0f, 0.0f};
    icon.localScale = {1.1f, 1.1f, 1.0f};
    AddSprite(icon, art.play, {kCard, 5}, Color::From(palette::kIconInk));
    Line(s, again, "Caption", {0.4f, 0.0f}, "Play again", 0.66f, Color::From(palette::kIconInk), 5)
        .maxWidth = 2.9f;
    auto& b = again.AddComponent<Button>();
    b.size = {4.4f, 1.45f};
    b.sorting = {kCard, 4};
    b.interactable = false;
    b.onClick.push_back([&board] { board.ReNew(false); });
    controls.push_back({"again", {&again}});
}

}  // namespace hx::screen
