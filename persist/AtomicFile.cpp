#include "persist/AtomicFile.h"

#include "runtime/Log.h"
#include "runtime/RepeatedFailure.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hx {
namespace {

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

// Closes a descriptor on scope exit unless released.
class FdGuard {
  public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports close's result (errors of delayed writes show up here).
    int Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = std::string(".");
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename durable. Some file systems cannot sync a folder and say
// EINVAL; the rename itself is then as durable as that file system allows.
bool SyncFolder(const std::string& folder, std::string& error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder '" + folder + "': " + ErrnoText(errno);
        return false;
    }
    FdGuard guard(fd);
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = "cannot flush the folder '" + folder + "': " + ErrnoText(errno);
        return false;
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string NotRegularText(mode_t mode) {
    return std::string("not a regular file (") + KindOf(mode) + ")";
}

// Creates `path` as a new file (never opening what is there: a FIFO, a link or
// another file) and writes `bytes` to it, flushed. 0 or the errno; on a
// failure after creating it the file is removed again.
int CreateAndWrite(const std::string& path, std::string_view bytes, std::string& step) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        step = "create";
        return errno;
    }
    FdGuard guard(fd);
    int err = 0;
    if (!WriteAll(fd, bytes)) {
        err = errno;
        step = "write";
    } else if (::fsync(fd) != 0) {
        err = errno;
        step = "flush";
    } else if (guard.Close() != 0) {
        err = errno;
        step = "close";
    }
    if (err != 0) {
        ::unlink(path.c_str());
        return err == EEXIST ? EIO : err;  // EEXIST means "name taken" to callers
    }
    return 0;
}

// Renames `from` to `to` unless `to` exists: 0, or the errno (EEXIST when
// `to` exists).
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    // Only "not supported here" falls back; any other answer is final.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP) return err;
#endif
    // A hard link never replaces an existing name either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        if (err != EMLINK && err != EPERM && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP)
            return err;
        // A file system without hard links (a browser's): the name is first
        // taken as a new empty file, which no one else can then take, and the
        // entry is renamed over that file of ours alone.
        const int fd = ::open(
            to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd < 0) return errno;
        ::close(fd);
        if (::rename(from.c_str(), to.c_str()) != 0) {
            const int renameErr = errno;
            ::unlink(to.c_str());
            return renameErr == EEXIST ? EIO : renameErr;
        }
        return 0;
    }
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        return err == EEXIST ? EIO : err;
    }
    return 0;
}

// Tries the kept names of `tag` in order with `take` (0 or an errno) until
// one is taken; a taken name (EEXIST) moves on to the next. The name, or
// empty with `error` set.
template <class Take>
std::string TakeFreeName(const std::string& path, const std::string& tag, Take take,
                         std::string* error) {
    // Not a limit past which anything is overwritten: past it nothing is kept.
    constexpr unsigned long long kMaxNames = 1'000'000;
    for (unsigned long long n = 0; n < kMaxNames; ++n) {
        std::string candidate = KeptPathFor(path, tag, n);
        std::string step;
        const int err = take(candidate, step);
        if (err == 0) return candidate;
        if (err != EEXIST) {
            if (error != nullptr) {
                *error = "cannot " + step + " '" + candidate + "': " + ErrnoText(err);
            }
            return {};
        }
    }
    if (error != nullptr) {
        *error = "every name from '" + KeptPathFor(path, tag, 0) + "' to '" +
                 KeptPathFor(path, tag, kMaxNames - 1) + "' is taken";
    }
    return {};
}

// Removes "<name>.<pid>.tmp" files in `folder` whose process is gone (killed
// during a save). Files of running processes, ours included, are left alone.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = name + ".";
    const std::string_view suffix = ".tmp";
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (entryName.size() <= prefix.size() + suffix.size()) continue;
        if (entryName.substr(0, prefix.size()) != prefix) continue;
        if (entryName.substr(entryName.size() - suffix.size()) != suffix) continue;
        std::string_view digits =
            entryName.substr(prefix.size(), entryName.size() - prefix.size() - suffix.size());
        if (digits.size() > 10 || digits.front() == '0') continue;
        long pid = 0;
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || pid <= 0 ||
            pid == self) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::string stale = folder + "/" + std::string(entryName);
        if (::unlink(stale.c_str()) == 0) {
            Log::Info("removed '" + stale + "', left by an interrupted save");
        }
    }
    ::closedir(dir);
}

}  // namespace

