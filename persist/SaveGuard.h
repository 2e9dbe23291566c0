#pragma once

#include <string>

namespace hx {

// Keeps a save file that held more than the game could read from being lost
// when the game saves over it. The load tells the guard what it found; every
// save asks it before replacing the file. One guard per board start, for one
// path. Frame thread only.
class SaveGuard {
  public:
    // Before the first save that replaces `path`, `bytes` (the file as it was
    // read) are written beside it under the first free name of
    // "<path><tag>", "<path><tag>-1", ... (WriteUnderFreeName), so that no
    // earlier copy is ever overwritten.
    void KeepCopyBeforeReplacing(const std::string& path, std::string bytes, std::string tag);
    // Nothing may replace `path` during this start: it holds what the player
    // had and no copy of it can be kept. `why` goes into the log line.
    void Protect(const std::string& path, std::string why);

    // Whether a save may replace `path` now. A pending copy is written first;
    // when that fails, or the file is protected, false with one error line
    // (later calls stay false without a line).
    bool ReadyToReplace(const std::string& path);

  private:
    std::string path_;
    std::string bytes_;
    std::string tag_;
    std::string why_;
    bool copyPending_ = false;
    bool protected_ = false;
    bool told_ = false;
};

}  // namespace hx
