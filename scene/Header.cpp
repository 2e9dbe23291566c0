// The head of the screen: the score in the middle, the best score on the
// left, the best block and the pause button on the right.
#include "board/Board.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/ScreenParts.h"
#include "scene/ScreenRects.h"
#include "view/DmgTxt.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace hx::screen {

using namespace kit;

namespace {
constexpr float kScoreBump = 1.18f;  // the score's largest size when it changes
}  // namespace

void BuildHeader(Scene& s, Board& board, ScreenParts& parts, std::vector<NamedControl>& controls) {
    const Art& art = GetArt();
    GameObject& hud = s.CreateObject("Hud");

    GameObject& score = Child(s, &hud, "Score", {0.0f, 10.2f, 0.0f});
    board.curScore = &AddText(score, "0", 1.15f, {kHud, 5});
    board.curScore->outline = Color::From(palette::kTextShadow);
    board.curScoreAni = &score.AddComponent<Animator>();
    board.curScoreAni->controller = [t = -1.0f](Animator& a, float dt) mutable {
        if (a.ConsumeTrigger("OnScoreChg")) t = 0.0f;
        if (t < 0.0f) return;
        t += dt;
        float u = std::min(t / 0.25f, 1.0f);
        float k = 1.0f + (kScoreBump - 1.0f) * std::sin(3.14159265f * u);
        a.gameObject().localScale = {k, k, 1.0f};
        if (u >= 1.0f) t = -1.0f;
    };
    parts.score = &score;

    GameObject& bestCap = Child(s, &hud, "BestCaption", {-5.0f, 10.55f, 0.0f});
    AddText(bestCap, "BEST", 0.32f, {kHud, 5}, Color::From(palette::kCaption), TextAlign::Left);
    parts.bestCaption = &bestCap;
    GameObject& best = Child(s, &hud, "BestScore", {-5.0f, 10.05f, 0.0f});
    board.bestScoreText = &AddText(best, "0", 0.5f, {kHud, 5}, {1, 1, 1, 1}, TextAlign::Left);
    parts.bestScore = &best;

    // The best block: the highest value ever made, with its own caption.
    GameObject& bestBlk = Child(s, &hud, "BestBlock", {2.75f, 10.35f, 0.0f});
    bestBlk.localScale = {0.5f, 0.5f, 1.0f};
    board.bestScoreBlk = &AddSprite(bestBlk, art.block, {kHud, 3});
    GameObject& bestVal = s.CreateObject("BestBlockValue", &bestBlk);
    bestVal.localPosition = {0.0f, 0.03f, 0.0f};
    board.bestScoreBlkVal =
        &AddSprite(bestVal, nullptr, {kHud, 4}, Color::From(palette::kNumberInk));
    parts.bestBlock = &bestBlk;
    GameObject& bestBlkCap = Child(s, &hud, "BestBlockCaption", {2.75f, 9.7f, 0.0f});
    AddText(bestBlkCap, "best block", 0.3f, {kHud, 5}, Color::From(palette::kCaption));
    parts.bestBlockCaption = &bestBlkCap;

    // The neighbour swap, at the foot of the screen.
    GameObject& swapCap = Child(s, &hud, "SwapCaption", {0.0f, -10.2f, 0.0f});
    AddText(swapCap, "swap neighbours from", 0.3f, {kHud, 5}, Color::From(palette::kCaption));
    parts.swapCaption = &swapCap;
    GameObject& swap = Child(s, &hud, "SwapScore", {0.0f, -10.65f, 0.0f});
    board.ExchgScoreText = &AddText(swap, "", 0.4f, {kHud, 5}, Color::From(palette::kCaption));
    parts.swapScore = &swap;

    // The "+N" of merges and removals, where they happen: over the HUD's
    // layer but under masks and panels, as large as the board is drawn, and
    // never over the score (however large its bump makes it) or the preview
    // row.
    GameObject& fx = Child(s, &hud, "ScoreAdd", {0.0f, 9.2f, 0.0f});
    auto& dmg = fx.AddComponent<DmgTxt>();
    dmg.spawnTrans = &fx;
    dmg.sorting = {kHud, 50};
    dmg.textHeight = 0.5f;
    dmg.sizeFrom = board.GridsTrans;
    dmg.measure = [](const GameObject& o) -> std::optional<DmgTxt::Box> {
        const auto r = RectInWorld(o);
        if (!r) return std::nullopt;
        return DmgTxt::Box{r->x0, r->y0, r->x1, r->y1};
    };
    dmg.keepClear = [&parts, scoreText = board.curScore](std::vector<DmgTxt::Box>& out) {
        if (parts.score != nullptr && parts.score->ActiveInHierarchy()) {
            if (auto r = RectInWorld(*parts.score)) {
                // At its largest: a text as wide as its room, at the top of its bump.
                const float now = std::max(std::fabs(parts.score->localScale.x), 1e-4f);
                const float k = kScoreBump / std::min(now, kScoreBump);
                const float cx = (r->x0 + r->x1) * 0.5f, cy = (r->y0 + r->y1) * 0.5f;
                float hw = (r->x1 - r->x0) * 0.5f * k;
                if (scoreText->maxWidth > 0.0f) {
                    const float base = std::fabs(parts.score->LossyScale().x) / now;
                    hw = std::max(hw, scoreText->maxWidth * 0.5f * base * kScoreBump);
                }
                const float hh = (r->y1 - r->y0) * 0.5f * k;
                out.push_back({cx - hw, cy - hh, cx + hw, cy + hh});
            }
        }
        for (const GameObject* o : {parts.tray, parts.buffer}) {
            if (o == nullptr || !o->ActiveInHierarchy()) continue;
            if (auto r = RectInWorld(*o)) out.push_back({r->x0, r->y0, r->x1, r->y1});
        }
    };
    board.ScoreAddSpawner = &dmg;
    parts.scoreAdd = &fx;

    GameObject& pauseHolder = Child(s, &hud, "PausePanelBtn", {4.55f, 10.25f, 0.0f});
    board.panelPauseBtn = &pauseHolder;
    board.btnPause = &IconButton(
        s, &pauseHolder, "BtnPause", {4.55f, 10.25f, 0.0f}, art.pause,
        Color::From(palette::kButton), {kHud, 6}, [&board] { board.OnGamePause(); }, 0.92f);
    parts.pause = &pauseHolder;
    controls.push_back({"pause", {board.btnPause}});
}

}  // namespace hx::screen
