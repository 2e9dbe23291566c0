/*
 * Records the game's files in a folder on construction and undoes a run's changes to them in
 * Restore. Files are told apart by device and inode, not by content, so a renamed file is still
 * known and a replaced one is seen as new. The object has to be built before the run writes
 * anything, and Restore called after its last save, or that save would stay.
 */
#include "app/FolderSnapshot.h"

#include "persist/AtomicFile.h"
#include "persist/SaveData.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hx {
namespace {

static_assert(FolderSnapshot::kMaxFileBytes == SaveData::kMaxFileBytes,
              "a snapshot keeps every save file the game can read");

// 0: a name the game does not use; 1: a save file ("NAME.uml"); 2: a name
// made from one ("NAME.uml.SOMETHING").
int Kind(const std::string& name) {
    const std::string_view ext = SaveData::extension;
    // The search starts at 1 so that NAME has at least one character. It goes on after a hit that
    // is followed by another letter: "a.umlx.uml" fails at the first ".uml" and gives 1 at the
    // second.
    for (auto at = name.find(ext, 1); at != std::string::npos; at = name.find(ext, at + 1)) {
        const std::size_t end = at + ext.size();
        if (end == name.size()) return 1;
        if (name[end] == '.') return 2;
    }
    return 0;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

FolderSnapshot::FolderSnapshot(std::string dir) : dir_(std::move(dir)) {
    std::vector<std::pair<std::string, struct stat>> found;
    for (const std::string& name : Names()) {
        struct stat st {};
        if (::lstat(Path(name).c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            found.emplace_back(name, st);
        } else {
            // If the run puts a regular file in place of such an entry, Restore finds the name
            // here and does not remove that file.
            leaveAlone_.push_back(name);
        }
    }
    // Save files first: they are what a run really changes.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        return std::make_pair(Kind(x.first), x.first) < std::make_pair(Kind(y.first), y.first);
    });
    // Four saves of 4 MiB use up the 16 MiB, and a further file that is not empty is then kept by
    // identity only.
    std::size_t budget = kMaxTotalBytes;
    for (const auto& [name, st] : found) {
        Kept k{name, {st.st_dev, st.st_ino}, std::nullopt};
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::size_t most = std::min(kMaxFileBytes, budget);
        std::string bytes;
        if (size <= most && ReadWholeFile(Path(name), most, bytes) == ReadFileResult::Ok) {
            budget -= bytes.size();
            k.bytes = std::move(bytes);
        } else {
            Log::Info(std::string("'") + Path(name) + "' (" + std::to_string(size) +
                      " bytes) is too large to keep a copy of; a failed script leaves it alone");
        }
        // Added even without bytes, so that Restore can still rename the file back and does not
        // remove it as a new one.
        files_.push_back(std::move(k));
    }
}

bool FolderSnapshot::Restore() const {
    bool ok = true;
    bool changed = false;
    std::vector<std::pair<std::string, Id>> now;
    for (const std::string& name : Names()) {
        if (auto id = IdOf(name)) now.emplace_back(name, *id);
    }
    // Save files first: replacing one removes the temporary files of dead
    // processes beside it, which are put back afterwards.
    for (const Kept& k : files_) {
        auto here = IdOf(k.name);
        if (here && *here == k.id) continue;  // untouched: the game never writes a file in place
        // A save renamed to "a.uml.unreadable" keeps its inode and is found here, so it can go
        // back without a copy. A file now standing at another kept name is not taken: that name
        // has its own turn in this loop, and this file goes back from its bytes.
        auto moved = std::find_if(now.begin(), now.end(), [&](const auto& e) {
            return e.second == k.id && !IsKeptName(e.first);
        });
        if (moved != now.end()) {
            if (::rename(Path(moved->first).c_str(), Path(k.name).c_str()) == 0) {
                changed = true;
                continue;
            }
            Log::Error("cannot move '" + Path(moved->first) + "' back to '" + Path(k.name) +
                       "': " + ErrnoText(errno));
        }
        if (k.bytes) {
            if (ReplaceFileAtomically(Path(k.name), *k.bytes)) continue;
        } else {
            Log::Error("cannot put back '" + Path(k.name) +
                       "': it was too large to keep a copy of");
        }
        // The loop goes on, so the other files still go back; only the removal below is called
        // off.
        ok = false;
    }
    if (!ok) {
        // What the run made may be all that is left of a file that could not
        // go back.
        Log::Error("files made by the failed run in '" + dir_ + "' are left in place");
    } else {
        for (const auto& entry : now) {
            const std::string& name = entry.first;
            const Id& id = entry.second;
            if (IsKeptName(name) || std::count(leaveAlone_.begin(), leaveAlone_.end(), name) > 0) {
                continue;
            }
            const bool kept = std::any_of(files_.begin(), files_.end(),
                                          [&id](const Kept& k) { return k.id == id; });
            // The list was made before the files were put back, so the name is looked up again and
            // removed only if it still holds the file seen then.
            auto here = IdOf(name);
            if (kept || !here || !(*here == id)) continue;
            if (::unlink(Path(name).c_str()) == 0) {
                changed = true;
            } else {
                Log::Error("cannot remove '" + Path(name) +
                           "', made by the failed run: " + ErrnoText(errno));
                ok = false;
            }
        }
    }
    if (changed) SyncFolder();
    return ok;
}

std::vector<std::string> FolderSnapshot::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        std::string name = e.path().filename().string();
        if (Kind(name) != 0) names.push_back(std::move(name));
    }
    return names;
}

std::optional<FolderSnapshot::Id> FolderSnapshot::IdOf(const std::string& name) const {
    struct stat st {};
    // lstat does not follow links, so a link at a kept name counts as the file being gone.
    if (::lstat(Path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Id{st.st_dev, st.st_ino};
}

bool FolderSnapshot::IsKeptName(const std::string& name) const {
    return std::any_of(files_.begin(), files_.end(),
                       [&name](const Kept& k) { return k.name == name; });
}

// Makes renames and removals survive a power loss.
void FolderSnapshot::SyncFolder() const {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // fsync gives EINVAL where the file system cannot flush a folder, which is not worth a log
    // line. No failure here changes the result of Restore.
    if (::fsync(fd) != 0 && errno != EINVAL)
        Log::Error("cannot flush the folder '" + dir_ + "': " + ErrnoText(errno));
    ::close(fd);
}

}  // namespace hx