std::string TempPathFor(const std::string& path, long pid) {
    return path + "." + std::to_string(pid) + ".tmp";
}

std::string KeptPathFor(const std::string& path, const std::string& tag, unsigned long long n) {
    std::string kept = path + tag;
    if (n > 0) {
        kept += '-';
        kept += std::to_string(n);
    }
    return kept;
}

std::string MoveAsideUnderFreeName(const std::string& path, const std::string& tag,
                                   std::string* error) {
    auto move = [&](const std::string& candidate, std::string& step) {
        step = "move '" + path + "' to";
        return RenameNoReplace(path, candidate);
    };
    std::string kept = TakeFreeName(path, tag, move, error);
    if (kept.empty()) return kept;
    Storage::NoteChanged();
    std::string folder, name, flushError;
    SplitPath(path, folder, name);
    if (!SyncFolder(folder, flushError)) {
        Log::Warning("moved '" + path + "' to '" + kept + "' but " + flushError);
    }
    return kept;
}

std::string WriteUnderFreeName(const std::string& path, const std::string& tag,
                               std::string_view bytes, std::string* error) {
    auto write = [&](const std::string& candidate, std::string& step) {
        return CreateAndWrite(candidate, bytes, step);
    };
    std::string kept = TakeFreeName(path, tag, write, error);
    if (kept.empty()) return kept;
    std::string folder, name, flushError;
    SplitPath(path, folder, name);
    if (!SyncFolder(folder, flushError)) {
        ::unlink(kept.c_str());
        if (error != nullptr) *error = flushError;
        return {};
    }
    Storage::NoteChanged();
    return kept;
}

ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                             std::string* error) {
    auto fail = [&](ReadFileResult result, const std::string& why) {
        if (error != nullptr) *error = why;
        return result;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
    // come; the type is checked on the open descriptor, so nothing can swap
    // the entry in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return fail(ReadFileResult::Missing, "no such file");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {  // a socket, say
            return fail(ReadFileResult::NotRegular, NotRegularText(st.st_mode));
        }
        return fail(ReadFileResult::Failed, "cannot open: " + ErrnoText(err));
    }
    FdGuard guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(ReadFileResult::Failed, "cannot stat: " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadFileResult::NotRegular, NotRegularText(st.st_mode));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        return fail(ReadFileResult::TooLarge,
                    std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes));
    }
    // Read until end of file rather than trusting the size: the file may be
    // replaced or grow meanwhile. One byte beyond the limit tells "too large".
    std::string data;
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    while (true) {
        if (used == data.size()) {
            if (data.size() > maxBytes) break;
            data.resize(std::min(data.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFileResult::Failed, "cannot read: " + ErrnoText(errno));
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) {
        return fail(ReadFileResult::TooLarge, "more than " + std::to_string(maxBytes) + " bytes");
    }
    data.resize(used);
    out = std::move(data);
    return ReadFileResult::Ok;
}

bool FileHoldsBytes(const std::string& path, std::string_view bytes) {
    std::string existing;
    // A file of another size cannot match; reading at most one byte more
    // than wanted keeps this cheap whatever lies at `path`.
    if (ReadWholeFile(path, bytes.size(), existing) != ReadFileResult::Ok) return false;
    return existing == bytes;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    std::string folder, name;
    SplitPath(path, folder, name);
    const std::string temp = TempPathFor(path, static_cast<long>(::getpid()));
    // A save that keeps failing for one reason (a read-only folder) is told once.
    const std::string subject = "save " + path;
    auto fail = [&](const std::string& why, bool removeTemp) {
        if (removeTemp) ::unlink(temp.c_str());
        RepeatedFailure::Failed(
            subject, why, "cannot save '" + path + "': " + why + RepeatedFailure::kUntilChanged);
        return false;
    };

    // The name is this process's own: whatever lies there (left by a killed
    // process of the same id, or put there) goes, and is never opened.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        return fail("cannot remove '" + temp + "': " + ErrnoText(errno), false);
    }
    std::string step;
    if (int err = CreateAndWrite(temp, bytes, step); err != 0) {
        return fail("cannot " + step + " '" + temp + "': " + ErrnoText(err), false);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("cannot rename '" + temp + "': " + ErrnoText(errno), true);
    }
    Storage::NoteChanged();
    std::string error;
    if (!SyncFolder(folder, error)) return fail(error, false);
    RepeatedFailure::Worked(subject, "saving '" + path + "' works again");
    RemoveStaleTemps(folder, name);
    return true;
}

}  // namespace hx
