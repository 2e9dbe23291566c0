#pragma once

#include "rules/DateTime.h"
#include "rules/GameMode.h"
#include "rules/GameState.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace hx {

struct RulesConfig;

// The game-state record as key/value rows, the keys and value meanings the
// save file has always had: "bestScore", "bestBlockValue", "score",
// "gemsNum", "isNewBestScore", "isGameing", "sndEnable", "mscEnable",
// "curSkyColorIdx", "blkBufferCount", "enegyNum", "delCounts", "dtAdsTime",
// "randRemoveCnt", "curPolesSec", "GMode", "lastADViewTime", the newer
// "vibEnable", "gameSeed", "gameShape" and "dailyDay" (a record without
// them reads as vibration on and no ID), then
// "BlksData_<cell>" for every cell (0: empty) and "BlkBuffer_<slot>" for every
// waiting block. The file format is persist/'s.
using RecordValue = std::variant<std::int32_t, bool, DateTime, GameMode>;

struct RecordRow {
    std::string key;
    RecordValue value;

    bool operator==(const RecordRow&) const = default;
};
using Record = std::vector<RecordRow>;

// The rows of `s`, in the order the game writes them. The best records are
// written at least as high as the score and the board's highest block.
Record ToRecord(const GameState& s);

// Where a record was read from: the game's own file, or a file of the old
// fixed name carried over, which brings 15 gems and neither the removal's
// stock, the poles' charge, the mode nor the advert date.
enum class RecordSource { Own, Carried };

struct Restored {
    GameState state;
    // What did not read as the game writes it: rows of another kind, values
    // out of their range (each kept within it, or left out for a block).
    std::vector<std::string> damage;
};

// The game a record holds on `cfg`'s board, as the game reads it back: a
// missing row reads as its kind's zero, a value out of range is kept within
// it, a preview row of a size with no layout comes back empty. The board and
// the preview row come back only for a running game ("isGameing"); such a
// game then takes input with act::Resume, any other starts with act::NewGame.
// `fresh` gives the random source, the clock and what a carried file leaves
// as it was.
Restored FromRecord(const Record& rows, const RulesConfig& cfg, const GameState& fresh,
                    RecordSource source = RecordSource::Own);

}  // namespace hx
