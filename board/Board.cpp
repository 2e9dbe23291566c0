#include "board/Board.h"

#include <array>
#include <cassert>
#include <string>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/PathSearch.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "view/SoundPlayer.h"

namespace hx {

Board* Board::instance = nullptr;

Board::Board() = default;

void Board::Awake() {
    assert(skills != nullptr && "Board: the scene wires the skills");
    if (instance == nullptr) instance = this;
    blockGrids.clear();
    gamePauseImm = false;
    if (gameHelpBoard != nullptr) gameHelpBoard->SetActive(false);
    AdjoinBlkExchgScore = 200000;
    if (ExchgScoreText != nullptr) ExchgScoreText->text = std::to_string(AdjoinBlkExchgScore);
    ProgressLeft.clear();
    ProgressRight.clear();
    for (GameObject* t : objLeftProgress) {
        Vec3 p = t->Position();
        ProgressLeft.push_back(p);
        ProgressRight.push_back({-p.x, p.y, p.z});
    }
    touchLastGrid = nullptr;
    curSkyColorIdx = 0;
    isNewBestScore = false;
    isGameing = false;
    if (numSprites.empty()) numSprites = scene().Assets().LoadAll("BlkNumbers_Effect");
    canClick = false;
    comboNum = 0;
    if (btnRandomHelp != nullptr) btnRandomHelp->gameObject().SetActive(false);
    int cells = hNum > 0 && vNum > 0 ? hNum * vNum : 0;
    lastBlkVal.assign(static_cast<std::size_t>(cells), 0);
    scene().Routines().Start(gameObject().Id(), VerifyBoard(), /*background=*/true);
    Init();
}

void Board::Init() {
    blockGrids.clear();
    float w = 0.0f;
    float h = 0.0f;
    scene().Inspect(gridPreb, [&](GameObject& cell) {
        if (auto* sr = cell.GetComponent<SpriteRenderer>()) {
            Vec2 e = sr->Extents();
            w = 2.0f * e.x;
            h = 2.0f * e.y;
        }
    });
    const float c = 0.8660254f;
    const float W = w * c + gridSpace;
    const float S = W * c;
    const float L = W * 0.5f;
    const float R = h + gridSpace;
    const float X0 = S * static_cast<float>(hNum - 1) * 0.5f;
    const float Y0 = W * static_cast<float>(vNum - 1) * 0.5f;
    if (vNum <= 0 || hNum <= 0) return;
    const float baseY = GridsTrans != nullptr ? GridsTrans->Position().y : 0.0f;
    for (int i = 0; i < vNum; ++i) {
        float x = 0.0f;
        for (int j = 0; j < hNum; ++j) {
            float y = baseY + static_cast<float>(i) * R + (j % 2 == 1 ? L : 0.0f) - Y0;
            GameObject& obj = scene().Instantiate(gridPreb, GridsTrans, {x - X0, y, 0.0f});
            BlockGrid* g = obj.GetComponent<BlockGrid>();
            blockGrids.push_back(g);
            g->gridIdx = static_cast<int>(blockGrids.size()) - 1;
            x += S;
        }
    }
    std::array<int, 6> adj{};
    for (BlockGrid* g : blockGrids) {
        const int n = HexNeighbours(hNum, vNum, g->gridIdx, adj);
        g->adjoinBlocks.clear();
        for (int k = 0; k < n; ++k) {
            const auto cell = static_cast<std::size_t>(adj[static_cast<std::size_t>(k)]);
            g->adjoinBlocks.push_back(blockGrids[cell]);
        }
    }
}

void Board::Start() {
    lastADViewTime = DateTime::Min();
    LoadGameData();
    RefreshBestScore();
}

void Board::OnDestroy() { SaveGameData(); }

Board::~Board() {
    if (instance == this) instance = nullptr;
}

void Board::PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum) {
    if (isSoundPlay) hx::SoundPlayer::Spawn(scene(), SoundPlayer, &gameObject(), pos, src, volum, delay);
}

void Board::PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum, float time) {
    if (isSoundPlay) hx::SoundPlayer::Spawn(scene(), SoundPlayer, &gameObject(), pos, src, volum, delay, time);
}

void Board::PlayBlockGoSnd(const Vec3& pos) {
    if (!blockGos.empty()) {
        int k = scene().Rand().Range(0, static_cast<int>(blockGos.size()));
        PlaySnd(blockGos[static_cast<std::size_t>(k)], pos, 0.0f, sndVolume);
    }
    PlaySnd(blockGo, pos, 0.0f, sndVolume);
}

void Board::PlayBlockGoSndEx() { PlayBlockGoSnd({0.0f, 0.0f, 0.0f}); }

}  // namespace hx
