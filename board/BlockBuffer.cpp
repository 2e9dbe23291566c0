/*
 * Keeps the row of coming blocks and drops them onto random free cells of the board. LayoutSlots
 * works out the places for each allowed row size and must run before the row is filled. Update
 * refills an empty row through PushBlocks; PopBlocks sends the blocks off, each leaving `blocks`
 * as its flight starts and joining the board as it lands. In between, `dropping` remembers it so
 * that Clear can find it. bufferThree carries the choice of a short row from one drop to the next
 * fill.
 */
#include "board/BlockBuffer.h"

#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/HexBoard.h"
#include "runtime/Render.h"
#include "view/SoundPlayer.h"

namespace hx {

// The sizes are copied but not the slots made from them, so LayoutSlots has to run afterwards. The
// board and the blocks in the row are not taken over.
void BlockBuffer::TakeLookOf(const BlockBuffer& other) {
    blockPreb = other.blockPreb;
    SoundPlayer = other.SoundPlayer;
    preBlockGridsNum = other.preBlockGridsNum;
    blockAppear = other.blockAppear;
    blockFly = other.blockFly;
    blockMove = other.blockMove;
    blockOnGrid = other.blockOnGrid;
}

void BlockBuffer::Awake() {
    LayoutSlots();
}

void BlockBuffer::LayoutSlots() {
    preBlockGrids.clear();
    float y = prePosTrans != nullptr ? prePosTrans->Position().y : 0.0f;
    for (int n : preBlockGridsNum) {
        std::vector<Vec3> slots;
        // Half the width is taken off to centre the row on x = 0. With deltaX 1 and n = 3, w is 2,
        // x runs -1, 0, 1 and z runs 0.03, 0.02, 0.01, so no two blocks share a depth.
        float w = deltaX * static_cast<float>(n - 1);
        for (int k = 0; k < n; ++k) {
            slots.push_back(
                {deltaX * static_cast<float>(k) - w / 2.0f, y, static_cast<float>(n - k) * 0.01f});
        }
        // A size below 1 gets no slots (its width would be the sprite's, unused).
        preBlockGrids.push_back(std::move(slots));
    }
}

void BlockBuffer::Update(float) {
    // Blocks leave the row when their flight starts, so the refill can begin while the last ones
    // are still in the air.
    if (blocks.empty() && board != nullptr) PushBlocks(false);
}

void BlockBuffer::PushBlocks(bool needReGetFreeCount) {
    Random& rnd = scene().Rand();
    int num;
    if (needReGetFreeCount) {
        std::size_t freeCount = board != nullptr ? board->GetGridsFree().size() : 0;
        // A nearly full board, with five free cells or fewer, gets a row of three. Range leaves
        // out its upper bound, so otherwise the row has 4 to numberMax blocks.
        if (freeCount > 5) {
            bufferThree = false;
            num = rnd.Range(4, numberMax + 1);
        } else {
            bufferThree = true;
            num = 3;
        }
    } else {
        num = bufferThree ? 3 : rnd.Range(4, numberMax + 1);
    }
    if (static_cast<int>(blocks.size()) >= num) return;
    int layout = GetBlockGridsGroupIdx(num);
    // A size without a layout adds nothing; while the row is empty, Update tries again with a new
    // roll.
    if (layout < 0) return;
    const auto& slots = preBlockGrids[static_cast<std::size_t>(layout)];
    if (static_cast<int>(slots.size()) < num) return;

    const int count = static_cast<int>(blocks.size());
    for (int k = 0; k < count; ++k) {
        Block* b = blocks[static_cast<std::size_t>(k)];
        PlaySnd(blockMove, b->gameObject().Position(), static_cast<float>(k) * 0.1f);
        // A longer row is centred differently, so the blocks already there slide to their new
        // slots.
        b->ElasticToPos(slots[static_cast<std::size_t>(k)], 2.0f, static_cast<float>(k) * 0.1f,
                        true);
    }
    for (int k = count; k < num; ++k) {
        // The upper bound is left out, so a numberMax of 5 gives values 1 to 4.
        int value = rnd.Range(1, numberMax);
        GameObject& obj = CreateNewBlock(slots[static_cast<std::size_t>(k)], value);
        Block* b = obj.GetComponent<Block>();
        blocks.push_back(b);
        PlaySnd(blockAppear, obj.Position(), static_cast<float>(k) * 0.1f);
        // The delay goes on from the blocks already there: with two in a row of five, the new ones
        // grow at 0.2, 0.3 and 0.4 s.
        b->ElasticToScale(1.0f, 1.0f, 1.5f, static_cast<float>(k) * 0.1f);
    }
}

GameObject& BlockBuffer::CreateNewBlock(const Vec3& pos, int blkval) {
    GameObject& obj = scene().Instantiate(blockPreb, &gameObject(), pos);
    // Scale 0 hides the new block until the caller scales it up: PushBlocks by a tween,
    // RestoreBlocks at once.
    obj.localScale = {0.0f, 0.0f, 1.0f};
    if (auto* b = obj.GetComponent<Block>()) {
        // The board must be set before Init, which draws the block in that board's mode and
        // colours.
        b->board = board;
        b->Init(blkval, false);
    }
    return obj;
}

void BlockBuffer::RestoreBlocks(const std::vector<int>& bvals) {
    Clear();
    int layout = GetBlockGridsGroupIdx(static_cast<int>(bvals.size()));
    if (layout < 0) return;
    const auto& slots = preBlockGrids[static_cast<std::size_t>(layout)];
    for (std::size_t k = 0; k < bvals.size() && k < slots.size(); ++k) {
        GameObject& obj = CreateNewBlock(slots[k], bvals[k]);
        obj.localScale = Vec3::One();
        blocks.push_back(obj.GetComponent<Block>());
    }
}

void BlockBuffer::Clear() {
    bufferThree = false;
    for (Block* b : blocks) scene().Destroy(&b->gameObject());
    blocks.clear();
    // A drop cut short lands nowhere: its blocks would fall into the next game.
    for (const Drop& d : dropping) {
        // Looked up by id, since the object may be gone by now. A block that already sits on its
        // target cell belongs to the board and is spared.
        if (GameObject* o = scene().Get(d.blk)) {
            if (d.grid == nullptr || d.grid->block == nullptr ||
                &d.grid->block->gameObject() != o) {
                scene().Destroy(o);
            }
        }
    }
    dropping.clear();
    popBlockNum = 0;
}

// The index fits both preBlockGridsNum and preBlockGrids, which LayoutSlots fills in the same
// order.
int BlockBuffer::GetBlockGridsGroupIdx(int num) const {
    for (std::size_t k = 0; k < preBlockGridsNum.size(); ++k) {
        if (preBlockGridsNum[k] == num) return static_cast<int>(k);
    }
    return -1;
}

void BlockBuffer::PopBlocks(std::function<void()> completion) {
    bufferThree = true;
    std::vector<BlockGrid*> free =
        board != nullptr ? board->GetGridsFree() : std::vector<BlockGrid*>{};
    if (free.empty()) {
        // On a full board the completion runs inside this call, before PopBlocks returns.
        if (completion) completion();
        return;
    }
    int n = static_cast<int>(std::min(blocks.size(), free.size()));
    popBlockNum = n;
    // Counts the cells left after the drop, for the next refill: 9 free and 3 dropped leave 6, so
    // a longer row may come; 8 free leave 5, and it stays at three.
    if (static_cast<int>(free.size()) - n > 5) bufferThree = false;
    if (n == 0) return;
    Random& rnd = scene().Rand();
    for (int k = 0; k < n; ++k) {
        int pick = rnd.Range(0, static_cast<int>(free.size()));
        BlockGrid* cell = free[static_cast<std::size_t>(pick)];
        Block* blk = blocks[static_cast<std::size_t>(k)];
        PopParams p{cell, blk, completion, k, n};
        dropping.push_back({blk->gameObject().Id(), cell, blk->blockValue});
        blk->RenderFlyLayerUp();
        blk->ElasticToPos(
            cell->Position(), 20.0f, static_cast<float>(k) * 0.1f, false, this,
            [this, p] { OnPopBlocksStart(p); }, [this, p] { OnPopBlocksEnd(p); });
        // A chosen cell is struck off, so no two blocks of a drop head for the same one.
        free.erase(free.begin() + pick);
    }
}

void BlockBuffer::OnPopBlocksStart(const PopParams& p) {
    PlaySnd(blockFly, p.blk->gameObject().Position(), 0.0f);
    std::erase(blocks, p.blk);
}

void BlockBuffer::OnPopBlocksEnd(const PopParams& p) {
    popBlockNum--;
    const ObjectId id = p.blk->gameObject().Id();
    std::erase_if(dropping, [id](const Drop& d) { return d.blk == id; });
    // The block must be on its cell before OnClick below, so that the click finds it there.
    if (board != nullptr) board->SetGridBlock(p.grid, p.blk);
    p.blk->RenderLayerDown();
    PlaySnd(blockOnGrid, p.blk->gameObject().Position(), 0.0f);
    p.grid->OnClick();
    // Each landing lowers the count, and only the last one, at zero, reports the whole drop as
    // done.
    if (popBlockNum <= 0 && p.callback) p.callback();
}

void BlockBuffer::PlaySnd(const ClipRef& src, const Vec3& pos, float delay) {
    if (board == nullptr || !board->SoundOn()) return;
    hx::SoundPlayer::Spawn(scene(), SoundPlayer, &gameObject(), pos, src, board->SoundVolume(),
                           delay);
}

}  // namespace hx
