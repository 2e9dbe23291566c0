#include "persist/SaveData.h"
#include "runtime/Log.h"
#include "scene/MainScene.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"
#include "tests/board/GameFixture.h"
#include "tests/support/FifoWatchdog.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace hx::test {
namespace {

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// expected text also proves that the file exists.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes as the function returns, so the bytes are in the file before the caller starts
// a game on it. Old content is cut off first.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// `text` with its one occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // These are EXPECT checks because ASSERT cannot be used in a function that returns a value. If
    // `from` is missing, at + 1 wraps round to 0 and the second search finds nothing either, so
    // just the first check fails and the text comes back unchanged.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The log lines of one level while alive.
class LogLines {
  public:
    // The sink holds `this`, so the object must stay where it was built. It does not pass lines on
    // to the sink it replaces, and the destructor puts that one back, so nested captures have to
    // end in reverse order.
    explicit LogLines(LogLevel level)
        : old_(Log::SetSink([this, level](LogLevel l, const std::string& m) {
              if (l == level) lines.push_back(m);
          })) {}
    ~LogLines() { Log::SetSink(old_); }
    // Matches any part of a line, so a test names just the words it cares about and not the whole
    // message.
    bool Has(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Declared before old_ so that it is already built when the constructor of old_ installs the
    // sink that appends to it.
    std::vector<std::string> lines;

  private:
    Log::Sink old_;
};

class SaveGame : public GameTest {
  protected:
    std::string MainFile() const { return dir.File("HexriseSave.uml"); }
    std::string FixedFile() const { return dir.File("q7315SaveData.uml"); }

    // A record as the game writes it, with a running game on an empty board.
    SaveData Record() {
        // The numbers differ from one another and nearly all from zero, so a row that is dropped
        // or mixed up with another shows in the checks.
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
        // One row for each of the 40 cells that values() returns, all empty. Tests then set single
        // cells, such as BlksData_3 to 7.
        for (int k = 0; k < 40; ++k) s.Set("BlksData_" + std::to_string(k), 0);
        return s;
    }
    // Takes a copy, so the caller can go on changing its record. A failed ASSERT here leaves this
    // helper alone and the calling test runs on.
    void Write(SaveData s, const std::string& path) { ASSERT_TRUE(s.Save(path)); }
    std::unique_ptr<SaveData> Saved() { return SaveData::Load(MainFile()); }
    // Gives -1 when the file does not load, which no check here expects, so a missing file fails
    // the comparison instead of crashing.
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
    EXPECT_EQ(skills().enegyBar->enegyNum, 3);
    EXPECT_EQ(skills().btnRandDel->delCounts, 1);
    EXPECT_EQ(skills().btnRandDel->nRandRemoveCount, 4);
    EXPECT_EQ(board().curPolesSec, 18);  // 17 and the restore's first tick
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
            if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0 &&
                std::string(e->name) == "HexriseSave.uml")
                ++replaced;
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(fd);
    EXPECT_LE(replaced, 1) << "one write, with the board restored";
    EXPECT_EQ(SavedInt("BlksData_3"), 7);
}

// Cell 3 holds a block but isGameing is false, so the stored board and score must be ignored while
// best score, gems, mode, colour and music setting are still taken.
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
    // Adds 1 for each cell that is not empty. A new deal gives 14, whereas the stored board would
    // have given 1.
    for (int v : values()) dealt += v != 0;
    EXPECT_EQ(dealt, 14);
}

// With isGameing missing it reads as false, which is why the start deals a new game although a
// save file exists.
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
    StartFirstTime();
    EXPECT_EQ(GameController::instance->gemsNum, 15);
    EXPECT_EQ(value(5), 3);
    EXPECT_EQ(board().score, 1234);
    EXPECT_EQ(board().curPolesSec, 1)
        << "this way does not read the pole timer: 0 and the first tick";
    EXPECT_EQ(board().GMode, GameMode::Default) << "nor the mode";
    // Nor the removal's stock, which starts empty; its refill check runs, and
    // with no refill pending brings a use at once.
    const BtnRandDel& del = *skills().btnRandDel;
    EXPECT_EQ(del.delCounts, 1);
    EXPECT_EQ(del.curCount->text, "1");
    EXPECT_EQ(del.btnText->text, "Remove " + std::to_string(del.nRandRemoveCount));
    EXPECT_FALSE(del.Checking()) << "the stock is at its limit";
    ASSERT_TRUE(std::filesystem::exists(MainFile()));
    EXPECT_EQ(SavedInt("gemsNum"), 15);
    EXPECT_EQ(SavedInt("delCounts"), 1);
}

