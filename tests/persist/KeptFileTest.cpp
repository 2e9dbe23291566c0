// Hostile things at the save file's place: a FIFO or another entry that is no
// file, many files kept aside before, names that cannot be had. Nothing may
// block, and nothing kept may ever be overwritten.

#include "PersistTestSupport.h"
#include "persist/AtomicFile.h"
#include "persist/SaveData.h"
#include "persist/SaveGuard.h"
#include "tests/support/FifoWatchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace hx {
namespace {

using test::FifoWatchdog;

using test::LogCapture;
using test::ReadFileOrEmpty;
using test::TempDir;
using test::WriteFile;

// Looks at the entry itself with lstat, so a symbolic link counts as existing even when its target
// does not; stat would follow the link and miss a dangling one. Any lstat failure reads as absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The name that process `pid` may still use for a file beside `name`'s temp
// file: the longest file name for which "<name>.<pid>.tmp" still fits.
std::string LongestNameWithTemp(const TempDir& dir, const std::string& extension) {
    // Measured on an empty name because the suffix grows with the digits of the pid. With NAME_MAX
    // 255 and pid 12345 the suffix ".12345.tmp" takes 10 characters, so ".uml" leaves 241 for the
    // filler: the file name has 245 and its temp name exactly 255.
    const std::size_t tempSuffix = TempPathFor("", static_cast<long>(::getpid())).size();
    return dir.File(std::string(NAME_MAX - tempSuffix - extension.size(), 'n') + extension);
}

TEST(KeptFile, AFifoIsNeverWaitedOnAndIsNoRegularFile) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Opening a FIFO for reading normally blocks until a writer turns up, so the watchdog has to
    // be in place before the first read below.
    FifoWatchdog watchdog(path);

    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(path, 1024, bytes, &error), ReadFileResult::NotRegular);
    EXPECT_THAT(error, ::testing::HasSubstr("FIFO"));

    LogCapture log;
    // Starts as Ok, the opposite of what is expected, so the check below can pass only if Load
    // really sets it.
    LoadStatus status = LoadStatus::Ok;
    LoadDetails details;
    EXPECT_EQ(SaveData::Load(path, &status, &details), nullptr);
    EXPECT_EQ(status, LoadStatus::Unreadable);
    EXPECT_EQ(details.read, ReadFileResult::NotRegular);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "FIFO"));

    // Saving over it replaces the entry and never writes into it.
    ASSERT_TRUE(test::MakeGameRecord(4).Save(path));
    EXPECT_EQ(ReadFileOrEmpty(path), test::MakeGameRecord(4).ToXml());
    // Asked last, so that it covers the direct read, the load and the save alike.
    EXPECT_FALSE(watchdog.Fired()) << "something waited on the FIFO";
}

TEST(KeptFile, OtherEntriesThatAreNoFileAreNotReadEither) {
    TempDir dir;
    const std::string socketPath = dir.File("socket.uml");
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less, because strcpy also needs room for the terminating zero in the fixed-size
    // sun_path.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the folder; socket() alone leaves nothing on
    // disk to read.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.uml").c_str(), 0755), 0);
    for (const std::string& path : {socketPath, dir.File("folder.uml"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        std::string bytes;
        EXPECT_EQ(ReadWholeFile(path, 1024, bytes), ReadFileResult::NotRegular);
    }
    ::close(sock);
}

TEST(KeptFile, ASaveNeverWritesIntoWhatLiesAtItsTemporaryName) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    // The save runs in this same process, so the pid in its temporary name is known and the name
    // can be occupied beforehand.
    const std::string temp = TempPathFor(path, static_cast<long>(::getpid()));
    ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0);
    {
        // Scoped to the first save, since the same name is a symbolic link in the second half of
        // the test.
        FifoWatchdog watchdog(temp);
        ASSERT_TRUE(test::MakeGameRecord(1).Save(path));
        EXPECT_FALSE(watchdog.Fired()) << "the save waited on a FIFO";
    }
    WriteFile(dir.File("elsewhere"), "not to be touched");
    // symlink fails if the name is taken, so this also proves that the first save left nothing at
    // its temporary name.
    ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), temp.c_str()), 0);
    ASSERT_TRUE(test::MakeGameRecord(2).Save(path));
    EXPECT_EQ(ReadFileOrEmpty(dir.File("elsewhere")), "not to be touched");
    EXPECT_EQ(ReadFileOrEmpty(path), test::MakeGameRecord(2).ToXml());
    EXPECT_FALSE(Exists(temp));
}

