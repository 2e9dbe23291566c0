#pragma once

// A player who has been here before: a save folder whose file holds the
// switches and records of a start with no game running, so that the game
// deals a new one instead of opening the guided first game.

#include "persist/SaveData.h"

#include <filesystem>
#include <string>

namespace hx::test {

// The name the game's scene saves under.
inline const char* kSaveName = "HexriseSave.uml";

// Writes such a file into `dir` unless a save file is there already.
inline void WriteReturningPlayerSave(const std::string& dir) {
    const std::string path = dir + "/" + kSaveName;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return;
    SaveData s;
    s.Set("bestScore", 0);
    s.Set("bestBlockValue", 4);
    s.Set("score", 0);
    s.Set("gemsNum", 0);
    s.Set("isNewBestScore", false);
    s.Set("isGameing", false);
    s.Set("sndEnable", true);
    s.Set("mscEnable", true);
    s.Set("curSkyColorIdx", 0);
    s.Save(path);
}

}  // namespace hx::test