TEST_F(SaveGame, NothingIsSavedWhileTheFirstStartGuideIsUp) {
    StartGame();
    ASSERT_TRUE(session->Settle());
    // Clears whatever the start saved, so a file found at the end can just come from a save made
    // while the flag is set. Removing a file that is not there is no error.
    std::filesystem::remove(MainFile());
    board().bIsNewPlayerHelpUIShow = true;
    // Tries all three ways to a save under the flag: a direct call, two seconds of play, and the
    // end of the session.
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
    session->SetScore(777);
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
        // The text stops in the middle of a tag, as a half-written file would. The block around it
        // closes the stream, which puts the text on disk before the start.
        f << "<?xml version=\"1.0\"?><SaveData><serializedTy";
    }
    std::vector<std::string> warnings;
    auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    StartGame();
    // The lambda refers to a local vector, so the old sink goes back as soon as the start is over.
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
    s.Set("BlksData_0", 99);  // no such block value
    s.Set("BlksData_1", -4);
    s.Set("BlksData_2", 5);
    s.Set("score", -50);
    s.Set("bestBlockValue", 1000);
    s.Set("enegyNum", 40);  // the bar holds 4: full, so it fires as the game opens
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
    EXPECT_EQ(skills().enegyBar->enegyNum, 0);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& m) {
        return m.find("'enegyNum' = 40 is out of range; using 4") != std::string::npos;
    }));
    EXPECT_EQ(GameController::instance->gemsNum, 0);
    EXPECT_EQ(board().curSkyColorIdx, 0);
    // Two good waiting values have no row layout of their own: the row refills.
    EXPECT_GE(bufferValues().size(), 3u);
    EXPECT_GE(lines.size(), 6u);
    ASSERT_TRUE(session->Settle());
}