TEST(KeptFile, KeptNames) {
    // Number 0 stands for the bare tag; a "-n" is added from 1 on.
    EXPECT_EQ(KeptPathFor("/a/s.uml", ".unreadable", 0), "/a/s.uml.unreadable");
    EXPECT_EQ(KeptPathFor("/a/s.uml", ".unreadable", 1), "/a/s.uml.unreadable-1");
    EXPECT_EQ(KeptPathFor("/a/s.uml", ".unreadable", 1000), "/a/s.uml.unreadable-1000");
}

TEST(KeptFile, MovingAsideNeverReplacesAFileKeptBefore) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    // Occupies the numbers 0 to 999, each with its own text, so the first free one is 1000 and a
    // file overwritten or swapped on the way would show in the loop at the end.
    WriteFile(KeptPathFor(path, ".unreadable", 0), "kept 0");
    for (int n = 1; n <= 999; ++n)
        WriteFile(KeptPathFor(path, ".unreadable", n), "kept " + std::to_string(n));
    WriteFile(path, "damaged");

    std::string error;
    EXPECT_EQ(MoveAsideUnderFreeName(path, ".unreadable", &error),
              KeptPathFor(path, ".unreadable", 1000))
        << error;
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadFileOrEmpty(KeptPathFor(path, ".unreadable", 1000)), "damaged");
    for (int n = 0; n <= 999; ++n) {
        ASSERT_EQ(ReadFileOrEmpty(KeptPathFor(path, ".unreadable", n)), "kept " + std::to_string(n))
            << n;
    }
}

TEST(KeptFile, MovingAsideTakesTheFirstFreeNameAndAnyKindOfEntry) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    EXPECT_TRUE(MoveAsideUnderFreeName(path, ".unreadable").empty()) << "nothing there to move";

    WriteFile(path, "first");
    EXPECT_EQ(MoveAsideUnderFreeName(path, ".unreadable"), path + ".unreadable");
    // An entry of any kind holds its name, a dangling link too.
    ASSERT_EQ(::symlink("/nonexistent", (path + ".unreadable-1").c_str()), 0);
    // Leaves a gap: the bare name, 1 and 3 are now taken, so the FIFO must get 2, and the folder
    // after it, finding 2 and 3 both occupied, must get 4.
    WriteFile(path + ".unreadable-3", "third");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(MoveAsideUnderFreeName(path, ".unreadable"), path + ".unreadable-2");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(MoveAsideUnderFreeName(path, ".unreadable"), path + ".unreadable-4");

    // The entries must still be a FIFO and a folder under their new names, which shows they were
    // moved as they are and not copied by content.
    struct stat st {};
    ASSERT_EQ(::lstat((path + ".unreadable-2").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((path + ".unreadable-4").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadFileOrEmpty(path + ".unreadable"), "first");
    EXPECT_EQ(ReadFileOrEmpty(path + ".unreadable-3"), "third");
}

TEST(KeptFile, WithNoNameToBeHadTheFileStaysWhereItIs) {
    TempDir dir;
    // The file's own name fits; with the tag no name does.
    const std::string path = dir.File(std::string(NAME_MAX - 4, 'n') + ".uml");
    // The name is exactly NAME_MAX long, so the file can be created, but adding ".unreadable" goes
    // over the limit. Higher numbers only make the name longer, so trying further cannot help.
    WriteFile(path, "damaged");
    std::string error;
    EXPECT_TRUE(MoveAsideUnderFreeName(path, ".unreadable", &error).empty());
    EXPECT_THAT(error, ::testing::HasSubstr("File name too long"));
    EXPECT_TRUE(WriteUnderFreeName(path, ".unreadable", "copy", &error).empty());
    EXPECT_EQ(ReadFileOrEmpty(path), "damaged");
    // Neither failed attempt may leave a partial or temporary file behind.
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre(std::string(NAME_MAX - 4, 'n') + ".uml"));
}

