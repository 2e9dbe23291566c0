#include "persist/AtomicFile.h"

#include "runtime/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

namespace hx {
namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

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
        folder = ".";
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
        std::string_view digits = entryName.substr(
            prefix.size(), entryName.size() - prefix.size() - suffix.size());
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

ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                             std::string* error) {
    auto fail = [&](ReadFileResult result, const std::string& why) {
        if (error != nullptr) *error = why;
        return result;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return fail(ReadFileResult::Missing, "no such file");
        return fail(ReadFileResult::Failed, "cannot open: " + ErrnoText(err));
    }
    FdGuard guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(ReadFileResult::Failed, "cannot stat: " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadFileResult::NotRegular, "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        return fail(ReadFileResult::TooLarge, std::to_string(st.st_size) + " bytes, more than " +
                                                  std::to_string(maxBytes));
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
    auto fail = [&](const std::string& why, bool removeTemp) {
        if (removeTemp) ::unlink(temp.c_str());
        Log::Error("cannot save '" + path + "': " + why);
        return false;
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail("cannot create '" + temp + "': " + ErrnoText(errno), false);
    FdGuard guard(fd);
    if (!WriteAll(fd, bytes)) return fail("cannot write '" + temp + "': " + ErrnoText(errno), true);
    if (::fsync(fd) != 0) return fail("cannot flush '" + temp + "': " + ErrnoText(errno), true);
    if (guard.Close() != 0) return fail("cannot close '" + temp + "': " + ErrnoText(errno), true);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("cannot rename '" + temp + "': " + ErrnoText(errno), true);
    }
    std::string error;
    if (!SyncFolder(folder, error)) return fail(error, false);
    RemoveStaleTemps(folder, name);
    return true;
}

}  // namespace hx