// A save whose content equals the file must leave the file alone. The board has to be settled and
// the strike kept from charging first, or the record would really differ from one pass to the
// next.
TEST_F(SaveGame, AQuietBoardDoesNotRewriteAnUnchangedFile) {
    StartGame();
    ASSERT_TRUE(session->Settle());
    session->SetPoles(800);  // a charging strike changes the record every second
    session->RunSeconds(1.0);
    struct stat before {};
    ASSERT_EQ(stat(MainFile().c_str(), &before), 0);
    session->RunSeconds(3.0);  // several quiet passes, each one saving
    struct stat after {};
    ASSERT_EQ(stat(MainFile().c_str(), &after), 0);
    // Each replacement renames a new file into place, which brings a new inode. Inode numbers can
    // be used again, so the change time is compared as well, down to the nanosecond.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// ---- hostile save files ----------------------------------------------------

TEST_F(SaveGame, AFifoInPlaceOfTheSaveFileIsMovedAsideAndANewGameStarts) {
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
    // plain open during the load would hang the start.
    ASSERT_EQ(::mkfifo(MainFile().c_str(), 0644), 0);
    // Must be in place before StartGame, which is the call that could hang.
    FifoWatchdog watchdog(MainFile());
    LogLines warnings(LogLevel::Warning);
    StartGame();
    EXPECT_FALSE(watchdog.Fired()) << "the start waited on the FIFO";
    EXPECT_TRUE(board().isGameing);
    struct stat st {};
    // Uses lstat because it looks at the entry without opening it. The FIFO itself must have been
    // moved, not a file made in its place.
    ASSERT_EQ(::lstat((MainFile() + ".unreadable").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(warnings.Has("not a regular file (a FIFO)"));
    EXPECT_TRUE(warnings.Has("kept as '" + MainFile() + ".unreadable'"));
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(SaveData::Load(MainFile()) != nullptr) << "a fresh file took its place";
}

TEST_F(SaveGame, ADamagedFileNeverOverwritesTheFilesKeptAsideBefore) {
    WriteAll(MainFile() + ".unreadable", "kept 0");
    for (int n = 1; n <= 999; ++n) {
        WriteAll(MainFile() + ".unreadable-" + std::to_string(n), "kept " + std::to_string(n));
    }
    WriteAll(MainFile(), "<?xml version=\"1.0\"?><SaveData><serializedTy");
    StartGame();
    EXPECT_TRUE(board().isGameing);
    EXPECT_EQ(ReadAll(MainFile() + ".unreadable-1000"),
              "<?xml version=\"1.0\"?><SaveData><serializedTy");
    EXPECT_EQ(ReadAll(MainFile() + ".unreadable"), "kept 0");
    for (int n = 1; n <= 999; ++n) {
        ASSERT_EQ(ReadAll(MainFile() + ".unreadable-" + std::to_string(n)),
                  "kept " + std::to_string(n))
            << n;
    }
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(SaveData::Load(MainFile()) != nullptr);
}

// With no name to move it to, a damaged file stays; the game starts afresh
// and plays, but no save replaces the file, so nothing of it is lost.
TEST_F(SaveGame, ADamagedFileThatCannotBeMovedAsideIsNeverSavedOver) {
    // So long a name that no kept name fits beside it, while the save's own
    // temporary name still does.
    const std::size_t tempSuffix = ("." + std::to_string(::getpid()) + ".tmp").size();
    const std::string name(NAME_MAX - tempSuffix - 4, 'h');
    const std::string path = dir.File(name + ".uml");
    if (name.size() + 4 + std::string(".unreadable").size() <= NAME_MAX)
        WriteAll(path + ".unreadable", "kept");
    const std::string damaged = "<?xml version=\"1.0\"?><SaveData><serializedTy";
    WriteAll(path, damaged);
    LogLines errors(LogLevel::Error);
    {
        Storage::SetPrivatePath(dir.path());
        Scene scene;
        scene.Rand().Seed(7);
        scene.SetScreenSize({1080.0f, 2340.0f});
        MainSceneRefs refs = BuildMainScene(scene, SceneOptions{});
        refs.board->nameOfSaveData = name;
        scene.Step(Session::kFrame);  // the start
        for (int k = 0; k < 240; ++k) scene.Step(Session::kFrame);
        EXPECT_TRUE(refs.board->isGameing);
        EXPECT_TRUE(refs.board->canClick);
    }  // closing saves too
    EXPECT_TRUE(ReadAll(path) == damaged) << "the damaged file was saved over";
    EXPECT_TRUE(errors.Has("could not be moved aside"));
    EXPECT_TRUE(errors.Has("is not saved over during this start"));
}

// A file the game can read but not take as it is: rows of another kind, keys
// it does not know, values the file format cannot hold. Each such row gets a
// warning naming it, and the file as it was read is kept beside it before the
// first save replaces it.
TEST_F(SaveGame, ARowTheGameCannotTakeIsNamedAndTheFileIsKeptBeforeItIsSavedOver) {
    SaveData record = Record();
    record.Set("BlksData_3", 7);
    const std::string clean = record.ToXml();
    auto value = [](const char* key, const char* type, const char* text) {
        return std::string("<key>") + key + "</key>\n      <value xsi:type=\"" + type + "\">" +
               text + "</value>";
    };
    struct Case {
        const char* name;
        std::string from, to;
        std::vector<std::string> logged;
    } cases[] = {
        {"score as a bool",
         value("score", "xsd:int", "1234"),
         value("score", "xsd:boolean", "true"),
         {"row 'score' holds a bool (true), not an int; read as 0"}},
        {"isGameing as an int",
         value("isGameing", "xsd:boolean", "true"),
         value("isGameing", "xsd:int", "1"),
         {"row 'isGameing' holds an int (1), not a bool; read as false"}},
        {"a key with an entity",
         "<key>score</key>",
         "<key>sc&amp;ore</key>",
         {"row 'sc&ore' (an int (1234)) is not part of the game record"}},
        {"a key written twice, once with a character reference",
         value("score", "xsd:int", "1234"),
         value("score", "xsd:int", "1234") + "\n    </DataContainer>\n    <DataContainer>\n      " +
             value("sc&#111;re", "xsd:int", "99"),
         {"row 'score' comes again"}},
        {"bestScore as a long",
         value("bestScore", "xsd:int", "5000"),
         value("bestScore", "xsd:long", "5000"),
         {"'bestScore'", "'5000' has the unknown type 'xsd:long'"}},
        {"bestScore beyond 32 bits",
         value("bestScore", "xsd:int", "5000"),
         value("bestScore", "xsd:int", "5000000000"),
         {"'bestScore'", "'5000000000' is not a 32-bit int"}},
        {"a value out of range",
         value("score", "xsd:int", "1234"),
         value("score", "xsd:int", "-1234"),
         {"'score' = -1234 is out of range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        RemoveSaves();
        const std::string xml = Replaced(clean, c.from, c.to);
        WriteAll(MainFile(), xml);
        {
            LogLines warnings(LogLevel::Warning);
            StartGame();
            ASSERT_TRUE(session->Settle());
            session->RunSeconds(2.0);  // more saves: still one copy
            session.reset();
            for (const std::string& part : c.logged) EXPECT_TRUE(warnings.Has(part)) << part;
            EXPECT_TRUE(warnings.Has("kept a copy of it as it was read as '" + MainFile() +
                                     ".before-repair'"));
        }
        EXPECT_TRUE(ReadAll(MainFile() + ".before-repair") == xml)
            << "the copy holds the file as read";
        EXPECT_TRUE(ReadAll(MainFile()) != xml);
        ASSERT_TRUE(SaveData::Load(MainFile()) != nullptr);

        // What the game wrote is clean: the next start keeps no copy.
        LogLines warnings(LogLevel::Warning);
        StartGame();
        ASSERT_TRUE(session->Settle());
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
        EXPECT_FALSE(std::filesystem::exists(MainFile() + ".before-repair-1"));
    }
}

TEST_F(SaveGame, ACleanFileIsKeptNoCopyAndAnEarlierCopyIsNeverOverwritten) {
    Write(Record(), MainFile());
    StartGame();
    ASSERT_TRUE(session->Settle());
    session.reset();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"HexriseSave.uml"});

    SaveData damaged = Record();
    damaged.Set("isGameing", 1);
    Write(damaged, MainFile());
    WriteAll(MainFile() + ".before-repair", "an earlier copy");
    StartGame();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(ReadAll(MainFile() + ".before-repair"), "an earlier copy");
    EXPECT_TRUE(ReadAll(MainFile() + ".before-repair-1") == damaged.ToXml());
}

// A sky colour index at the end of the int range once overflowed when the
// load stepped it on to the next colour.
TEST_F(SaveGame, ASkyColourIndexAtTheEndOfTheIntRangeStartsFromTheFirstColour) {
    SaveData s = Record();
    s.Set("curSkyColorIdx", INT32_MAX);
    Write(s, MainFile());
    LogLines warnings(LogLevel::Warning);
    StartGame();
    EXPECT_EQ(board().curSkyColorIdx, 0);
    EXPECT_TRUE(warnings.Has("'curSkyColorIdx' = 2147483647 is no sky colour; using 0"));
    // Setting the field directly goes round the check made at load, so ChangeSkyColor has to cope
    // by itself. Adding 1 to INT32_MAX would overflow.
    for (int idx : {INT32_MAX, INT32_MIN, -1}) {
        board().curSkyColorIdx = idx;
        board().ChangeSkyColor(-1);
        EXPECT_EQ(board().curSkyColorIdx, 0) << idx;
    }
}

// Every row at the ends of its range: the load, the first frames and a few
// taps stay clear of overflow (the sanitizer build checks).
TEST_F(SaveGame, ExtremeValuesInEveryRowAreTakenWithoutOverflow) {
    DateTime latest;
    latest.ticks = DateTime::kMaxTicks;
    latest.kind = DateTime::Kind::Local;
    latest.offsetMinutes = -14 * 60;
    for (std::int32_t v : {INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(v);
        session.reset();
        RemoveSaves();
        SaveData s;
        for (const char* key :
             {"bestScore", "bestBlockValue", "score", "gemsNum", "curSkyColorIdx", "blkBufferCount",
              "enegyNum", "delCounts", "randRemoveCnt", "curPolesSec"}) {
            s.Set(key, v);
        }
        for (const char* key : {"isNewBestScore", "isGameing", "sndEnable", "mscEnable"})
            s.Set(key, true);
        s.Set("dtAdsTime", v > 0 ? latest : DateTime::Min());
        s.Set("lastADViewTime", v > 0 ? latest : DateTime::Min());
        s.Set("GMode", GameMode::OnlyColor);
        for (int k = 0; k < 40; ++k) s.Set("BlksData_" + std::to_string(k), k % 3 == 0 ? v : 0);
        for (int k = 0; k < 64; ++k) s.Set("BlkBuffer_" + std::to_string(k), v);
        Write(s, MainFile());
        StartGame();
        ASSERT_TRUE(session->Settle());
        for (int k = 0; k < 6; ++k) {
            session->Tap(k);
            session->RunSeconds(0.5);
        }
        ASSERT_TRUE(session->Settle());
        EXPECT_TRUE(board().isGameing);
        EXPECT_EQ(board().curSkyColorIdx, 0);
        session.reset();
        EXPECT_TRUE(SaveData::Load(MainFile()) != nullptr);
    }
}

// A damaged file is kept aside as it was, and every row that can still be read
// from it comes back: the records and settings always, the running game only
// when no row of it was lost.
TEST_F(SaveGame, ADamagedFileGivesBackEveryRowThatCanStillBeRead) {
    SaveData record = Record();
    record.Set("BlksData_3", 7);
    record.Set("blkBufferCount", 4);
    for (int k = 0; k < 4; ++k) record.Set("BlkBuffer_" + std::to_string(k), 4 - k);
    const std::string clean = record.ToXml();
    struct Case {
        const char* name;
        std::string bytes;
        bool restored;
    } cases[] = {
        {"cut at 19/20 of its length", clean.substr(0, clean.size() * 19 / 20), false},
        {"garbage after its records", clean + "\n<<<\x01 garbage", true},
        {"a broken row among them",
         Replaced(clean, "<key>BlksData_12</key>", "<key>BlksData_12</kez>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        RemoveSaves();
        ASSERT_TRUE(SaveData::Parse(c.bytes) == nullptr) << "the damage makes the file unreadable";
        WriteAll(MainFile(), c.bytes);
        {
            LogLines warnings(LogLevel::Warning);
            StartGame();
            EXPECT_TRUE(warnings.Has("kept as '" + MainFile() + ".unreadable', the "));
            EXPECT_TRUE(warnings.Has("rows that could still be read are taken"));
            EXPECT_EQ(warnings.Has("its running game is not restored"), !c.restored);
        }
        EXPECT_TRUE(ReadAll(MainFile() + ".unreadable") == c.bytes) << "kept byte for byte";
        EXPECT_EQ(board().bestScore, 5000);
        EXPECT_EQ(board().bestBlockValue, 9);
        EXPECT_EQ(GameController::instance->gemsNum, 42);
        EXPECT_TRUE(board().isSoundPlay);
        EXPECT_FALSE(board().isMusicPlay);
        EXPECT_EQ(board().curSkyColorIdx, 2);
        EXPECT_EQ(board().GMode, GameMode::OnlyColor);
        EXPECT_TRUE(board().isGameing);
        if (c.restored) {
            EXPECT_EQ(board().score, 1234);
            EXPECT_EQ(value(3), 7);
            EXPECT_EQ(bufferValues(), (std::vector<int>{4, 3, 2, 1}));
            EXPECT_EQ(skills().btnRandDel->nRandRemoveCount, 4);
        } else {
            EXPECT_EQ(board().score, 0) << "a new game";
        }
        ASSERT_TRUE(session->Settle());
        session.reset();
        EXPECT_EQ(SavedInt("bestScore"), 5000);
        EXPECT_EQ(SavedInt("gemsNum"), 42);

        // The file the game wrote is whole: the next start takes it quietly.
        LogLines warnings(LogLevel::Warning);
        StartGame();
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
        EXPECT_EQ(board().bestScore, 5000);
    }
}

// A game whose saves keep failing says so once for each reason, and once more
// when saving works again, however often it saves meanwhile. The obstacles
// stop root too: a folder at the save's temporary name, then a storage folder
// whose parent is a file.
TEST_F(SaveGame, SavesThatKeepFailingAreToldOnceAndAgainWhenSavingWorks) {
    StartGame();
    ASSERT_TRUE(session->Settle());
    session->SetPoles(0);  // a charging strike changes the record every second
    session->RunSeconds(1.0);
    const int savedBefore = SavedInt("curPolesSec");
    const std::string temp = MainFile() + "." + std::to_string(::getpid()) + ".tmp";
    {
        LogLines errors(LogLevel::Error);
        ASSERT_EQ(::mkdir(temp.c_str(), 0755), 0);
        WriteAll(temp + "/in the way", "");
        session->RunSeconds(60.0);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_TRUE(errors.Has("cannot save '" + MainFile() + "'"));
    }
    {
        LogLines infos(LogLevel::Info);
        std::filesystem::remove_all(temp);
        session->RunSeconds(2.0);
        EXPECT_TRUE(infos.Has("saving '" + MainFile() + "' works again"));
        EXPECT_GE(SavedInt("curPolesSec"), savedBefore + 60);
    }
    const std::string file = dir.File("a file");
    const std::string folder = file + "/data";
    WriteAll(file, "");
    Storage::SetPrivatePath(folder);
    {
        LogLines errors(LogLevel::Error);
        session->RunSeconds(60.0);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_TRUE(errors.Has("cannot create the storage folder '" + folder + "'"));
    }
    {
        LogLines infos(LogLevel::Info);
        std::filesystem::remove(file);
        session->RunSeconds(2.0);
        EXPECT_TRUE(infos.Has("the storage folder '" + folder + "' is in place again"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/HexriseSave.uml"));
    }
    session.reset();
    Storage::SetPrivatePath(dir.path());
}

// A stock far beyond its limit with its refill due once overflowed when the
// refill added a use, and the wrapped stock was saved.
TEST_F(SaveGame, AStockAtTheEndOfTheIntRangeWithARefillDueIsTakenAtItsLimit) {
    DateTime past;
    ASSERT_TRUE(DateTime::FromParts(2000, 1, 1, 0, 0, 0, 0, past));
    SaveData s = Record();
    s.Set("delCounts", INT32_MAX);
    s.Set("dtAdsTime", past);
    Write(s, MainFile());
    StartGame();
    session->RunSeconds(3.0);
    BtnRandDel& del = *skills().btnRandDel;
    EXPECT_GE(del.delCounts, 0);
    EXPECT_LE(del.delCounts, std::max(del.CountAtFirst, del.delCountMax));
    const int limit = del.delCountMax;
    session.reset();
    EXPECT_EQ(SavedInt("delCounts"), limit) << "the refill fills the stock up to its limit";
}

// Every number the load reads, at both ends of the range its rule gives it and
// just beyond, and at the ends of the int range: a value outside is taken at
// the nearer end (the sky colour: the first colour) with a line naming it, a
// value inside is taken as it is, quietly, and what the game saves afterwards
// lies within the range again.
TEST_F(SaveGame, EveryNumberTheLoadReadsIsKeptWithinItsRangeAtBothEnds) {
    // The scene's limits, as its components have them.
    StartGame();
    const BtnRandDel& del = *skills().btnRandDel;
    const std::int64_t stockMax = std::max({0, del.CountAtFirst, del.delCountMax});
    const std::int64_t fullCharge = 4 * skills().electricPole->secPerPole;
    const std::int64_t mostWaiting = std::max(3, session->refs().buffer->numberMax);
    const std::int64_t lastValue = static_cast<std::int64_t>(board().numSprites.size()) - 1;
    const std::int64_t lastSky = static_cast<std::int64_t>(board().skyColors.size()) - 1;
    const std::int64_t energyMax = skills().enegyBar->enegyMax;
    ASSERT_GE(lastSky, 1);
    struct Number {
        const char* key;
        std::int64_t lo, hi;
        bool toFirst;  // a value outside goes to `lo`, not to the nearer end
        // The value the game holds of it once started, when the start takes
        // it as loaded (none: the game's rules move it on at once).
        std::function<std::optional<int>()> held;
    };
    const Number numbers[] = {
        {"bestScore", 0, INT32_MAX, false, [&] { return board().bestScore; }},
        {"bestBlockValue", 0, lastValue, false, [&] { return board().bestBlockValue; }},
        {"score", 0, INT32_MAX, false, [&] { return board().score; }},
        {"gemsNum", 0, 500000000, false, [&] { return GameController::instance->gemsNum; }},
        {"curSkyColorIdx", 0, lastSky, true, [&] { return board().curSkyColorIdx; }},
        {"blkBufferCount", 0, mostWaiting, false, [] { return std::nullopt; }},
        {"enegyNum", 0, energyMax, false, [] { return std::nullopt; }},
        {"delCounts", 0, stockMax, false,
         [&] { return std::optional<int>(skills().btnRandDel->delCounts); }},
        {"randRemoveCnt", 3, 5, false,
         [&] { return std::optional<int>(skills().btnRandDel->nRandRemoveCount); }},
        {"curPolesSec", 0, fullCharge, false, [] { return std::nullopt; }},
    };
    auto probe = [](const Number& n, int which) -> std::int64_t {
        const std::int64_t v[] = {INT32_MIN, n.lo - 1, n.lo, n.hi, n.hi + 1, INT32_MAX};
        return std::clamp<std::int64_t>(v[which], INT32_MIN, INT32_MAX);
    };
    for (int which = 0; which < 6; ++which) {
        SCOPED_TRACE(which);
        session.reset();
        RemoveSaves();
        SaveData s = Record();
        // Due in a minute: a stock loaded below its limit keeps its count at first.
        s.Set("dtAdsTime", LocalClock::Now().AddSeconds(60.0));
        for (int k = 0; k < 64; ++k) s.Set("BlkBuffer_" + std::to_string(k), 1);
        for (const Number& n : numbers) s.Set(n.key, static_cast<std::int32_t>(probe(n, which)));
        Write(s, MainFile());
        {
            LogLines warnings(LogLevel::Warning);
            StartGame();
            for (const Number& n : numbers) {
                SCOPED_TRACE(n.key);
                const std::int64_t v = probe(n, which);
                const bool inside = v >= n.lo && v <= n.hi;
                const std::int64_t taken = inside      ? v
                                           : n.toFirst ? n.lo
                                                       : std::clamp(v, n.lo, n.hi);
                const std::string named = "'" + std::string(n.key) + "' = " + std::to_string(v);
                const std::string line =
                    named + (n.toFirst ? " is no sky colour; using " : " is out of range; using ") +
                    std::to_string(taken);
                EXPECT_EQ(warnings.Has(line), !inside) << line;
                if (inside) {
                    EXPECT_FALSE(warnings.Has(named + " "));
                }
                if (const std::optional<int> held = n.held()) {
                    EXPECT_EQ(*held, taken);
                }
            }
            session->RunSeconds(2.0);
            ASSERT_TRUE(session->Settle());
        }
        session.reset();
        auto saved = Saved();
        ASSERT_TRUE(saved != nullptr);
        for (const Number& n : numbers) {
            std::int32_t v = 0;
            EXPECT_TRUE(saved->TryGetValue(n.key, v)) << n.key;
            EXPECT_GE(v, n.lo) << n.key;
            EXPECT_LE(v, n.hi) << n.key;
        }
    }
}

}  // namespace
}  // namespace hx::test
