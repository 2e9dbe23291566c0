#pragma once

#include <functional>
#include <string>

namespace hx {

// The app's private storage folder, where the save file lives.
// Default: $XDG_DATA_HOME/hexrise, else $HOME/.local/share/hexrise, else
// ./hexrise-data. The command line may override it.
class Storage {
  public:
    static const std::string& PrivatePath();
    static void SetPrivatePath(std::string path);
    static std::string DefaultPrivatePath();
    // Creates the folder (and its parents); false on failure. A failure is
    // logged once per distinct reason for `path`, and the first success after
    // it too (RepeatedFailure).
    static bool EnsureFolder(const std::string& path);

    // Called after any file in the storage folder was written, renamed or
    // removed, so that a front end whose files live in memory (a browser)
    // can copy them to lasting storage. Null: nothing to do. Frame thread.
    static void SetChangeListener(std::function<void()> listener);
    static void NoteChanged();
};

}  // namespace hx
