// The save file on disk: which files load, how saves replace them, and that
// a save killed at any moment leaves a whole file behind.

#include "PersistTestSupport.h"
#include "persist/AtomicFile.h"
#include "persist/SaveData.h"
#include "runtime/Storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace hx {
namespace {

using test::LogCapture;
using test::MakeGameRecord;
using test::TempDir;

// Drives Save and Load against real files in a folder that each test has to itself. A save writes
// a temporary file named after its process and renames it over the target, so the tests read a
// changed inode as a write and a leftover temporary file as an interrupted save. Tests that limit
// or kill a save run it in a forked child, while the parent waits and then judges what is on disk.
// Child processes leave through _exit or a signal, so the parent's folder is not cleaned up under
// it.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// The length check leaves out an entry called just ".tmp". Each comparison adds 0 or 1 to the
// count.
std::size_t CountTempFiles(const TempDir& dir) {
    std::size_t n = 0;
    for (const std::string& name : dir.Entries()) n += name.size() > 4 && name.ends_with(".tmp");
    return n;
}

class SaveFileTest : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(SaveFileTest, SavedRecordLoadsBackWhole) {
    SaveData record = MakeGameRecord(41);
    const std::string path = dir.File("SavedData.uml");
    ASSERT_TRUE(record.Save(path));

    LoadStatus status = LoadStatus::Missing;
    auto loaded = SaveData::Load(path, &status);
    ASSERT_EQ(status, LoadStatus::Ok);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Rows(), record.Rows());
    EXPECT_EQ(loaded->Rows().size(), 17u + 40u + 5u);
    EXPECT_THAT(loaded->serializedTypes,
                ::testing::ElementsAre("Hexrise.DateTime", "Hexrise.GameMode"));
    EXPECT_EQ(test::ReadFileOrEmpty(path), record.ToXml());

    // A loaded store keeps its type list until it is written again.
    ASSERT_TRUE(loaded->Save(dir.File("again.uml")));
    EXPECT_TRUE(loaded->serializedTypes.empty());
    EXPECT_EQ(test::ReadFileOrEmpty(dir.File("again.uml")), record.ToXml());
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("SavedData.uml", "again.uml"));
}

TEST_F(SaveFileTest, LoadTellsWhyItGaveNoStore) {
    const std::string valid = MakeGameRecord(3).ToXml();
    for (const char* name : {"save.xml", "save.UML", "save", "save.uml.bak", "save.um"}) {
        test::WriteFile(dir.File(name), valid);
    }
    test::WriteFile(dir.File("junk.uml"), "not a save file");
    ASSERT_EQ(::mkdir(dir.File("folder.uml").c_str(), 0755), 0);
    {
        // Far too large; sparse, so it costs no disk.
        test::WriteFile(dir.File("huge.uml"), "");
        ASSERT_EQ(::truncate(dir.File("huge.uml").c_str(), SaveData::kMaxFileBytes + 1), 0);
    }
    // The missing "nothing.xml" shows the order of the checks: a file that is not there is Missing
    // even when its extension is wrong too. The extension must match in full and in case, and must
    // come last in the name.
    struct Case {
        std::string path;
        LoadStatus status;
    } cases[] = {
        {dir.File("nothing.uml"), LoadStatus::Missing},
        {dir.File("nothing.xml"), LoadStatus::Missing},
        {dir.File("no-folder/save.uml"), LoadStatus::Missing},
        {dir.File("save.xml"), LoadStatus::WrongExtension},
        {dir.File("save.UML"), LoadStatus::WrongExtension},
        {dir.File("save"), LoadStatus::WrongExtension},
        {dir.File("save.uml.bak"), LoadStatus::WrongExtension},
        {dir.File("save.um"), LoadStatus::WrongExtension},
        {dir.File("junk.uml"), LoadStatus::Unreadable},
        {dir.File("folder.uml"), LoadStatus::Unreadable},
        {dir.File("huge.uml"), LoadStatus::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        LoadStatus status = LoadStatus::Ok;
        EXPECT_EQ(SaveData::Load(c.path, &status), nullptr);
        EXPECT_EQ(status, c.status);
        // A missing file is the normal state before a first save, so it alone passes without a
        // warning.
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.status != LoadStatus::Missing);
    }
}

