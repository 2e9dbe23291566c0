// The statistics of games played on the board: merges and chains, strikes
// and removals, how each game ends, what a restart and a lost save keep, a
// damaged statistics file at start, and a game left alone writes nothing.
#include "persist/SaveData.h"
#include "persist/StatsFile.h"
#include "scene/ScreenLayout.h"
#include "scene/StatsScreen.h"
#include "tests/board/GameFixture.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace hx::test {
namespace {

class StatsGames : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    const Stats& figures() { return board().stats.Figures(); }
    std::string StatsPath() { return dir.File(StatsFile::kFileName); }
    std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int Top() {
        const std::vector<int> v = values();
        return *std::max_element(v.begin(), v.end());
    }

    // One move that merges twice: four 3s into the moved one on 3 (a 5),
    // which then meets three 5s beside it (a 7).
    void PlayAChainOfTwo() {
        Place({{0, 3}, {1, 3}, {2, 3}, {7, 3}});
        // Three cells that hang together with cell 3, away from the 3s.
        const std::set<int> used = {0, 1, 2, 3, 7};
        std::vector<int> fives;
        std::deque<int> next = {3};
        std::set<int> seen = {3};
        while (!next.empty() && fives.size() < 3) {
            const int c = next.front();
            next.pop_front();
            for (const BlockGrid* n : cell(c)->adjoinBlocks) {
                if (seen.count(n->gridIdx) != 0 || used.count(n->gridIdx) != 0) continue;
                seen.insert(n->gridIdx);
                if (fives.size() < 3) fives.push_back(n->gridIdx);
                next.push_back(n->gridIdx);
            }
        }
        ASSERT_EQ(fives.size(), 3u);
        for (int c : fives) ASSERT_TRUE(session->Place(c, 5));
        session->Tap(7);
        session->Tap(3);
        ASSERT_TRUE(session->Settle());
        ASSERT_EQ(value(3), 7) << "the move merged and then chained";
    }
    // The turn that fills the board and ends the game (as in GameOverTest).
    void PlayTheLastTurn() {
        FillNoMerge({20, 21, 22});
        session->SetBuffer({1, 2, 1});
        session->Tap(15);
        session->Tap(20);
        ASSERT_TRUE(session->Settle());
        ASSERT_FALSE(board().isGameing);
    }
    void NewGameFromThePanel() {
        ASSERT_TRUE(session->Press("pause"));
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Press("newgame"));
        ASSERT_TRUE(session->Press("confirm"));
        ASSERT_TRUE(session->Settle());
    }
};

TEST_F(StatsGames, AScriptedSeriesOfGamesGivesItsFigures) {
    // Game 1: a chain of two, then the board fills.
    PlayAChainOfTwo();
    EXPECT_EQ(figures().merges, 2);
    EXPECT_EQ(figures().longestChain, 2);
    EXPECT_EQ(figures().played, 0) << "the game runs on";
    PlayTheLastTurn();
    const int score1 = board().score, top1 = Top();
    EXPECT_GT(score1, 0);
    EXPECT_EQ(figures().played, 1);
    EXPECT_EQ(figures().recent, std::vector<int>{score1});

    // Game 2: from the card's Play again; a strike and a removal, then a new
    // game from the pause panel replaces it.
    session->RunSeconds(4.0);
    ASSERT_TRUE(session->Press("again"));
    ASSERT_TRUE(session->Settle());
    ASSERT_TRUE(board().isGameing);
    session->ClearBoard();
    Place({{0, 1}, {2, 2}, {4, 3}, {10, 4}, {12, 1}, {14, 2}, {20, 3}, {22, 4}, {30, 12}});
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Settle());
    session->SetPoles(800);
    session->Step();
    session->Strike(0);
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(value(0), 0) << "struck";
    ASSERT_TRUE(session->Press("remove"));
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(figures().strikes, 1);
    EXPECT_EQ(figures().removals, 1);
    const int score2 = board().score;
    EXPECT_GT(score2, 0);
    NewGameFromThePanel();
    EXPECT_EQ(figures().played, 2);

    // Game 3: replaced before any move: not played.
    NewGameFromThePanel();

    const Stats& s = figures();
    EXPECT_EQ(s.played, 2);
    EXPECT_EQ(s.recent, (std::vector<int>{score1, score2}));
    EXPECT_EQ(s.bestScore, std::max(score1, score2));
    EXPECT_EQ(s.AverageScore(), (score1 + score2 + 1) / 2);
    EXPECT_EQ(s.bestBlock, std::max(top1, 12));
    std::map<int, int> blocks;
    ++blocks[top1];
    ++blocks[12];
    EXPECT_EQ(s.blocks, blocks);
    EXPECT_EQ(s.merges, 2);
    EXPECT_EQ(s.longestChain, 2);
    EXPECT_EQ(s.strikes, 1);
    EXPECT_EQ(s.removals, 1);
    const std::string dump = session->Dump();
    std::ostringstream want;
    want << "\"stats\":{\"played\":2,\"averageScore\":" << s.AverageScore()
         << ",\"bestScore\":" << s.bestScore << ",\"bestBlock\":" << s.bestBlock
         << ",\"merges\":2,\"longestChain\":2,\"strikes\":1,\"removals\":1,\"recent\":[" << score1
         << "," << score2 << "]";
    EXPECT_NE(dump.find(want.str()), std::string::npos) << dump;

    // They come back from their file on the next start, and the save file
    // knows nothing of them.
    const Stats before = s;
    session->Restart();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(figures(), before);
    const auto save = SaveData::Load(dir.File(kSaveName));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->HasKey("played"));
    EXPECT_FALSE(save->HasKey("merges"));
}

