#include "board/Board.h"

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "view/SoundPlayer.h"

#include <cassert>
#include <string>

namespace hx {

Board::Board() = default;

void Board::Awake() {
    assert(skills != nullptr && "Board: the scene wires the skills");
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
    BuildCells();
}

void Board::Start() {
    lastADViewTime = DateTime::Min();
    // The statistics first: a game the save file no longer holds counts as
    // replaced when the load deals a new one.
    LoadStats();
    LoadGameData();
    RefreshBestScore();
}

void Board::OnDestroy() {
    SaveGameNow();
}

Board::~Board() = default;

void Board::PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum, float time) {
    if (isSoundPlay)
        hx::SoundPlayer::Spawn(scene(), SoundPlayer, &gameObject(), pos, src, volum, delay, time);
}

void Board::PlayBlockGoSnd(const Vec3& pos) {
    // Which of the flight sounds plays is the effects' draw, not the game's:
    // a sound may never change the blocks that come next.
    if (!blockGos.empty()) {
        int k = scene().EffectsRandom().Range(0, static_cast<int>(blockGos.size()));
        PlaySnd(blockGos[static_cast<std::size_t>(k)], pos, 0.0f, sndVolume);
    }
    PlaySnd(blockGo, pos, 0.0f, sndVolume);
}

void Board::PlayBlockGoSndEx() {
    PlayBlockGoSnd({0.0f, 0.0f, 0.0f});
}

}  // namespace hx
