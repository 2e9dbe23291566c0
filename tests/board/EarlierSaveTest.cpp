// A save file written by the build before the board kept its game as data
// (tests/data/persist/game-before-state.uml: a game on its way, in the
// colours-only mode, with energy, a charge and a spent removal) loads as it
// was and is written back with the same rows.
#include "board/Board.h"
#include "persist/SaveData.h"
#include "skills/EnegyBar.h"
#include "skills/SkillSet.h"
#include "tests/board/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hx::test {
namespace {

const std::string kEarlier = std::string(HEXRISE_TEST_DATA) + "/persist/game-before-state.uml";

int Int(const SaveData& d, const std::string& key) {
    int v = -1;
    d.TryGetValue(key, v);
    return v;
}

class EarlierSave : public GameTest {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(kEarlier, dir.File(kSaveName));
        earlier = SaveData::Load(kEarlier);
        ASSERT_NE(earlier, nullptr);
        StartFirstTime();
    }
    std::vector<int> Cells(const std::string& prefix, int n) {
        std::vector<int> v;
        for (int k = 0; k < n; ++k) v.push_back(Int(*earlier, prefix + std::to_string(k)));
        return v;
    }
    std::unique_ptr<SaveData> earlier;
};

TEST_F(EarlierSave, ItsGameComesBackOnTheScreenAndInTheBoardsGame) {
    const std::vector<int> cells = Cells("BlksData_", 40);
    const std::vector<int> preview = Cells("BlkBuffer_", Int(*earlier, "blkBufferCount"));
    ASSERT_EQ(preview.size(), 5u);
    const GameState& g = board().State();
    EXPECT_TRUE(board().isGameing);
    EXPECT_EQ(values(), cells);
    EXPECT_EQ(g.cells, cells);
    EXPECT_EQ(bufferValues(), preview);
    EXPECT_EQ(g.preview, preview);
    EXPECT_EQ(board().score, Int(*earlier, "score"));
    EXPECT_EQ(g.score, Int(*earlier, "score"));
    EXPECT_EQ(board().bestScore, Int(*earlier, "bestScore"));
    EXPECT_EQ(g.bestBlock, Int(*earlier, "bestBlockValue"));
    EXPECT_EQ(skills().enegyBar->enegyNum, Int(*earlier, "enegyNum"));
    EXPECT_EQ(g.energy, Int(*earlier, "enegyNum"));
    EXPECT_EQ(board().GMode, GameMode::OnlyColor);
    EXPECT_EQ(g.mode, GameMode::OnlyColor);
    EXPECT_EQ(g.gems, Int(*earlier, "gemsNum"));
    EXPECT_EQ(g.removal.size, Int(*earlier, "randRemoveCnt"));
    // The charge ticks on as the game opens.
    EXPECT_GE(g.poleCharge, Int(*earlier, "curPolesSec"));
    EXPECT_LE(g.poleCharge, Int(*earlier, "curPolesSec") + 1);
    EXPECT_EQ(board().curPolesSec, g.poleCharge);
}

TEST_F(EarlierSave, ASaveWritesTheSameRowsBack) {
    board().SaveGameNow();
    auto now = SaveData::Load(dir.File(kSaveName));
    ASSERT_NE(now, nullptr);
    const auto& before = earlier->Rows();
    // The rows that came with game IDs and vibration are added, at what an
    // earlier game means: vibration on, no ID, no daily game.
    std::vector<DataContainer> after;
    for (const auto& row : now->Rows()) {
        if (row.key == "vibEnable") {
            EXPECT_EQ(row.value, SaveValue(true));
        } else if (row.key == "gameSeed") {
            EXPECT_EQ(row.value, SaveValue(std::int32_t{-1}));
        } else if (row.key == "dailyDay") {
            EXPECT_EQ(row.value, SaveValue(std::int32_t{0}));
        } else if (row.key != "gameShape") {
            after.push_back(row);
        }
    }
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE(before[k].key);
        ASSERT_EQ(after[k].key, before[k].key) << "the rows in their order";
        EXPECT_EQ(after[k].value.index(), before[k].value.index()) << "of their kind";
        // What time changes: the charge ticks, and the removal's use comes
        // back once its moment has passed (the file's lies a few minutes
        // after it was written).
        const RemovalStock& removal = board().State().removal;
        if (before[k].key == "curPolesSec") {
            EXPECT_GE(std::get<std::int32_t>(after[k].value),
                      std::get<std::int32_t>(before[k].value));
        } else if (before[k].key == "delCounts") {
            EXPECT_EQ(std::get<std::int32_t>(after[k].value), removal.count);
            EXPECT_LE(removal.count, 1);
        } else if (before[k].key == "dtAdsTime") {
            EXPECT_EQ(std::get<DateTime>(after[k].value), removal.refill);
        } else {
            EXPECT_EQ(after[k].value, before[k].value);
        }
    }
}

}  // namespace
}  // namespace hx::test
