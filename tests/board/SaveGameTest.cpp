#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/board/GameFixture.h"

#include "persist/SaveData.h"
#include "runtime/Log.h"
#include "skills/BtnRandDel.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"

namespace hx::test {
namespace {

class SaveGame : public GameTest {
protected:
    std::string MainFile() const { return dir.File("HexriseSave.uml"); }
    std::string FixedFile() const { return dir.File("q7315SaveData.uml"); }

    // A record as the game writes it, with a running game on an empty board.
    SaveData Record() {
        SaveData s;
        s.Set("bestScore", 5000);
        s.Set("bestBlockValue", 9);
        s.Set("score", 1234);
        s.Set("gemsNum", 42);
        s.Set("isNewBestScore", false);
        s.Set("isGameing", true);
        s.Set("sndEnable", true);
        s.Set("mscEnable", false);
        s.Set("curSkyColorIdx", 2);
        s.Set("blkBufferCount", 0);
        s.Set("enegyNum", 3);
        s.Set("delCounts", 1);
        s.Set("randRemoveCnt", 4);
        s.Set("curPolesSec", 17);
        s.Set("GMode", GameMode::OnlyColor);
        for (int k = 0; k < 40; ++k) s.Set("BlksData_" + std::to_string(k), 0);
        return s;
    }
    void Write(SaveData s, const std::string& path) { ASSERT_TRUE(s.Save(path)); }
    std::unique_ptr<SaveData> Saved() { return SaveData::Load(MainFile()); }
    int SavedInt(const std::string& key) {
        auto s = Saved();
        std::int32_t v = -1;
        if (s) s->TryGetValue(key, v);
        return v;
    }
};

TEST_F(SaveGame, ARunningGameComesBackExactly) {
    SaveData s = Record();
    s.Set("BlksData_3", 7);
    s.Set("BlksData_10", 2);
    s.Set("blkBufferCount", 4);
    for (int k = 0; k < 4; ++k) s.Set("BlkBuffer_" + std::to_string(k), 4 - k);
    Write(s, MainFile());
    StartGame();
    EXPECT_TRUE(board().canClick);  // a restore gives input back at once
    EXPECT_TRUE(board().isGameing);
    std::vector<int> want(40, 0);
    want[3] = 7;
    want[10] = 2;
    EXPECT_EQ(values(), want);
    EXPECT_EQ(bufferValues(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(board().score, 1234);
    EXPECT_EQ(board().bestScore, 5000);
    EXPECT_EQ(board().bestBlockValue, 9);
    EXPECT_EQ(board().enegyBar->enegyNum, 3);
    EXPECT_EQ(board().btnRandDel->delCounts, 1);
    EXPECT_EQ(board().btnRandDel->nRandRemoveCount, 4);
    EXPECT_EQ(board().curPolesSec, 17);
    EXPECT_EQ(board().GMode, GameMode::OnlyColor);
    EXPECT_EQ(board().curSkyColorIdx, 2);
    EXPECT_FALSE(board().isMusicPlay);
    EXPECT_EQ(GameController::instance->gemsNum, 42);
    // The restore wrote the board back at once.
    EXPECT_EQ(SavedInt("BlksData_3"), 7);
}

TEST_F(SaveGame, ReadingTheGameNeverWritesARecordWithAnEmptiedBoard) {
    SaveData s = Record();
    s.Set("BlksData_3", 7);
    s.Set("curSkyColorIdx", 1);  // the load sets the sky colour, which saves
    Write(s, MainFile());
    // Every replacement of the save file is a rename into the folder (the
    // moves out of the temporary names keep the kernel from merging events).
    int fd = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_GE(inotify_add_watch(fd, dir.path().c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    StartGame();
    int replaced = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0 && std::string(e->name) == "HexriseSave.uml") ++replaced;
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(fd);
    EXPECT_LE(replaced, 1) << "one write, with the board restored";
    EXPECT_EQ(SavedInt("BlksData_3"), 7);
}

TEST_F(SaveGame, AFinishedGameKeepsTheRecordsAndSettingsAndDealsANewOne) {
    SaveData s = Record();
    s.Set("isGameing", false);
    s.Set("BlksData_3", 7);
    Write(s, MainFile());
    StartGame();
    EXPECT_TRUE(board().isGameing);
    EXPECT_EQ(board().score, 0);
    EXPECT_EQ(board().bestScore, 5000);
    EXPECT_EQ(GameController::instance->gemsNum, 42);
    EXPECT_EQ(board().GMode, GameMode::OnlyColor);
    EXPECT_EQ(board().curSkyColorIdx, 2);
    EXPECT_FALSE(board().isMusicPlay);
    int dealt = 0;
    for (int v : values()) dealt += v != 0;
    EXPECT_EQ(dealt, 14);
}

TEST_F(SaveGame, MissingRowsReadAsZero) {
    SaveData s;
    s.Set("bestScore", 900);
    s.Set("bestBlockValue", 7);
    Write(s, MainFile());
    StartGame();
    EXPECT_FALSE(board().isSoundPlay);  // no "sndEnable": sound effects off
    EXPECT_FALSE(board().isMusicPlay);
    EXPECT_EQ(GameController::instance->gemsNum, 0);
    EXPECT_EQ(board().bestScore, 900);
    EXPECT_TRUE(board().isGameing);  // a new game
}

TEST_F(SaveGame, AFileUnderTheOldFixedNameIsCarriedOverWithFifteenGems) {
    SaveData s = Record();
    s.Set("gemsNum", 999);
    s.Set("BlksData_5", 3);
    Write(s, FixedFile());
    ASSERT_FALSE(std::filesystem::exists(MainFile()));
    StartGame();
    EXPECT_EQ(GameController::instance->gemsNum, 15);
    EXPECT_EQ(value(5), 3);
    EXPECT_EQ(board().score, 1234);
    EXPECT_EQ(board().curPolesSec, 0) << "this way does not read the pole timer";
    EXPECT_EQ(board().GMode, GameMode::Default) << "nor the mode";
    ASSERT_TRUE(std::filesystem::exists(MainFile()));
    EXPECT_EQ(SavedInt("gemsNum"), 15);
}

TEST_F(SaveGame, NothingIsSavedWhileTheFirstStartGuideIsUp) {
    StartGame();
    ASSERT_TRUE(session->Settle());
    std::filesystem::remove(MainFile());
    board().bIsNewPlayerHelpUIShow = true;
    board().SaveGameData();
    session->RunSeconds(2.0);
    session.reset();  // not even at the end
    EXPECT_FALSE(std::filesystem::exists(MainFile()));
}

TEST_F(SaveGame, ClosingSavesAndTheNextStartFindsTheGameWhereItWas) {
    StartGame(5, 8, 99);
    ASSERT_TRUE(session->Settle());
    session->Tap(0);  // whatever happens, the state at closing is what comes back
    session->RunSeconds(0.3);
    board().score = 777;
    GameController::instance->gemsNum = 33;
    auto cellsBefore = values();
    session.reset();
    StartGame(5, 8, 1);
    EXPECT_EQ(board().score, 777);
    EXPECT_EQ(GameController::instance->gemsNum, 33);
    EXPECT_EQ(values(), cellsBefore);
}

TEST_F(SaveGame, AnUnreadableFileIsKeptAsideAndANewGameStarts) {
    {
        std::ofstream f(MainFile());
        f << "<?xml version=\"1.0\"?><SaveData><serializedTy";
    }
    std::vector<std::string> warnings;
    auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    StartGame();
    Log::SetSink(old);
    EXPECT_TRUE(board().isGameing);
    EXPECT_TRUE(std::filesystem::exists(MainFile() + ".unreadable"));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("unreadable"), std::string::npos);
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(SaveData::Load(MainFile()) != nullptr) << "a fresh file replaced it";
}

TEST_F(SaveGame, ValuesADamagedFileCanHoldAreMadeSafe) {
    SaveData s = Record();
    s.Set("BlksData_0", 99);    // no such block value
    s.Set("BlksData_1", -4);
    s.Set("BlksData_2", 5);
    s.Set("score", -50);
    s.Set("bestBlockValue", 1000);
    s.Set("enegyNum", 40);      // the bar holds 4
    s.Set("blkBufferCount", 2000000000);
    s.Set("BlkBuffer_0", 2);
    s.Set("BlkBuffer_1", 77);
    s.Set("BlkBuffer_2", 3);
    s.Set("curSkyColorIdx", -9);
    s.Set("gemsNum", -3);
    Write(s, MainFile());
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    StartGame();
    Log::SetSink(old);
    EXPECT_EQ(value(0), 0);
    EXPECT_EQ(value(1), 0);
    EXPECT_EQ(value(2), 5);
    EXPECT_EQ(board().score, 0);
    EXPECT_EQ(board().bestBlockValue, static_cast<int>(board().numSprites.size()) - 1);
    EXPECT_EQ(board().enegyBar->enegyNum, board().enegyBar->enegyMax);
    EXPECT_EQ(GameController::instance->gemsNum, 0);
    EXPECT_EQ(board().curSkyColorIdx, 0);
    // Two good waiting values have no row layout of their own: the row refills.
    EXPECT_GE(bufferValues().size(), 3u);
    EXPECT_GE(lines.size(), 6u);
    ASSERT_TRUE(session->Settle());
}

TEST_F(SaveGame, AQuietBoardDoesNotRewriteAnUnchangedFile) {
    StartGame();
    ASSERT_TRUE(session->Settle());
    session->RunSeconds(1.0);
    struct stat before {};
    ASSERT_EQ(stat(MainFile().c_str(), &before), 0);
    session->RunSeconds(3.0);  // several quiet passes, each one saving
    struct stat after {};
    ASSERT_EQ(stat(MainFile().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

}  // namespace
}  // namespace hx::test