TEST(KeptFile, ACopyIsANewFileNeverWrittenThroughAnExistingEntry) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    WriteFile(dir.File("target"), "someone else's");
    // The first three names are held by a link, a FIFO and a plain file. Writing through the link
    // would change its target, and opening the FIFO for writing would wait for a reader, so the
    // copy has to land on number 3.
    ASSERT_EQ(::symlink(dir.File("target").c_str(), (path + ".before-repair").c_str()), 0);
    ASSERT_EQ(::mkfifo((path + ".before-repair-1").c_str(), 0644), 0);
    WriteFile(path + ".before-repair-2", "an earlier copy");
    FifoWatchdog watchdog(path + ".before-repair-1");

    std::string error;
    EXPECT_EQ(WriteUnderFreeName(path, ".before-repair", "as read", &error),
              path + ".before-repair-3")
        << error;
    EXPECT_EQ(ReadFileOrEmpty(path + ".before-repair-3"), "as read");
    EXPECT_EQ(ReadFileOrEmpty(dir.File("target")), "someone else's");
    EXPECT_EQ(ReadFileOrEmpty(path + ".before-repair-2"), "an earlier copy");
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_FALSE(Exists(path)) << "the copy does not make the file itself";
}

TEST(SaveGuardTest, APendingCopyIsWrittenOnceBeforeTheFirstReplacingSave) {
    TempDir dir;
    const std::string path = dir.File("SavedData.uml");
    WriteFile(path, "as read");
    WriteFile(path + ".before-repair", "an earlier copy");
    SaveGuard guard;
    EXPECT_TRUE(guard.ReadyToReplace(path)) << "nothing to keep";
    EXPECT_THAT(dir.Entries(),
                ::testing::ElementsAre("SavedData.uml", "SavedData.uml.before-repair"));

    // Registering the copy writes nothing yet; it is written when ReadyToReplace is asked about
    // this very path.
    guard.KeepCopyBeforeReplacing(path, "as read", ".before-repair");
    EXPECT_TRUE(guard.ReadyToReplace(dir.File("Other.uml"))) << "another file is no concern";
    EXPECT_FALSE(Exists(path + ".before-repair-1"));
    {
        LogCapture log;
        EXPECT_TRUE(guard.ReadyToReplace(path));
        EXPECT_TRUE(log.Has(LogLevel::Warning, path + ".before-repair-1"));
    }
    EXPECT_EQ(ReadFileOrEmpty(path + ".before-repair-1"), "as read");
    EXPECT_EQ(ReadFileOrEmpty(path + ".before-repair"), "an earlier copy");
    // The copy is no longer pending, so a second call succeeds without writing another; a repeat
    // would appear in the listing below as "-2".
    EXPECT_TRUE(guard.ReadyToReplace(path));
    EXPECT_THAT(dir.Entries(),
                ::testing::ElementsAre("SavedData.uml", "SavedData.uml.before-repair",
                                       "SavedData.uml.before-repair-1"));
}

TEST(SaveGuardTest, WithoutACopyTheFileIsNotReplacedAndThatIsSaidOnce) {
    TempDir dir;
    // The length leaves room for the save's own temporary name but not for the longer
    // ".before-repair": 245 + 14 = 259 characters against a limit of 255 in the case of a
    // five-digit pid. The refusal therefore comes from the copy and not from a file that could not
    // be saved anyway.
    const std::string path = LongestNameWithTemp(dir, ".uml");
    WriteFile(path, "as read");
    SaveGuard guard;
    guard.KeepCopyBeforeReplacing(path, "as read", ".before-repair");
    LogCapture log;
    EXPECT_FALSE(guard.ReadyToReplace(path));
    EXPECT_FALSE(guard.ReadyToReplace(path));
    // Both calls refuse, but the log holds one error for the two, so repeated saves do not flood
    // it.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "not saved over"));

    SaveGuard other;
    // Protect takes a reason in place of bytes to copy: the guard refuses outright and the reason
    // appears in the logged error.
    other.Protect(path, "it cannot be read");
    EXPECT_FALSE(other.ReadyToReplace(path));
    EXPECT_TRUE(log.Has(LogLevel::Error, "it cannot be read"));
    EXPECT_EQ(ReadFileOrEmpty(path), "as read");
}

}  // namespace
}  // namespace hx
