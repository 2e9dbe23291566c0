// Pictures of the real game drawn offscreen by the software renderer, with
// pixels checked where a player would look.
#include "app/Session.h"
#include "board/Block.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "platform/sdl/Png.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "runtime/Camera.h"
#include "runtime/Storage.h"
#include "scene/Palette.h"
#include "scene/ScreenLayout.h"
#include "tests/support/ColourVision.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/support/StatsFigures.h"
#include "tutorial/HelpBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hx {
namespace {

// The pixel lookups index the picture with these sizes, which is why Shoot checks that the image
// read back has them.
constexpr int kW = 540;
constexpr int kH = 1170;

// Runs a seeded game against an offscreen front end. A test brings the game to some state, calls
// Shoot to refresh `img`, and then reads pixels by world position. The pixels belong to the last
// Shoot, while positions are projected with the camera as it is now, so a position must be looked
// up before the scene moves on.
class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when several tests run at
        // once.
        dir = std::filesystem::temp_directory_path() /
              ("hexrise-shot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Storage::SetPrivatePath(dir);
        test::WriteReturningPlayerSave(dir);
        fe = sdl::CreateFrontEnd(kW, kH, true, false);
        ASSERT_TRUE(fe) << "no offscreen renderer";
        Session::Options o;
        o.seed = 21;
        // The game is laid out for the size the front end draws at, so that the camera's screen
        // coordinates are also pixel coordinates in the picture.
        o.screen = fe->ScreenSize();
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
    }
    void TearDown() override {
        // The session goes first, while the front end it was drawn with and its save folder still
        // exist.
        session.reset();
        fe.reset();
        std::filesystem::remove_all(dir);
    }
    // Draws the scene now and reads the picture back.
    void Shoot(const std::string& name) {
        // The picture goes through a PNG file and back, so the checks see what was really written,
        // including the encoding.
        const std::string path = dir + "/" + name + ".png";
        ASSERT_TRUE(fe->Screenshot(session->scene(), path));
        std::string err;
        ASSERT_TRUE(sdl::ReadPng(path, img, err)) << err;
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
    }
    // Projects a world point to the screen and reads the pixel there. Screen y counts up from the
    // bottom and picture rows count down from the top, so screen y 0 is row 1169.
    Color32 PixelAt(const Vec3& world) {
        Vec2 px = session->scene().MainCamera()->WorldToScreen(world);
        int x = static_cast<int>(px.x);
        int y = kH - 1 - static_cast<int>(px.y);
        EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << "off the picture";
        // The check above only records a failure and lets the test go on; the clamp keeps the read
        // inside the buffer after it.
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * kW + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // The colour `c` shaded by `light`, as the art draws it, within `tol`.
    static void ExpectShade(Color32 got, Color32 c, float light, int tol, const std::string& what) {
        // Each channel is compared by itself. A channel of 200 under light 0.80 should be 160, and
        // with a tolerance of 6 anything from 154 to 166 passes.
        auto near = [&](int a, int b) { return std::abs(a - b) <= tol; };
        EXPECT_TRUE(near(got.r, static_cast<int>(c.r * light)) &&
                    near(got.g, static_cast<int>(c.g * light)) &&
                    near(got.b, static_cast<int>(c.b * light)))
            << what << ": got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
            << "), want about (" << int(c.r * light) << "," << int(c.g * light) << ","
            << int(c.b * light) << ")";
    }
    Board& board() { return session->board(); }
    // Null when the cell is empty.
    Block* BlockOn(int k) { return board().blockGrids[static_cast<std::size_t>(k)]->block; }
    Vec3 Left(const Vec3& p) { return p + Vec3{-0.5f, 0.0f, 0.0f}; }  // beside the number

    std::string dir;
    std::unique_ptr<FrontEnd> fe;
    std::unique_ptr<Session> session;
    sdl::PngImage img;
};

TEST_F(Screenshot, ADealtBoardShowsCellTintsAndBlockColours) {
    Shoot("dealt");
    int checkedCells = 0;
    int checkedBlocks = 0;
    // Samples the first three empty cells and the first four blocks in list order. The counts are
    // checked afterwards, so a board that offered too few of either can't pass unexamined.
    for (BlockGrid* g : board().blockGrids) {
        if (g->block == nullptr && checkedCells < 3) {
            ExpectShade(PixelAt(g->Position()), g->ColorDefault, 0.80f, 6,
                        "empty cell " + std::to_string(g->gridIdx));
            ++checkedCells;
        } else if (g->block != nullptr && checkedBlocks < 4) {
            // Values past the end of the colour list wrap round to its start, hence the remainder.
            const Color32 want =
                board().blockColors[static_cast<std::size_t>(g->block->blockValue) %
                                    board().blockColors.size()];
            ExpectShade(PixelAt(Left(g->Position())), want, 0.86f, 8,
                        "block on " + std::to_string(g->gridIdx));
            ++checkedBlocks;
        }
    }
    EXPECT_EQ(checkedCells, 3);
    EXPECT_EQ(checkedBlocks, 4);
}

// With the numbers hidden every value shows a mark of its own, drawn in white,
// which reads whatever colours a player sees; the empty cells look like no
// block to anyone.
TEST_F(Screenshot, WithOnlyColoursEveryValueShowsItsMarkAndNoBlockLooksLikeAnEmptyCell) {
    session->ClearBoard();
    constexpr int kValues = 30;
    // Value v goes on cell v - 1, which fills cells 0 to 29 and leaves the later ones empty. The
    // lookups below rely on this, and on cell 35 being free.
    for (int v = 1; v <= kValues; ++v) ASSERT_TRUE(session->Place(v - 1, v)) << v;
    session->SetMode(static_cast<int>(GameMode::OnlyColor));
    session->RunSeconds(1.0);
    Shoot("colours-only");
    const Camera& cam = *session->scene().MainCamera();
    // A pixel is ink when even its weakest channel reaches 225, which rules out bright but
    // coloured faces. Points off the picture count as no ink.
    auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return false;
        const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * kW + x) * 4)];
        return std::min({p[0], p[1], p[2]}) >= 225;
    };
    // The white pixels over each block, from its middle, in screen pixels.
    const Vec2 a = cam.WorldToScreen({0.0f, 0.0f, 0.0f});
    const Vec2 b = cam.WorldToScreen({0.5f, 0.0f, 0.0f});
    const int reach = static_cast<int>(std::lround(b.x - a.x));  // half a unit: inside the face
    ASSERT_GE(reach, 20) << "the blocks are drawn large enough to look at";
    // The middle pixel plus `reach` on either side: a reach of 20 gives a square of 41 by 41.
    const int side = 2 * reach + 1;
    std::vector<std::vector<bool>> marks;
    for (int v = 1; v <= kValues; ++v) {
        const Vec2 c =
            cam.WorldToScreen(board().blockGrids[static_cast<std::size_t>(v - 1)]->Position());
        // The middle is rounded, not cut off, so that each mark sits within about half a pixel of
        // the same place in its square. The row is flipped as in PixelAt.
        const int cx = static_cast<int>(std::lround(c.x)),
                  cy = kH - 1 - static_cast<int>(std::lround(c.y));
        std::vector<bool> m(static_cast<std::size_t>(side * side));
        int count = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const bool on = ink(cx + dx, cy + dy);
                m[static_cast<std::size_t>((dy + reach) * side + dx + reach)] = on;
                count += on;
            }
        }
        // At least a fiftieth of the square must be white: 33 of the 1681 pixels when the side is
        // 41. A blank face would otherwise count as a mark.
        EXPECT_GE(count, side * side / 50) << v << " shows its mark";
        marks.push_back(std::move(m));
    }
    // Ink of one mark that no ink of the other comes within a pixel of (so
    // that a pixel's difference in where two blocks stand counts for nothing).
    auto beyond = [&](const std::vector<bool>& p, const std::vector<bool>& q) {
        int n = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (!p[static_cast<std::size_t>(y * side + x)]) continue;
                bool near = false;
                // Looks at the pixel and its eight neighbours in the other mark, cut off at the
                // edges of the square.
                for (int j = std::max(0, y - 1); j <= std::min(side - 1, y + 1) && !near; ++j) {
                    for (int i = std::max(0, x - 1); i <= std::min(side - 1, x + 1); ++i) {
                        if (q[static_cast<std::size_t>(j * side + i)]) {
                            near = true;
                            break;
                        }
                    }
                }
                n += !near;
            }
        }
        return n;
    };
    // Compares each pair of values once, 435 pairs for 30 values.
    for (int v = 0; v < kValues; ++v) {
        for (int w = v + 1; w < kValues; ++w) {
            // Both directions are added because one is not enough: if one mark lay wholly inside
            // another, the smaller would have no ink beyond the larger, and only the reverse count
            // would show the difference.
            const int d =
                beyond(marks[static_cast<std::size_t>(v)], marks[static_cast<std::size_t>(w)]) +
                beyond(marks[static_cast<std::size_t>(w)], marks[static_cast<std::size_t>(v)]);
            EXPECT_GE(d, side * side / 250) << "the marks of " << v + 1 << " and " << w + 1;
        }
    }
    // An empty cell's middle against each block's face beside its mark.
    const Color32 empty = PixelAt(board().blockGrids[35]->Position());
    for (int v = 1; v <= kValues; ++v) {
        // The point is 0.62 left of the middle, just outside the half unit searched for marks, so
        // it reads the face and not the white ink.
        const Color32 face =
            PixelAt(board().blockGrids[static_cast<std::size_t>(v - 1)]->Position() +
                    Vec3{-0.62f, 0.0f, 0.0f});
        // The distance must hold for each kind of colour vision in the list, since two colours far
        // apart to one viewer can be close to another.
        for (test::Vision vision : test::kVisions) {
            EXPECT_GE(test::DeltaE(face, empty, vision), 15.0)
                << v << " " << test::Show(face) << " and the empty cell " << test::Show(empty)
                << " with " << test::Name(vision);
        }
    }
}