TEST_F(SaveFileTest, FailedSaveSaysSoAndLeavesNothingBehind) {
    SaveData record = MakeGameRecord(5);
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing folder", dir.File("no-folder/SavedData.uml")},
        {"folder in the way", dir.File("taken.uml")},
    };
    // A file cannot be renamed over a folder, so this save gets as far as the last step before it
    // fails. The listing at the end shows that its temporary file was removed.
    ASSERT_EQ(::mkdir(dir.File("taken.uml").c_str(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(record.Save(c.path));
        EXPECT_TRUE(log.Has(LogLevel::Error, c.path));
    }
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("taken.uml"));
}

// A write that fails half-way (here: the file size limit) must report
// failure and leave the previous file as it was.
TEST_F(SaveFileTest, WriteErrorReportsFailureAndKeepsTheOldFile) {
    const std::string path = dir.File("SavedData.uml");
    const SaveData before = MakeGameRecord(1);
    // Saves a copy because Save changes the store, emptying its type list, and `before` is const
    // and still needed for the comparison below.
    ASSERT_TRUE(SaveData(before).Save(path));

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        // 1024 bytes is less than the record needs, so the write stops part of the way. The limit
        // is set in the child and does not touch the test process.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        // The outcome travels back as an exit code: 0 for a failure that was reported and logged,
        // 1 for a claimed success, 2 for a failure without an error line.
        const bool saved = MakeGameRecord(2).Save(path);
        ::_exit(saved ? 1 : log.Has(LogLevel::Error, path) ? 0 : 2);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "1: reported success, 2: no error line";
    EXPECT_EQ(test::ReadFileOrEmpty(path), before.ToXml());
    EXPECT_EQ(CountTempFiles(dir), 0u);
}

// A save that keeps failing (a folder that refuses writes) is told once for
// each reason it fails for, and once more when it works again; a failure after
// that is told again. The obstacles stop root too: a folder at the save's
// temporary name or at the file's own, and, where permissions apply, a
// read-only folder.
TEST_F(SaveFileTest, ASaveThatKeepsFailingIsToldOncePerReasonAndOnceWhenItWorksAgain) {
    const std::string path = dir.File("SavedData.uml");
    const std::string temp = TempPathFor(path, static_cast<long>(::getpid()));
    auto block = [](const std::string& at) {
        ASSERT_EQ(::mkdir(at.c_str(), 0755), 0) << at;
        test::WriteFile(at + "/in the way", "");
    };
    auto unblock = [](const std::string& at) { std::filesystem::remove_all(at); };
    int seed = 100;  // every save brings other bytes, which must be written
    auto saveMany = [&](int times) {
        for (int k = 0; k < times; ++k) EXPECT_FALSE(MakeGameRecord(++seed).Save(path));
    };
    auto errors = [](const LogCapture& log) {
        std::vector<std::string> lines;
        for (const auto& [level, line] : log.lines)
            if (level == LogLevel::Error) lines.push_back(line);
        return lines;
    };
    {
        LogCapture log;
        block(temp);
        saveMany(40);
        unblock(temp);
        block(path);  // the reason changes: now the rename fails
        saveMany(40);
        const std::vector<std::string> lines = errors(log);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_THAT(lines[0], ::testing::HasSubstr("cannot save '" + path + "': cannot remove '" +
                                                   temp + "': Is a directory"));
        EXPECT_THAT(lines[1], ::testing::HasSubstr("cannot save '" + path + "': cannot rename"));
        EXPECT_THAT(lines[0], ::testing::HasSubstr("said once while it fails this way"));
        EXPECT_EQ(log.Count(LogLevel::Info), 0u);
    }
    {
        LogCapture log;
        unblock(path);
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(MakeGameRecord(k).Save(path));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Info, "saving '" + path + "' works again"));
    }
    {
        LogCapture log;
        block(temp);
        saveMany(10);
        EXPECT_EQ(errors(log).size(), 1u) << "a failure after a success is told again";
        unblock(temp);
    }

    // A folder without write permission, unless this process writes anyway (root).
    const std::string locked = dir.File("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    if (::access(locked.c_str(), W_OK) != 0) {
        LogCapture log;
        for (int k = 0; k < 40; ++k) EXPECT_FALSE(MakeGameRecord(k).Save(locked + "/a.uml"));
        EXPECT_EQ(errors(log).size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, "Permission denied"));
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(CountTempFiles(dir), 0u);
}

