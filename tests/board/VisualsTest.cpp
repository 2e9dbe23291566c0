#include <set>

#include "tests/board/GameFixture.h"

#include "runtime/Physics.h"
#include "view/BlockGo.h"
#include "view/SoundPlayer.h"

namespace hx::test {
namespace {

class Visuals : public GameTest {
protected:
    void SetUp() override { StartEmpty(5, 8); }
    Block* blockAt(int k) { return cell(k)->block; }
    int SoundObjects() {
        int n = 0;
        session->scene().ForEachObject([&n](GameObject& o) { n += o.GetComponent<SoundPlayer>() != nullptr; });
        return n;
    }
};

TEST_F(Visuals, ColourAndNumberFollowValueAndMode) {
    board().blockColors.resize(10);  // a palette of 10: 3 and 13 share a colour
    for (int k = 0; k < 10; ++k) board().blockColors[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(k * 20), 50, 60, 128};
    Place({{0, 3}, {1, 13}});
    Block* a = blockAt(0);
    Block* b = blockAt(1);
    a->UpdateBlock();
    b->UpdateBlock();
    EXPECT_EQ(a->blockColor, (Color32{60, 50, 60, 255}));  // the alpha is made opaque
    EXPECT_EQ(a->blockColor, b->blockColor);
    EXPECT_EQ(a->srNumber->sprite, a->numSprites[3]);
    EXPECT_TRUE(a->srNumber->enabled);

    session->SetMode(static_cast<int>(GameMode::OnlyColor));
    EXPECT_FALSE(a->srNumber->enabled);
    EXPECT_EQ(cell(5)->spriteRenderder->color, Color::From(cell(5)->ColorOnlyColor));
    session->SetMode(static_cast<int>(GameMode::OnlyNumber));
    EXPECT_TRUE(a->srNumber->enabled);
    EXPECT_EQ(a->blockColor, a->OnlyNumberModeColor);
    EXPECT_EQ(a->sprite->color, Color::From(a->OnlyNumberModeColor));
    session->SetMode(static_cast<int>(GameMode::Default));
    EXPECT_TRUE(a->srNumber->enabled);
    EXPECT_EQ(cell(5)->spriteRenderder->color, Color::From(cell(5)->ColorDefault));
}

TEST_F(Visuals, ValueRiseStopsAtTheLastNumberSprite) {
    const int last = static_cast<int>(board().numSprites.size()) - 1;
    Place({{0, last - 1}, {1, 5}});
    blockAt(0)->movePath = {{1, 2, 3}};
    blockAt(0)->BlockValUp(2);
    EXPECT_EQ(blockAt(0)->blockValue, last);
    EXPECT_TRUE(blockAt(0)->movePath.empty());
    blockAt(1)->BlockValUp(2);
    EXPECT_EQ(blockAt(1)->blockValue, 7);
    Block* c = blockAt(1);
    c->Init(std::nullopt, true);  // no value: untouched
    EXPECT_EQ(c->blockValue, 7);
}

TEST_F(Visuals, AFocusedBlockFlashesEverySecondRoundWithItsSound) {
    Place({{12, 2}});
    session->Tap(12);  // select
    ASSERT_EQ(board().fromGrid, cell(12));
    const auto& log = session->scene().PlayLog();
    std::vector<double> flashes;
    for (int f = 0; f < 150; ++f) session->Step();  // 2.5 s
    for (const auto& r : log) {
        if (r.clip == "sndFocusOnGrid") {
            EXPECT_FLOAT_EQ(r.volume, 0.4f);
            flashes.push_back(r.time);
        }
    }
    // A flash at once, then one every two rounds of the 0.4 s focus loop.
    ASSERT_EQ(flashes.size(), 4u);
    for (std::size_t k = 1; k < flashes.size(); ++k) EXPECT_NEAR(flashes[k] - flashes[k - 1], 0.8, 0.02);
    EXPECT_EQ(cell(12)->effect->EmittedTotal(), 8);

    session->Tap(12);  // drop the selection: the flashing stops
    session->scene().ClearPlayLog();
    cell(20)->SetFocusOnGrid(true);  // a focused empty cell stays quiet
    session->RunSeconds(2.0);
    EXPECT_EQ(Played("sndFocusOnGrid"), 0);
    EXPECT_EQ(cell(20)->effect->EmittedTotal(), 0);
}

TEST_F(Visuals, TheRefusalBurstIsRedAndTheGoAheadDoesNothing) {
    ParticleSystem* fx = cell(7)->effect;
    cell(7)->GridClickEffect(true);
    EXPECT_EQ(fx->EmittedTotal(), 0);
    cell(7)->GridClickEffect(false);
    EXPECT_EQ(fx->EmittedTotal(), 2);
    EXPECT_EQ(fx->startColor.To32(), (Color32{208, 16, 76, 255}));
}

TEST_F(Visuals, ARemovedBlockFliesOffInPiecesTintedWithItsColour) {
    Place({{17, 4}});
    const Color32 colour = blockAt(17)->blockColor;
    board().DelBlock(cell(17));
    EXPECT_EQ(cell(17)->block, nullptr);
    EXPECT_EQ(board().score, 40);
    BlockGo* go = cell(17)->gameObject().GetComponentInChildren<BlockGo>();
    ASSERT_NE(go, nullptr);
    ASSERT_EQ(go->singleParts.size(), 6u);
    std::vector<float> startY;
    for (std::size_t k = 0; k < 6; ++k) {
        auto* sr = go->singleParts[k]->GetComponent<SpriteRenderer>();
        EXPECT_EQ(sr->color == Color::From(colour), k % 2 == 0) << "piece " << k;
        startY.push_back(go->singleParts[k]->Position().y);
    }
    const ObjectId goId = go->gameObject().Id();
    std::vector<GameObject*> pieces = go->singleParts;
    session->RunSeconds(0.4);  // every piece has started within 0.36 s
    for (std::size_t k = 0; k < 6; ++k) EXPECT_GT(pieces[k]->Position().y, startY[k]) << "piece " << k;
    session->RunSeconds(2.5);  // 2.5 s rise after at most 0.3 s of delay: all gone
    EXPECT_FALSE(session->scene().Alive(goId));
}

TEST_F(Visuals, AMergeFlightTakesItsPathLengthAtTwentyUnitsPerSecond) {
    Place({{0, 2}});
    Block* b = blockAt(0);
    // Along three cells: two steps of one neighbour distance each.
    b->movePath = {cell(10)->Position(), cell(5)->Position(), cell(0)->Position()};
    const float length = Vec3::Distance(cell(10)->Position(), cell(5)->Position()) +
                         Vec3::Distance(cell(5)->Position(), cell(0)->Position());
    double arrived = -1.0;
    const double start = session->scene().Time();
    b->DoDel(cell(10), cell(0), [&](BlockGrid* core, BlockGrid* from) {
        EXPECT_EQ(core, cell(10));
        EXPECT_EQ(from, cell(0));
        arrived = session->scene().Time() - start;
    });
    EXPECT_TRUE(b->blockCollider->enabled);
    session->RunSeconds(1.0);
    EXPECT_NEAR(arrived, length / 20.0f, 1.5 / 60.0);
    EXPECT_FALSE(b->blockCollider->enabled);
    EXPECT_NEAR(b->gameObject().Position().x, cell(10)->Position().x, 1e-4);
}

TEST_F(Visuals, ATravellingBlockRipplesTheCellsItLeaves) {
    Place({{0, 2}});
    session->Tap(0);
    session->Tap(30);  // a long path straight up the column
    session->scene().ClearPlayLog();
    std::set<int> rippled;
    for (int f = 0; f < 30; ++f) {
        session->Step();
        for (int k : {5, 10, 15, 20}) {
            auto* ripple = cell(k)->gameObject().FindChild("Ripple")->GetComponent<SpriteRenderer>();
            if (ripple->enabled) rippled.insert(k);
        }
    }
    EXPECT_EQ(rippled, (std::set<int>{5, 10, 15, 20}));
}

TEST_F(Visuals, SoundsAreShortLivedCopiesAndNoneExistWhileSoundIsOff) {
    // Several in one frame make independent copies, each gone after its lifetime.
    board().PlaySnd(board().blockClick, {}, 0.0f, 1.0f);
    board().PlaySnd(board().blockClick, {}, 0.0f, 1.0f);
    board().PlaySnd(board().blockClick, {}, 0.0f, 1.0f, 4.0f);
    EXPECT_EQ(SoundObjects(), 3);
    session->RunSeconds(2.05);
    EXPECT_EQ(SoundObjects(), 1);
    session->RunSeconds(2.0);
    EXPECT_EQ(SoundObjects(), 0);

    board().isSoundPlay = false;
    session->scene().ClearPlayLog();
    Place({{0, 2}, {1, 3}});
    session->Tap(0);  // block click, focus flash
    session->Tap(6);  // path sounds, drop sounds of the preview row
    session->Settle();
    EXPECT_EQ(SoundObjects(), 0);
    EXPECT_TRUE(session->scene().PlayLog().empty());
}

TEST_F(Visuals, ADelayedSoundIsCutAtItsLifetimeNotAfterIt) {
    ClipRef longClip = board().backgroundMusic->clip;  // the music loop: longer than any lifetime
    const double t0 = session->scene().Time();
    board().PlaySnd(longClip, {}, 1.5f, 1.0f);
    board().PlaySnd(longClip, {}, 0.0f, 0.7f);
    board().PlaySnd(longClip, {}, 2.5f, 1.0f);  // a delay past the lifetime is never heard
    session->RunSeconds(3.0);
    const auto& log = session->scene().PlayLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[0].time - t0, 0.0, 1e-6);
    EXPECT_NEAR(log[0].stoppedAt - t0, 2.0, 0.02);
    EXPECT_FLOAT_EQ(log[0].volume, 0.7f);
    EXPECT_NEAR(log[1].time - t0, 1.5, 0.02);
    EXPECT_NEAR(log[1].stoppedAt - t0, 2.0, 0.02);
}

}  // namespace
}  // namespace hx::test
