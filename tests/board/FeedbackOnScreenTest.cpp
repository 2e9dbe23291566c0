// What a move, a removal or a strike shows for a moment, on real screen
// shapes: it stays clear of the header (the score, the records, the pause
// button and the preview row) and ends soon.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "view/BlockGo.h"
#include "view/DmgTxt.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace hx::test {
namespace {

struct Size {
    float w, h;
};

// A phone upright, a tablet on its side and upright, a desktop window.
const Size kScreens[] = {{1080, 2340}, {2048, 1536}, {1536, 2048}, {1920, 1080}};

std::string Name(Size s) {
    return std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
}

class FeedbackOnScreen : public GameTest {
  protected:
    void Start(Size size) {
        session.reset();
        RemoveSaves();
        Storage::SetPrivatePath(dir.path());
        WriteReturningPlayerSave(dir.path());
        Session::Options o;
        o.screen = {size.w, size.h};
        session = std::make_unique<Session>(o);
        ASSERT_TRUE(session->Settle());
        session->ClearBoard();
        session->RunSeconds(1.0);
        ASSERT_TRUE(session->Settle());
    }
    const ScreenParts& parts() { return session->refs().layout->parts; }
    // The header's parts by name, where they are drawn now.
    std::vector<std::pair<std::string, ScreenRect>> Header() {
        const ScreenParts& p = parts();
        std::vector<std::pair<std::string, ScreenRect>> out;
        for (auto [name, o] :
             {std::pair{"score", p.score}, std::pair{"best caption", p.bestCaption},
              std::pair{"best score", p.bestScore}, std::pair{"best block", p.bestBlock},
              std::pair{"best block caption", p.bestBlockCaption}, std::pair{"pause", p.pause},
              std::pair{"preview", p.tray}, std::pair{"preview blocks", p.buffer}}) {
            if (auto r = RectOnScreen(session->scene(), *o)) out.emplace_back(name, *r);
        }
        return out;
    }
    ScreenRect PointRect(const Vec3& world, float halfPx) {
        const Vec2 p = session->scene().MainCamera()->WorldToScreen(world);
        const float h = session->scene().ScreenSize().y;
        return {p.x - halfPx, h - p.y - halfPx, 2.0f * halfPx, 2.0f * halfPx};
    }
    // Every piece of every burst and every point of its streak, on screen.
    std::vector<ScreenRect> BurstRects() {
        std::vector<ScreenRect> out;
        const Scene& s = session->scene();
        const float ppu = s.ScreenSize().y / s.MainCamera()->VisibleHeight();
        s.VisitObjects([&](const GameObject& o) {
            const auto* go = o.GetComponent<BlockGo>();
            if (go == nullptr) return;
            if (auto r = RectOnScreen(s, o)) out.push_back(*r);
            for (const TrailRenderer* tr : go->singlePartsRender) {
                if (tr == nullptr) continue;
                for (const auto& pt : tr->Points())
                    out.push_back(PointRect(pt.pos, tr->width * ppu * 0.5f));
            }
        });
        return out;
    }
    int Bursts() {
        int n = 0;
        session->scene().VisitObjects(
            [&n](const GameObject& o) { n += o.GetComponent<BlockGo>() != nullptr; });
        return n;
    }
};

// Every block of the two top rows is removed at once, as the energy release
// or the removal button can: the bursts keep under the header all along.
TEST_F(FeedbackOnScreen, RemovalBurstsStayUnderTheHeaderAndEndSoon) {
    for (Size size : kScreens) {
        SCOPED_TRACE(Name(size));
        Start(size);
        const int cols = board().hNum;
        const int first = (board().vNum - 2) * cols;
        for (int k = first; k < session->CellCount(); ++k)
            ASSERT_TRUE(session->Place(k, 1 + k % 4));
        const auto header = Header();
        ASSERT_GE(header.size(), 6u);
        for (int k = first; k < session->CellCount(); ++k) board().DelBlock(cell(k));
        ASSERT_EQ(Bursts(), 2 * cols);
        int frames = 0;
        for (; Bursts() > 0 && frames < 120; ++frames) {
            session->Step();
            for (const ScreenRect& r : BurstRects()) {
                for (const auto& [name, h] : header)
                    ASSERT_FALSE(r.Overlaps(h))
                        << "a burst over the " << name << " at frame " << frames;
            }
        }
        EXPECT_LE(frames, 36) << "bursts last 0.6 s at most";
    }
}

// The "+N" of a chain of two merges in the top row, next to the preview row,
// and then of two whole rows removed at once while they still show: at every
// frame no text is over the score (nor the preview row), no two texts
// overlap, and the runner's layout lists each text shown. In every display
// mode.
TEST_F(FeedbackOnScreen, ScoreTextsNeverCoverTheScoreOrEachOther) {
    for (auto [size, mode] :
         {std::pair{kScreens[0], GameMode::Default}, std::pair{kScreens[0], GameMode::OnlyNumber},
          std::pair{kScreens[1], GameMode::OnlyColor}, std::pair{kScreens[2], GameMode::Default},
          std::pair{kScreens[3], GameMode::OnlyNumber}}) {
        SCOPED_TRACE(Name(size) + " mode " + std::to_string(static_cast<int>(mode)));
        Start(size);
        session->SetMode(static_cast<int>(mode));
        // A 1 arriving on 37 meets the 1s below it (a 3), which meets the 3s
        // on its lower left (a 5): two merges at the top row's cell 37.
        for (auto [c, v] : {std::pair{32, 1}, std::pair{27, 1}, std::pair{22, 1}, std::pair{31, 3},
                            std::pair{26, 3}, std::pair{21, 3}, std::pair{30, 1}})
            ASSERT_TRUE(session->Place(c, v));
        for (int c = 0; c < 10; ++c) ASSERT_TRUE(session->Place(c, 1 + c % 4));
        session->SetScore(99990);
        DmgTxt& texts = *board().ScoreAddSpawner;
        const Scene& sc = session->scene();
        std::size_t most = 0;
        auto check = [&](int frame) {
            const auto shown = texts.Showing();
            most = std::max(most, shown.size());
            std::vector<ScreenRect> rects;
            for (const TextRenderer* t : shown) {
                auto r = RectOnScreen(sc, t->gameObject());
                ASSERT_TRUE(r.has_value());
                rects.push_back(*r);
            }
            const auto score = RectOnScreen(sc, *parts().score);
            ASSERT_TRUE(score.has_value());
            const auto tray = RectOnScreen(sc, *parts().tray);
            for (std::size_t a = 0; a < rects.size(); ++a) {
                ASSERT_FALSE(rects[a].Overlaps(*score))
                    << shown[a]->text << " over the score at frame " << frame;
                if (tray) {
                    ASSERT_FALSE(rects[a].Overlaps(*tray))
                        << shown[a]->text << " over the preview row at frame " << frame;
                }
                for (std::size_t b = a + 1; b < rects.size(); ++b)
                    ASSERT_FALSE(rects[a].Overlaps(rects[b]))
                        << shown[a]->text << " over " << shown[b]->text << " at frame " << frame;
            }
        };
        session->Tap(30);
        session->Tap(37);
        int frame = 0;
        for (; frame < 240 && texts.Spawned() < 6; ++frame) {
            session->Step();
            check(frame);
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(texts.Spawned(), 6) << "the chain's six arrivals";
        for (int c = 0; c < 10; ++c) board().DelBlock(cell(c));
        const std::string layout = LayoutJson(sc, session->refs());
        const std::size_t at = layout.find("\"texts\":[");
        ASSERT_NE(at, std::string::npos) << layout;
        int listed = 0;
        for (std::size_t k = at + 9; k < layout.size() && layout[k] != ']'; ++k) {
            if (layout[k] == '[') {
                ++listed;
                k = layout.find(']', k);
            }
        }
        EXPECT_EQ(listed, static_cast<int>(texts.Showing().size()));
        EXPECT_GE(listed, 10) << "the removed rows' texts, with the merges' still up";
        for (; frame < 600 && !texts.Showing().empty(); ++frame) {
            session->Step();
            check(frame);
            if (HasFatalFailure()) return;
        }
        EXPECT_TRUE(texts.Showing().empty());
        EXPECT_GE(most, 11u);
    }
}

}  // namespace
}  // namespace hx::test