TEST_F(Screenshot, AMergeInFlightDrawsTheFlyingBlocksOnTheirWay) {
    // Three 3s wait on cells 0 to 2 and a fourth on cell 39. Moving that one to cell 3 completes
    // the group, which makes the other blocks fly to it.
    session->ClearBoard();
    session->Place(0, 3);
    session->Place(1, 3);
    session->Place(2, 3);
    session->Place(39, 3);
    session->RunSeconds(1.0);
    ASSERT_TRUE(session->Settle());
    session->Tap(39);
    session->Tap(3);
    // Once the moved block arrives the flights begin: a few frames later
    // cell 0's block is on its way to cell 3.
    for (int f = 0; f < 120 && BlockOn(3) == nullptr; ++f) session->Step();
    // A few frames more, so the flight has begun but has not ended. Many more and the block would
    // have landed, leaving nothing to photograph.
    for (int f = 0; f < 4; ++f) session->Step();
    // Cell 0 still refers to its block during the flight, which is how the moving block is found
    // although it is drawn elsewhere.
    Block* flier = BlockOn(0);
    ASSERT_NE(flier, nullptr);
    const Vec3 at = flier->gameObject().Position();
    ASSERT_GT(Vec3::Distance(at, board().blockGrids[0]->Position()), 0.3f)
        << "it has left its cell";
    Shoot("merge");
    const Color32 three = board().blockColors[3];
    // The point lies below the middle to miss the number. The tolerance is wider than for blocks
    // at rest.
    ExpectShade(PixelAt(at + Vec3{0.0f, -0.45f, 0.0f}), three, 0.86f, 14, "the flying 3");
    // Where it came from, the empty cell shows through again.
    ExpectShade(PixelAt(board().blockGrids[0]->Position() + Vec3{-0.6f, 0.0f, 0.0f}),
                board().blockGrids[0]->ColorDefault, 0.80f, 12, "its cell left behind");
}