TEST_F(SaveFileTest, SavingTheSameBytesWritesNothing) {
    const std::string path = dir.File("SavedData.uml");
    ASSERT_TRUE(MakeGameRecord(8).Save(path));
    const ino_t first = InodeOf(path);

    // Every save replaces the file by rename, so an unchanged inode means
    // nothing was written.
    ASSERT_TRUE(MakeGameRecord(8).Save(path));
    EXPECT_EQ(InodeOf(path), first);

    // Same length, other bytes: written.
    SaveData changed = MakeGameRecord(8);
    changed.Set("score", changed.GetValue<std::int32_t>("score") + 1);
    // Guards the premise: if the extra point had added a digit, the length alone would give the
    // change away and the contents would not be put to the test.
    ASSERT_EQ(changed.ToXml().size(), MakeGameRecord(8).ToXml().size());
    ASSERT_TRUE(changed.Save(path));
    EXPECT_NE(InodeOf(path), first);
    EXPECT_EQ(test::ReadFileOrEmpty(path), changed.ToXml());
}

TEST_F(SaveFileTest, UnchangedSavesAreKnownFromMemoryButAFileChangedMeanwhileIsWrittenAgain) {
    const std::string path = dir.File("SavedData.uml");
    int changes = 0;
    // The listener refers to a local variable, so it has to be cleared before the test returns.
    Storage::SetChangeListener([&changes] { ++changes; });
    ASSERT_TRUE(MakeGameRecord(8).Save(path));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(MakeGameRecord(8).Save(path));
    EXPECT_EQ(changes, 1) << "nothing was written, so nothing needs copying anywhere";

    // Someone else puts other bytes there (of the same length, so only the
    // contents differ): the next save of the old record must write it again.
    std::string other = MakeGameRecord(8).ToXml();
    // Changes the middle byte to a digit it does not already hold. Whether the result still parses
    // does not matter, as only bytes are compared.
    other[other.size() / 2] = other[other.size() / 2] == '1' ? '2' : '1';
    {
        std::string error;
        ASSERT_FALSE(WriteUnderFreeName(path, ".other", other, &error).empty()) << error;
        // Puts the altered file in place by rename, without going through Save, so anything
        // remembered from the last save is now out of date.
        ASSERT_EQ(::rename((path + ".other").c_str(), path.c_str()), 0);
    }
    const int before = changes;
    ASSERT_TRUE(MakeGameRecord(8).Save(path));
    EXPECT_EQ(test::ReadFileOrEmpty(path), MakeGameRecord(8).ToXml());
    EXPECT_GT(changes, before);
    Storage::SetChangeListener(nullptr);
}

