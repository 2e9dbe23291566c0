#include "board/Board.h"

#include <string>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "view/SoundPlayer.h"

namespace hx {

Board* Board::instance = nullptr;

Board::Board() = default;

void Board::Awake() {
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
    const int hh = hNum;
    const int v = vNum;
    auto at = [this](int k) { return blockGrids[static_cast<std::size_t>(k)]; };
    for (int i = 0; i < v; ++i) {
        for (int j = 0; j < hh; ++j) {
            const int k = i * hh + j;
            auto& adj = at(k)->adjoinBlocks;
            adj.clear();
            if (j % 2 == 0) {
                if (i > 0) adj.push_back(at(k - hh));
                if (i > 0 && j > 0) adj.push_back(at(k - hh - 1));
                if (j > 0) adj.push_back(at(k - 1));
                if (i + 1 < v) adj.push_back(at(k + hh));
                if (j + 1 < hh) adj.push_back(at(k + 1));
                if (i > 0 && j + 1 < hh) adj.push_back(at(k - hh + 1));
            } else {
                if (i > 0) adj.push_back(at(k - hh));
                adj.push_back(at(k - 1));
                if (i + 1 < v) adj.push_back(at(k + hh - 1));
                if (i + 1 < v) adj.push_back(at(k + hh));
                if (i + 1 < v && j + 1 < hh) adj.push_back(at(k + hh + 1));
                if (j + 1 < hh) adj.push_back(at(k + 1));
            }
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