TEST_F(Screenshot, PausingBringsThePanelIntoView) {
    // This is the place where the panel comes to rest, not where it is now, so the same region can
    // be sampled before and after pausing.
    const Vec3 panelPlace = board().panelPauseShow->Position();
    Shoot("before-pause");
    const Color32 before = PixelAt(panelPlace + Vec3{1.7f, 0.0f, 0.0f});
    board().OnGamePause();
    // The panel moves in over time, so the game has to run before the second picture.
    session->RunSeconds(2.0);
    Shoot("paused");
    // A blank spot of the panel's face, right of its bars and between them.
    const float k = session->refs().layout->parts.panel->LossyScale().x;
    const Color32 panel = PixelAt(panelPlace + Vec3{3.4f * k, -2.35f * k, 0.0f});
    EXPECT_GT(panel.r, 200);
    EXPECT_GT(panel.g, 200);
    EXPECT_GT(panel.b, 200);
    EXPECT_LT(before.r, 150) << "the panel was not there before";
}

// A blank spot of the game-over card near its left edge, level with the
// "SCORE" caption, where the card rests.
Vec3 CardSpot(Session& session) {
    // The resting x is worked out from the holder, because the card itself may still be off to the
    // side. Only its y and scale are read from the body, so the spot can be asked for before the
    // card has moved.
    const GameObject& body = *session.refs().layout->parts.overBody;
    const float k = body.LossyScale().x;
    const Vec3 holder = session.refs().layout->parts.overHolder->Position();
    const float out = 3.23f * session.refs().layout->parts.overHolder->LossyScale().x;
    return {holder.x + out - 3.3f * k, body.Position().y + 1.55f * k, 0.0f};
}

