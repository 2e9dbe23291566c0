#pragma once

#include "runtime/Audio.h"
#include "runtime/Object.h"
#include "runtime/Scene.h"

#include <functional>
#include <vector>

namespace hx {

class Block;
class BlockGrid;
class HexBoard;

// The row of upcoming blocks of one board. After a move that merges nothing
// it drops its blocks onto random free cells, then refills itself with a
// batch whose size depends on how crowded the board is.
class BlockBuffer : public Component {
  public:
    // One drop flight's parameters.
    struct PopParams {
        BlockGrid* grid = nullptr;
        Block* blk = nullptr;
        std::function<void()> callback;
        int idx = 0;
        int num = 0;
    };

    // A block of the running drop that has not landed yet, and its cell.
    struct Drop {
        ObjectId blk;
        BlockGrid* grid = nullptr;
        int value = 0;
    };

    // The board the row serves: its free cells, where a dropped block lands,
    // its sound switch and volume. The scene wires it; without it the row
    // stays empty.
    HexBoard* board = nullptr;
    GameObject* prePosTrans = nullptr;
    Template blockPreb;
    float deltaX = 1.35f;
    int numberMax = 5;
    std::vector<int> preBlockGridsNum;
    std::vector<std::vector<Vec3>> preBlockGrids;
    std::vector<Block*> blocks;
    std::vector<Drop> dropping;
    bool bufferThree = false;
    int popBlockNum = 0;
    ClipRef blockAppear, blockFly, blockMove, blockOnGrid;
    Template SoundPlayer;

    // Takes `other`'s block template, sound template, row sizes and clips.
    void TakeLookOf(const BlockBuffer& other);

    void Awake() override;
    // The slots of every row size, in world space, from where the slot line
    // stands now (the screen's layout moves it).
    void LayoutSlots();
    void Update(float dt) override;

    void PushBlocks(bool needReGetFreeCount);
    void PopBlocks(std::function<void()> completion);
    void RestoreBlocks(const std::vector<int>& bvals);
    void Clear();
    int GetBlockGridsGroupIdx(int num) const;
    // The most blocks the row ever holds: its largest batch, 3 or numberMax.
    int MostWaiting() const { return numberMax > 3 ? numberMax : 3; }
    GameObject& CreateNewBlock(const Vec3& pos, int blkval);
    void OnPopBlocksStart(const PopParams& p);
    void OnPopBlocksEnd(const PopParams& p);
    void PlaySnd(const ClipRef& src, const Vec3& pos, float delay);
};

}  // namespace hx
