/*
 * Checks the command line parser from both sides: values it must accept, with the fields they
 * fill, and values it must refuse, with the words the error must hold. Each test gets a scratch
 * folder holding a plain file and a folder named like a sound file, which the path checks need.
 * The cases go through Parse, which puts the program name in front as a real command line has it.
 */
#include "app/Args.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx {
namespace {

namespace fs = std::filesystem;

// The list is taken by value, so adding the program name does not change the caller's arguments.
bool Parse(std::vector<std::string> args, Args& out, std::string& error) {
    args.insert(args.begin(), "hexrise");
    return ParseArgs(args, out, error);
}

class ArgsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("hexrise-args-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run that was cut short may still
        // be here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir + "/a-file";
        std::ofstream(file) << "x";
        // The name ends in .wav, so a path to it passes the check of the ending and is refused for
        // being a folder.
        fs::create_directories(dir + "/folder.wav");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
    std::string file;
};

TEST_F(ArgsTest, ReadsGoodValues) {
    Args a;
    std::string error;
    // The values sit on the limits: the seed is 2^64 - 1, the largest 64-bit unsigned number, and
    // 64 and 8192 are the smallest and largest sizes. Neither "new" nor "folder" exists yet, which
    // a data folder is allowed.
    ASSERT_TRUE(Parse({"--headless", "--board", "4x3", "--seed", "18446744073709551615", "--size",
                       "64x8192", "--data-dir", dir + "/new/folder", "--script", "-"},
                      a, error))
        << error;
    EXPECT_TRUE(a.headless);
    EXPECT_EQ(a.cols, 4);
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.seed, 18446744073709551615ull);
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.height, 8192);
    EXPECT_TRUE(a.sizeGiven);
    EXPECT_EQ(a.dataDir, dir + "/new/folder");
    EXPECT_EQ(a.script, "-");

    // A fresh Args for each parse keeps values of the one before from passing as results of this
    // one.
    Args b;
    ASSERT_TRUE(Parse(
        {"--board", "64x1", "--seed", "0", "--data-dir", dir, "--screenshot", "x.png"}, b, error))
        << error;
    EXPECT_EQ(b.cols, 64);
    EXPECT_EQ(b.rows, 1);
    EXPECT_EQ(b.seed, 0u);
    EXPECT_EQ(b.screenshot, "x.png");
    EXPECT_FLOAT_EQ(b.pixelRatio, 1.0f) << "no page: one pixel a CSS pixel";
    Args r;
    ASSERT_TRUE(Parse({"--headless", "--script", "-", "--pixel-ratio", "2.75"}, r, error)) << error;
    EXPECT_FLOAT_EQ(r.pixelRatio, 2.75f);
    EXPECT_FALSE(b.audio);

    // The sound file: a new one, or one to replace, in a folder that exists.
    for (const std::string& wav : {dir + "/mix.wav", dir + "/MIX.WAV", std::string("here.wav")}) {
        Args c;
        ASSERT_TRUE(Parse({"--headless", "--script", "-", "--audio", wav}, c, error)) << error;
        EXPECT_EQ(c.audio, wav);
    }
    // The file has to exist before the parse, or this would only repeat the case of a new file.
    std::ofstream(dir + "/old.wav") << "x";
    Args d;
    ASSERT_TRUE(Parse({"--audio", dir + "/old.wav"}, d, error)) << error;
    EXPECT_EQ(d.audio, dir + "/old.wav");

    // A game ID sets the board it names; small letters and no dash do too.
    const GameId id{9, 7, GameMode::OnlyNumber, 31337};
    std::string bare = FormatGameId(id);
    // The dash stands at index 5, between two groups of five, so erasing it leaves the ten
    // characters of the ID.
    bare.erase(5, 1);
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char& c : bare) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& typed : {FormatGameId(id), bare}) {
        Args e;
        ASSERT_TRUE(Parse({"--headless", "--script", "-", "--game", typed}, e, error)) << error;
        // This must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(e.game);
        EXPECT_EQ(*e.game, id);
        EXPECT_EQ(e.cols, 9);
        EXPECT_EQ(e.rows, 7);
    }
}