TEST_F(StatsGames, AGameLeftAloneOrPlayedWithoutMergingWritesNothing) {
    PlayAChainOfTwo();  // the first move and its merges are written
    ASSERT_TRUE(std::filesystem::exists(StatsPath()));
    const std::string bytes = FileBytes(StatsPath());
    const auto when = std::filesystem::last_write_time(StatsPath());
    session->RunSeconds(90.0);
    // A move that merges nothing, on a board that has moved before.
    session->SetBuffer({});
    Place({{30, 1}});
    session->Tap(30);
    session->Tap(35);
    ASSERT_TRUE(session->Settle());
    ASSERT_EQ(value(35), 1);
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Press("stats"));
    session->RunSeconds(2.0);
    ASSERT_TRUE(session->refs().layout->parts.statsScreen->IsOpen());
    EXPECT_EQ(FileBytes(StatsPath()), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(StatsPath()), when);
}

TEST_F(StatsGames, AGameTheSaveFileLostCountsAsItStoodWhenTheNextStartDealsAnew) {
    PlayAChainOfTwo();
    const int score = board().score;
    session.reset();
    // The save is gone (another build, a player's hand): the next start deals.
    std::filesystem::remove(dir.File(kSaveName));
    StartGame();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(figures().played, 1);
    EXPECT_EQ(figures().recent, std::vector<int>{score});
    EXPECT_EQ(figures().blocks, (std::map<int, int>{{7, 1}}));
    EXPECT_EQ(figures().game, Stats::Running{});
}

TEST_F(StatsGames, ADamagedFileAtStartIsKeptAsideToldOnTheScreenAndTheGameGoesOn) {
    PlayTheLastTurn();
    const Stats played = figures();
    ASSERT_EQ(played.played, 1);
    session.reset();
    const std::string whole = FileBytes(StatsPath());
    const std::string cut = whole.substr(0, whole.find("<key>recent_0</key>") + 5);
    {
        std::ofstream out(StatsPath(), std::ios::binary | std::ios::trunc);
        out << cut;
    }
    StartGame();
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().stats.FoundDamaged());
    EXPECT_EQ(figures().played, played.played) << "the rows before the cut are taken";
    EXPECT_EQ(figures().bestScore, played.bestScore);
    EXPECT_TRUE(figures().recent.empty());
    EXPECT_EQ(FileBytes(StatsPath() + ".unreadable"), cut);
    EXPECT_NE(session->Dump().find("\"damaged\":true"), std::string::npos);
    // The screen says so.
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    const GameObject* note = session->refs().layout->parts.stats->FindChild("Damaged");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->GetComponent<TextRenderer>()->enabled);
    // Play on: the figures are written anew, the kept copy stays.
    ASSERT_TRUE(session->Press("statsclose"));
    ASSERT_TRUE(session->Press("resume"));
    ASSERT_TRUE(session->Settle());
    session->ClearBoard();
    PlayAChainOfTwo();
    EXPECT_EQ(FileBytes(StatsPath() + ".unreadable"), cut);
    EXPECT_EQ(StatsFile::ToStore(figures()).ToXml(), FileBytes(StatsPath()));
}

TEST_F(StatsGames, TheDailyGamesBestIsKeptByDay) {
    board().dailyDay = "2027-01-02";
    PlayTheLastTurn();
    const int score = board().score;
    EXPECT_EQ(figures().daily, (std::map<std::string, int>{{"2027-01-02", score}}));
    session->RunSeconds(4.0);
    ASSERT_TRUE(session->Press("again"));
    ASSERT_TRUE(session->Settle());
    EXPECT_TRUE(board().dailyDay.empty()) << "the next game is no daily game until it is set";
}

}  // namespace
}  // namespace hx::test
