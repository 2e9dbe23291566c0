#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hx {

// The files of a data folder that a run of the game may write, rename or
// remove, as they were when taken, so that a failed script can leave the
// folder so. Those are the save files ("NAME.uml") and the names made from
// them ("NAME.uml." and more): a save being written ("NAME.uml.PID.tmp"), a
// file kept aside ("NAME.uml.unreadable", "NAME.uml.unreadable-N", ...).
// Files of any other name are neither read nor touched.
class FolderSnapshot {
  public:
    // Regular files up to kMaxFileBytes each (the largest save file the game
    // reads), kMaxTotalBytes in all, save files first, are kept whole.
    // Others are kept by identity only: never rewritten nor removed, only
    // renamed back when the run moved them aside.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxTotalBytes = 4 * kMaxFileBytes;

    explicit FolderSnapshot(std::string dir);

    // Puts every kept file back (a file moved aside by renaming it back,
    // a rewritten or removed one by an atomic replace) and removes the
    // other files of those names that appeared since. False, with log lines,
    // when a file could not be put back; then nothing is removed.
    bool Restore() const;

  private:
    struct Id {
        dev_t dev;
        ino_t ino;
        bool operator==(const Id& o) const { return dev == o.dev && ino == o.ino; }
    };
    struct Kept {
        std::string name;
        Id id;
        std::optional<std::string> bytes;  // none: too large to keep a copy of
    };

    std::vector<std::string> Names() const;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::optional<Id> IdOf(const std::string& name) const;
    bool IsKeptName(const std::string& name) const;
    void SyncFolder() const;

    std::string dir_;
    std::vector<Kept> files_;              // save files first
    std::vector<std::string> leaveAlone_;  // names held by something other than a regular file
};

}  // namespace hx
