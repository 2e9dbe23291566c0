#pragma once

#include "persist/SaveData.h"
#include "persist/SaveGuard.h"
#include "rules/Stats.h"

#include <string>

namespace hx {

class RecordReader;

// The statistics, kept in a .uml file of their own beside the save file (the
// save file stays as it is). Written atomically, and only when a figure
// changed. A file it cannot read whole is treated like a damaged save file:
// it is moved aside under "<path>.unreadable" (then "-1", "-2", ...), never
// overwritten, and the figures it still holds are taken; a file with rows of
// another kind, out of range or unknown keeps a copy as it was read under
// "<path>.before-repair" before the first write over it. Each case is told
// in the log. Frame thread only.
class StatsFile {
  public:
    static constexpr const char* kFileName = "HexriseStats.uml";

    // Reads the figures from the file at `path`, which later writes replace;
    // no file gives no figures. `lastBlock` is the highest block value.
    void Load(const std::string& path, int lastBlock);
    const Stats& Figures() const { return stats_; }
    // Whether the file read by Load was damaged (what it lost is in the log).
    bool FoundDamaged() const { return damaged_; }

    // The figures take a turn, or the end of the running game (rules/Stats.h),
    // and the file follows when anything changed. Nothing is written before
    // Load.
    void Turn(const StatsTurn& turn);
    void EndGame(GameEnd how, int score, int topBlock, const std::string& dailyDay);

    // The rows that stand for `s`.
    static SaveData ToStore(const Stats& s);
    // The figures of `store`, read through `r`, which logs and remembers every
    // row that is not as ToStore writes it; values are kept within range
    // (ClampStats with `lastBlock`).
    static Stats FromStore(const SaveData& store, RecordReader& r, int lastBlock);

  private:
    void Write();

    std::string path_;
    int lastBlock_ = 0;
    Stats stats_;
    SaveGuard guard_;
    std::string lastWritten_;  // the document last written or read whole
    bool damaged_ = false;
};

}  // namespace hx