TEST_F(ArgsTest, RefusesWrongValuesNamingTheOptionAndTheAllowedForm) {
    // `args` is the command line without the program name, and `says` lists pieces that must all
    // appear in the error. A leading FILE or DIR in an argument stands for the scratch file or
    // folder and is replaced in the loop below.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    // Many values lie just past a limit: 65 columns against 64, a width of 63 against 64, and the
    // seed 18446744073709551616, one more than 64 bits hold. Others are forms a lenient number
    // reader might let through, such as a sign, a leading space, a trailing character or "nan".
    // Game IDs must fail for the reason that fits: wrong length, a character that is not allowed,
    // or a mistyped ID. The last case expects a control character to be spelled out as \x01 in the
    // message.
    const Case cases[] = {
        {{"--board", "0x0"}, {"--board '0x0'", "COLSxROWS", "1..64"}},
        {{"--board", "65x8"}, {"--board '65x8'", "COLSxROWS"}},
        {{"--board", "100000x100000"}, {"--board", "COLSxROWS"}},
        {{"--board", "-3x5"}, {"--board '-3x5'"}},
        {{"--board", "+3x5"}, {"--board '+3x5'"}},
        {{"--board", " 3x5"}, {"--board ' 3x5'"}},
        {{"--board", "5x8x"}, {"--board '5x8x'"}},
        {{"--board", "5X8"}, {"--board '5X8'"}},
        {{"--board", "99999999999999999999x5"}, {"--board"}},
        {{"--board", "5x"}, {"--board '5x'"}},
        {{"--seed", "garbage"}, {"--seed 'garbage'", "whole number", "18446744073709551615"}},
        {{"--seed", "-1"}, {"--seed '-1'"}},
        {{"--seed", "18446744073709551616"}, {"--seed"}},
        {{"--seed", "1.5"}, {"--seed"}},
        {{"--seed", ""}, {"--seed ''"}},
        {{"--size", "0x0"}, {"--size '0x0'", "WxH", "64..8192"}},
        {{"--size", "100000x100000"}, {"--size", "WxH"}},
        {{"--size", "63x100"}, {"--size"}},
        {{"--pixel-ratio", "0.5"}, {"--pixel-ratio '0.5'", "1..4"}},
        {{"--pixel-ratio", "5"}, {"--pixel-ratio '5'"}},
        {{"--pixel-ratio", "3x"}, {"--pixel-ratio '3x'"}},
        {{"--pixel-ratio", "nan"}, {"--pixel-ratio 'nan'"}},
        {{"--pixel-ratio", ""}, {"--pixel-ratio ''"}},
        {{"--data-dir", ""}, {"--data-dir", "folder"}},
        {{"--data-dir", "FILE"}, {"--data-dir", "is not a folder"}},
        {{"--data-dir", "FILE/below"}, {"--data-dir", "is not a folder"}},
        {{"--headless", "--screenshot", "x.png"},
         {"--headless and --screenshot cannot go together", "one of them"}},
        {{"--board"}, {"--board needs a value"}},
        {{"--audio"}, {"--audio needs a value"}},
        {{"--audio", "--headless"}, {"--audio '--headless'", "ending in .wav"}},
        {{"--audio", "mix.mp3"}, {"--audio 'mix.mp3'", "ending in .wav", "FILE.wav"}},
        {{"--audio", ".wav"}, {"--audio '.wav'", "ending in .wav"}},
        {{"--audio", ""}, {"--audio ''", "ending in .wav"}},
        {{"--audio", "FILE/x.wav"}, {"--audio", "there is no folder"}},
        {{"--audio", "DIR/no/such/x.wav"}, {"--audio", "there is no folder"}},
        {{"--audio", "DIR/folder.wav"}, {"--audio", "is a folder"}},
        {{"--audio", "x.wav", "--screenshot", "x.png"},
         {"--audio and --screenshot cannot go together", "one of them"}},
        {{"--audio", "DIR/s.wav", "--script", "DIR/s.wav"}, {"is the script itself"}},
        {{"--fast"}, {"unknown option '--fast'"}},
        {{"--game"}, {"--game needs a value"}},
        {{"--game", "K7QM2"}, {"--game 'K7QM2' is not a game ID", "10 characters, not 5"}},
        {{"--game", "EMHKD-TPX6L"}, {"is not a game ID", "'L' is not"}},
        {{"--game", "EMHKD-TPX6J"}, {"is not a game ID", "mistyped"}},
        {{"--game", "EMHKD-TPX6K", "--board", "5x8"}, {"--game and --board cannot go together"}},
        {{"--board", "9x9", "--game", "EMHKD-TPX6K"}, {"--game and --board cannot go together"}},
        {{"--seed", std::string("1\x01", 2)}, {"--seed '1\\x01'"}},
    };
    // Each case is copied because the table is const and the placeholders are rewritten in place.
    for (Case c : cases) {
        for (auto& a : c.args) {
            // rfind with position 0 matches only at the start, so "FILE/x.wav" becomes the scratch
            // file's path followed by "/x.wav". An argument added to the table that merely begins
            // with FILE or DIR would be rewritten as well.
            if (a.rfind("FILE", 0) == 0) a = file + a.substr(4);
            if (a.rfind("DIR", 0) == 0) a = dir + a.substr(3);
        }
        Args out;
        // Declared inside the loop, so a message from an earlier case cannot satisfy this one.
        std::string error;
        // EXPECT rather than ASSERT lets the remaining cases run after a failure. Printing args[0]
        // means that a case needs at least one argument.
        EXPECT_FALSE(Parse(c.args, out, error)) << c.args[0];
        for (const auto& s : c.says)
            EXPECT_NE(error.find(s), std::string::npos) << s << " in: " << error;
    }
}

}  // namespace
}  // namespace hx