TEST_F(Screenshot, GameOverSlidesTheCardOverTheBoard) {
    // Taken before the game ends, so that both pictures are checked at one and the same spot.
    const Vec3 spot = CardSpot(*session);
    Shoot("playing");
    EXPECT_LT(PixelAt(spot).g, 200);
    board().DoGameOverEnd();
    session->RunSeconds(4.0);
    Shoot("over");
    const Color32 card = PixelAt(spot);
    EXPECT_GT(card.r, 200);
    EXPECT_GT(card.g, 200);
    EXPECT_GT(card.b, 200);
}

// Every screen shape, drawn for real: the header's controls and the board are
// on the picture, the pause panel and the game-over card come into view. Set
// HEXRISE_SHOT_DIR to keep the pictures for a look.
TEST(ScreenShapes, EveryShapeDrawsTheHeaderTheBoardAndItsPanels) {
    const char* keep = std::getenv("HEXRISE_SHOT_DIR");
    if (keep != nullptr) std::filesystem::create_directories(keep);
    const auto dir =
        std::filesystem::temp_directory_path() / ("hexrise-shapes-" + std::to_string(::getpid()));
    // Clears the folder on the way out, including when a failed ASSERT returns early from the
    // middle of a shape. It is declared before the loop, so that shape's session and front end are
    // gone by then. The error_code overload reports trouble without throwing from a destructor.
    struct Removed {
        std::filesystem::path dir;
        ~Removed() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } removed{dir};
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1080, 2340},
                        std::pair{1170, 2532}, std::pair{1440, 3200}, std::pair{1536, 2048},
                        std::pair{2048, 1536}, std::pair{1920, 1080}, std::pair{1280, 800},
                        std::pair{2340, 1080}, std::pair{400, 400}}) {
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        // Each shape starts from an empty folder, so the save and statistics left by the previous
        // one can't change what is drawn.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Storage::SetPrivatePath(dir);
        test::WriteReturningPlayerSave(dir.string());
        // The statistics must be on disk before the Session is made, as they supply the bars
        // looked for on the plot further down.
        test::WriteStatsFile(dir.string(), test::WideFigures());
        auto fe = sdl::CreateFrontEnd(w, h, true, false);
        ASSERT_TRUE(fe);
        Session::Options o;
        o.seed = 5;
        o.screen = fe->ScreenSize();
        Session session(o);
        ASSERT_TRUE(session.Settle());
        sdl::PngImage img;
        auto shoot = [&](const std::string& what) {
            // With the variable set, pictures go to that folder under names such as
            // 720x1280-paused.png and outlive the cleanup of `dir`.
            const std::string path = (keep != nullptr ? std::string(keep) : dir.string()) + "/" +
                                     name + "-" + what + ".png";
            ASSERT_TRUE(fe->Screenshot(session.scene(), path));
            std::string err;
            ASSERT_TRUE(sdl::ReadPng(path, img, err)) << err;
        };
        // ASSERT macros need a function returning void and leave only that function. This wrapper
        // turns their failure into a bool, so that ASSERT_TRUE(shot(...)) ends the whole test.
        auto shot = [&](const std::string& what) {
            shoot(what);
            return !::testing::Test::HasFatalFailure();
        };
        // The sizes are copied by name because C++17 does not let a lambda capture structured
        // bindings directly.
        auto pixel = [&, w = w, h = h](const Vec3& world) {
            const Vec2 p = session.scene().MainCamera()->WorldToScreen(world);
            const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
            EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "off the picture";
            const std::uint8_t* px = &img.rgba[static_cast<std::size_t>(
                (std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)) * 4)];
            return Color32{px[0], px[1], px[2], px[3]};
        };
        Board& board = session.board();
        ASSERT_TRUE(shot("playing"));
        // The button is recognised by its blue cast, not an exact colour; the point is a little
        // above its middle.
        const Color32 pause = pixel(board.btnPause->Position() + Vec3{0.0f, 0.3f, 0.0f});
        EXPECT_GT(pause.b, pause.r + 40) << "the pause button is drawn";
        // The first and last cells stand for the whole board: if both ends are on the picture and
        // lighter than the backdrop, the board fits this shape.
        for (BlockGrid* g : {board.blockGrids.front(), board.blockGrids.back()}) {
            const Color32 c = pixel(g->Position() + Vec3{-0.6f, 0.0f, 0.0f});
            EXPECT_GT(c.r + c.g + c.b, 120) << "cell " << g->gridIdx << " is drawn";
        }
        board.OnGamePause();
        session.RunSeconds(2.0);
        ASSERT_TRUE(shot("paused"));
        // A point of the panel's face beside its rows, near its left edge.
        const float k = board.panelPause->LossyScale().x;
        const Color32 panel =
            pixel(board.panelPauseShow->Position() + Vec3{-3.4f * k, -1.0f * k, 0.0f});
        EXPECT_GT(std::min({panel.r, panel.g, panel.b}), 200) << "the pause panel is in view";
        // The new-game question hides the panel: where "Paused" was is its face.
        const GameObject* title = board.panelPause->FindChild("Title");
        ASSERT_NE(title, nullptr);
        // The darkest pixel along the title's middle line.
        auto darkest = [&] {
            // Takes 25 points, from 1.44 title units left of the middle to 1.44 right, and keeps
            // the smallest channel found. One point could fall in a gap between letters.
            int least = 255;
            const float k = title->LossyScale().x;
            for (int i = -12; i <= 12; ++i) {
                const Color32 c = pixel(title->Position() + Vec3{0.12f * k * i, 0.0f, 0.0f});
                least = std::min({least, int(c.r), int(c.g), int(c.b)});
            }
            return least;
        };
        EXPECT_LT(darkest(), 120) << "the title is drawn";
        ASSERT_TRUE(session.Press("newgame"));
        session.Step();
        ASSERT_TRUE(shot("asking"));
        // The same line of points now has no dark pixel at all, so no letter of the title shows
        // through.
        EXPECT_GT(darkest(), 200) << "the question hides it";
        // The question is cancelled and the game resumed before it is ended, so that the pause
        // panel is not what the card's bright spot picks up.
        ASSERT_TRUE(session.Press("cancel"));
        board.OnGameResume(false);
        session.RunSeconds(2.0);
        board.DoGameOverEnd();
        session.RunSeconds(4.0);
        ASSERT_TRUE(shot("over"));
        const Color32 card = pixel(CardSpot(session));
        EXPECT_GT(std::min({card.r, card.g, card.b}), 200)
            << "the game-over card rests over the board";
        // The statistics from the card: the panel's face, and the best of the
        // latest games in gold on the plot.
        ASSERT_TRUE(session.Press("stats"));
        session.Step();
        ASSERT_TRUE(shot("stats"));
        const GameObject& stats = *session.refs().layout->parts.stats;
        const float ks = stats.LossyScale().x;
        const Color32 face = pixel(stats.Position() + Vec3{-3.3f * ks, 0.0f, 0.0f});
        EXPECT_GT(std::min({face.r, face.g, face.b}), 190) << "the statistics panel is in view";
        const GameObject* gold = nullptr;
        // The bar is found by its tint, with channels from 0 to 1 here, unlike the byte values of
        // pixels. Disabled images are skipped because they are not drawn.
        for (const GameObject* bar : session.refs().layout->parts.statsPlot->Children()) {
            const auto* im = bar->GetComponent<Image>();
            if (im != nullptr && im->enabled && im->color.b < 0.5f && im->color.r > 0.9f)
                gold = bar;
        }
        ASSERT_NE(gold, nullptr);
        const Color32 best = pixel(gold->Position());
        // Only the gap between red and blue is checked, which tells gold from white or grey
        // whatever the exact shade.
        EXPECT_GT(best.r, best.b + 60) << "the best game's bar is drawn in gold";
        ASSERT_TRUE(session.Press("statsclose"));
        // The guided game below: its cells and the finger's white glove are drawn.
        board.OnGamePauseFromHelp();
        ASSERT_TRUE(session.Settle());
        ASSERT_TRUE(shot("tutorial"));
        // The guided game has a board of its own, separate from the one sampled earlier.
        const HelpBoard& help = *session.refs().help;
        for (const BlockGrid* g : {help.blockGrids.front(), help.blockGrids.back()}) {
            const Color32 c = pixel(g->Position() + Vec3{-0.6f, 0.0f, 0.0f});
            EXPECT_GT(c.r + c.g + c.b, 120) << "tutorial cell " << g->gridIdx << " is drawn";
        }
        // The glove is the first child of helpFinger, so its own position is sampled and not its
        // parent's.
        const GameObject& finger = *help.helpFinger->Children().front();
        const Color32 glove = pixel(finger.Position());
        EXPECT_GT(std::min({glove.r, glove.g, glove.b}), 180) << "the finger is drawn";
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace hx
