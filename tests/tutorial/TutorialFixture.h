#pragma once

// A main game with a tutorial board of its own beside it, made from the main
// board's templates and clips, for the tutorial's tests.

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "tests/board/GameFixture.h"
#include "tutorial/HelpBoard.h"

#include <utility>
#include <vector>

namespace hx::test {

// A tutorial board of the main board's size, made from the main board's
// templates and clips, well below everything else in the scene.
inline HelpBoard& MakeTutorialBoard(Scene& s, Board& main) {
    GameObject& root = s.CreateObject("TestTutorial");
    root.SetPosition({0.0f, -60.0f, 0.0f});
    GameObject& grids = s.CreateObject("Grids", &root);
    grids.SetPosition({0.0f, -61.55f, 0.0f});
    GameObject& bufObj = s.CreateObject("Buffer", &root);
    GameObject& prePos = s.CreateObject("PrePos", &bufObj);
    prePos.SetPosition({0.0f, -52.0f, 0.0f});
    auto& buffer = bufObj.AddComponent<BlockBuffer>();
    buffer.prePosTrans = &prePos;
    buffer.TakeLookOf(*main.preBlockBuffer);
    auto& help = root.AddComponent<HelpBoard>();
    buffer.board = &help;
    help.preBlockBuffer = &buffer;
    help.mainBoard = &main;
    help.hNum = main.hNum;
    help.vNum = main.vNum;
    help.TakeLookOf(main);
    help.GridsTrans = &grids;
    GameObject& mask = s.CreateObject("Mask", &root);
    mask.AddComponent<SpriteRenderer>();
    mask.SetActive(false);
    help.areaMask = &mask;
    help.helpFinger = &s.CreateObject("Finger", &root);
    help.imgHandHelp = &s.CreateObject("Hand", &root);
    s.AwakeAll();  // the objects made since the scene was built
    return help;
}

// One board as a row's scenario sees it.
struct Side {
    HexBoard* b = nullptr;
    HelpBoard* help = nullptr;  // set on the tutorial's side
    int Value(int k) const {
        const Block* blk = b->blockGrids[static_cast<std::size_t>(k)]->block;
        return blk != nullptr ? blk->blockValue : 0;
    }
    int Selected() const { return b->fromGrid != nullptr ? b->fromGrid->gridIdx : -1; }
};

class TutorialBoardTest : public GameTest {
  protected:
    void SetUp() override {
        StartEmpty(5, 8, {2, 3, 2});
        help = &MakeTutorialBoard(session->scene(), board());
        session->Step();
    }
    // Empties both boards, puts `blocks` (cell, value) on the side's board and
    // `row` in its preview row; the tutorial's script becomes `script`.
    void Prepare(Side& side, const std::vector<std::pair<int, int>>& blocks,
                 const std::vector<int>& row, const std::vector<int>& script) {
        session->ClearBoard();
        board().isGameing = true;
        if (side.help != nullptr) {
            side.help->startBlockPos.clear();
            side.help->startBlockVal.clear();
            side.help->moveStepPos = script;
            side.help->HelpStart();
        }
        if (side.help == nullptr) {
            // The main board's set-up goes through its game, as the runner's does.
            for (auto [cell, value] : blocks) session->Place(cell, value);
            session->SetBuffer(row);
        } else {
            for (auto [cell, value] : blocks)
                side.b->CreateBlockOn(side.b->blockGrids[static_cast<std::size_t>(cell)], value);
            side.b->preBlockBuffer->RestoreBlocks(row);
        }
        side.b->canClick = true;
        session->Step();
        session->scene().ClearPlayLog();
    }
    void Tap(Side& side, int cell) {
        session->TapWorld(side.b->blockGrids[static_cast<std::size_t>(cell)]->Position());
    }
    void Settle(Side& side) {
        for (int k = 0; k < 60 * 10 && (side.b->TurnInFlight() || side.b->numNeedToMove > 0); ++k)
            session->Step();
        session->RunSeconds(2.5);  // the energy run reaches the bar
    }
    Side MainSide() { return {&board(), nullptr}; }
    Side TutorialSide() { return {help, help}; }

    HelpBoard* help = nullptr;
};

}  // namespace hx::test
