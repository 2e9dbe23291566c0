#pragma once

// A returning player's game for the benchmarks: a save folder of the run's
// own (removed at exit) holding a returning player's file, so that the game
// deals a board of the size asked for instead of opening the guided first
// game on a board of its own.

#include "app/Session.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"
#include "tests/support/ReturningPlayer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace hx::bench {

struct SaveFolder {
    const std::string path;
    explicit SaveFolder(const std::string& name)
        : path((std::filesystem::temp_directory_path() /
                ("hexrise-bench-" + name + "-" + std::to_string(::getpid())))
                   .string()) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A game on a board of `cols` x `rows` in `folder`, settled (null when it
// does not settle, or opens the guided game). `options` gives the rest.
inline std::unique_ptr<Session> StartGame(const SaveFolder& folder, int cols, int rows,
                                          Session::Options options = {}) {
    Log::SetMinLevel(LogLevel::Warning);
    Storage::SetPrivatePath(folder.path);
    std::filesystem::remove(folder.path + "/" + test::kSaveName);
    test::WriteReturningPlayerSave(folder.path);
    options.scene.hNum = cols;
    options.scene.vNum = rows;
    options.seed = 11;
    auto s = std::make_unique<Session>(options);
    if (!s->Settle() || s->TutorialShown()) return nullptr;
    return s;
}

}  // namespace hx::bench
