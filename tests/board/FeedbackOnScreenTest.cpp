// What a move, a removal or a strike shows for a moment, on real screen
// shapes: it stays clear of the header (the score, the records, the pause
// button and the preview row) and ends soon.
#include "runtime/Camera.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "tests/board/GameFixture.h"
#include "tests/support/ReturningPlayer.h"
#include "view/BlockGo.h"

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

}  // namespace
}  // namespace hx::test