TEST_F(SaveFileTest, AssetFolderOperations) {
    const std::string before = SaveData::AssetFolder();
    EXPECT_EQ(before, ".");
    SaveData::SetAssetFolder(dir.Path());
    SaveData prefs("Prefs");
    prefs.Set("mscEnable", false);
    EXPECT_TRUE(prefs.Save());
    LoadStatus withExtension = LoadStatus::Missing, without = LoadStatus::Ok;
    auto loaded = SaveData::LoadFromStreamingAssets("Prefs.uml", &withExtension);
    auto none = SaveData::LoadFromStreamingAssets("Prefs", &without);
    // The folder is shared by the whole process, so it is put back before the assertions, which
    // could end the test early.
    SaveData::SetAssetFolder(before);

    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("Prefs.uml"));
    EXPECT_EQ(withExtension, LoadStatus::Ok);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fileName, "Prefs");
    EXPECT_EQ(loaded->Rows(), prefs.Rows());
    EXPECT_EQ(without, LoadStatus::Missing);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SaveFileTest, SaveRemovesTempFilesOfDeadProcessesOnly) {
    const std::string path = dir.File("SavedData.uml");
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Once the child has been waited for, its id belongs to no process. Before that it would
    // linger as a zombie and could still pass for alive.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // The parent of the test process serves as a temporary file's owner that is still running.
    const pid_t alive = ::getppid();

    // Only the first of these four may go: the others have a living owner, belong to another save
    // file, or lack a process id in the name.
    test::WriteFile(TempPathFor(path, gone), "torn");
    test::WriteFile(TempPathFor(path, alive), "busy");
    test::WriteFile(TempPathFor(dir.File("Other.uml"), gone), "not ours");
    test::WriteFile(dir.File("SavedData.uml.notes.tmp"), "not a temp name");

    LogCapture log;
    ASSERT_TRUE(MakeGameRecord(1).Save(path));
    EXPECT_FALSE(::access(TempPathFor(path, gone).c_str(), F_OK) == 0);
    EXPECT_TRUE(::access(TempPathFor(path, alive).c_str(), F_OK) == 0);
    EXPECT_TRUE(::access(TempPathFor(dir.File("Other.uml"), gone).c_str(), F_OK) == 0);
    EXPECT_TRUE(::access(dir.File("SavedData.uml.notes.tmp").c_str(), F_OK) == 0);
}

// A child process saves two alternating record shapes in a loop, counting
// up from what the file holds; it is killed at random moments. After every
// kill the file must load and be exactly one whole record, never older than
// the one seen before.
TEST_F(SaveFileTest, SaveKilledAtAnyMomentLeavesAWholeRecord) {
    const std::string path = dir.File("SavedData.uml");
    auto record = [](std::int32_t counter) {
        SaveData s = MakeGameRecord(counter, counter % 2 == 0 ? 5 : 2);
        s.Set("counter", counter);
        return s;
    };
    ASSERT_TRUE(record(0).Save(path));

    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const int kKills = 200;
    std::int32_t lastCounter = 0;
    int killedMidSave = 0;
    for (int i = 0; i < kKills; ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetSink([](LogLevel, const std::string&) {});
            auto current = SaveData::Load(path);
            std::int32_t counter = 0;
            if (!current || !current->TryGetValue("counter", counter)) ::_exit(3);
            while (true) {
                if (!record(++counter).Save(path)) ::_exit(4);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFSIGNALED(wstatus))
            << "the saving child stopped by itself, status " << wstatus;
        killedMidSave += ::access(TempPathFor(path, child).c_str(), F_OK) == 0;

        LoadStatus status = LoadStatus::Missing;
        auto loaded = SaveData::Load(path, &status);
        ASSERT_EQ(status, LoadStatus::Ok) << "after kill " << i;
        std::int32_t counter = -1;
        ASSERT_TRUE(loaded->TryGetValue("counter", counter));
        ASSERT_GE(counter, lastCounter);
        ASSERT_EQ(loaded->Rows(), record(counter).Rows()) << "after kill " << i;
        lastCounter = counter;
    }
    EXPECT_GT(lastCounter, 0) << "the child never completed a save";
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save";

    // Whatever the killed children left is cleared by the next save.
    LogCapture log;
    ASSERT_TRUE(record(lastCounter + 1).Save(path));
    EXPECT_EQ(CountTempFiles(dir), 0u);
    RecordProperty("saves", lastCounter);
    RecordProperty("killedMidSave", killedMidSave);
}

}  // namespace
}  // namespace hx
