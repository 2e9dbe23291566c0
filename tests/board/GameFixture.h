#pragma once

#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Storage.h"
#include "skills/SkillSet.h"
#include "tests/support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hx::test {

// A temporary save folder that is removed again.
class TempDir {
  public:
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "hexrise-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A game without a window on its own save folder. The board has already
// started (loaded or dealt) when the fixture hands it over; an empty folder
// is a returning player's (StartFirstTime meets the guided first game).
class GameTest : public ::testing::Test {
  protected:
    void StartGame(int cols = 5, int rows = 8, std::uint64_t seed = 7) {
        WriteReturningPlayerSave(dir.path());
        StartFirstTime(cols, rows, seed);
    }
    // As on the very first start: whatever the folder holds, nothing is added.
    void StartFirstTime(int cols = 5, int rows = 8, std::uint64_t seed = 7) {
        Storage::SetPrivatePath(dir.path());
        Session::Options o;
        o.scene.hNum = cols;
        o.scene.vNum = rows;
        o.seed = seed;
        o.recordPlays = true;  // the tests read what played
        session = std::make_unique<Session>(o);
    }
    // A quiet board with input open: the dealt blocks are removed, the
    // preview row holds `buffer`.
    void StartEmpty(int cols, int rows, std::vector<int> buffer = {2, 3, 2}) {
        session.reset();
        RemoveSaves();
        StartGame(cols, rows);
        ASSERT_TRUE(session->Settle());
        session->ClearBoard();
        session->SetBuffer(buffer);
        session->RunSeconds(1.0);  // let the board-rest check see the empty board
        ASSERT_TRUE(session->Settle());
        session->scene().ClearPlayLog();
    }
    void RemoveSaves() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.path(), ec))
            std::filesystem::remove(e.path(), ec);
    }
    Board& board() { return session->board(); }
    SkillSet& skills() { return *session->refs().skills; }
    BlockGrid* cell(int k) { return board().blockGrids[static_cast<std::size_t>(k)]; }
    int value(int k) { return cell(k)->block != nullptr ? cell(k)->block->blockValue : 0; }
    std::vector<int> values() {
        std::vector<int> v;
        for (int k = 0; k < session->CellCount(); ++k) v.push_back(value(k));
        return v;
    }
    std::vector<int> bufferValues() {
        std::vector<int> v;
        for (Block* b : session->refs().buffer->blocks) v.push_back(b->blockValue);
        return v;
    }
    // How often `clip` started since the play log was last cleared.
    int Played(const std::string& clip) {
        const auto& log = session->scene().PlayLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const PlayRecord& r) { return r.clip == clip; }));
    }
    // Fills every empty cell not in `except` with values from 10 up such that
    // no two neighbours are equal, so nothing there can ever merge.
    void FillNoMerge(const std::vector<int>& except = {}) {
        for (int k = 0; k < session->CellCount(); ++k) {
            if (value(k) != 0 || std::find(except.begin(), except.end(), k) != except.end())
                continue;
            int v = 10;
            auto taken = [&](int c) {
                for (BlockGrid* n : cell(k)->adjoinBlocks) {
                    if (n->block != nullptr && n->block->blockValue == c) return true;
                }
                return false;
            };
            while (taken(v)) ++v;
            ASSERT_TRUE(session->Place(k, v));
        }
    }
    void Place(std::initializer_list<std::pair<int, int>> blocks) {
        for (auto [c, v] : blocks) ASSERT_TRUE(session->Place(c, v)) << "cell " << c;
    }

    TempDir dir;
    std::unique_ptr<Session> session;
};

}  // namespace hx::test
