#include "runtime/Physics.h"
#include "tests/board/GameFixture.h"
#include "view/BlockGo.h"
#include "view/DmgTxt.h"
#include "view/SoundPlayer.h"

#include <cmath>
#include <map>
#include <set>

namespace hx::test {
namespace {

class Visuals : public GameTest {
  protected:
    void SetUp() override { StartEmpty(5, 8); }
    Block* blockAt(int k) { return cell(k)->block; }
    int SoundObjects() {
        int n = 0;
        session->scene().ForEachObject(
            [&n](GameObject& o) { n += o.GetComponent<SoundPlayer>() != nullptr; });
        return n;
    }
    static GameObject& Part(GameObject& o, const std::string& name) {
        GameObject* p = o.FindChild(name);
        EXPECT_NE(p, nullptr) << name;
        return p != nullptr ? *p : o;
    }
    static bool Shows(GameObject& o, const std::string& name) {
        auto* sr = Part(o, name).GetComponent<SpriteRenderer>();
        return sr != nullptr && sr->enabled && sr->color.a > 0.0f;
    }
    // The selected look: the body drawn clearly larger, with its halo and shadow.
    void ExpectLifted(Block* b) {
        GameObject& o = b->gameObject();
        EXPECT_GT(b->sprite->Extents().x, 1.1f * restingHalfWidth);
        EXPECT_TRUE(Shows(o, "Halo"));
        EXPECT_TRUE(Shows(o, "Shadow"));
        EXPECT_EQ(o.localScale, Vec3::One()) << "the block object itself keeps its scale";
    }
    // Exactly the resting look, as a freshly placed block has it.
    void ExpectAtRest(Block* b) {
        GameObject& o = b->gameObject();
        EXPECT_FLOAT_EQ(b->sprite->Extents().x, restingHalfWidth);
        EXPECT_EQ(Part(o, "Lift").localScale, Vec3::One());
        EXPECT_EQ(Part(o, "Lift").localPosition, Vec3{});
        EXPECT_EQ(Part(o, "Shadow").localScale, Vec3::One());
        EXPECT_EQ(Part(o, "Shadow").localPosition, Vec3{});
        for (const char* part : {"Halo", "Rim", "Shadow"}) EXPECT_FALSE(Shows(o, part)) << part;
        EXPECT_EQ(o.localScale, Vec3::One());
    }
    float restingHalfWidth = 0.0f;
};

TEST_F(Visuals, ColourAndNumberFollowValueAndMode) {
    board().blockColors.resize(10);  // a palette of 10: 3 and 13 share a colour
    for (int k = 0; k < 10; ++k)
        board().blockColors[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(k * 20), 50,
                                                            60, 128};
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

// While only colours show, every block (on the board and in the preview row)
// carries the mark of its value in place of the number, and the mark follows
// the value through a merge; the other modes show no mark.
TEST_F(Visuals, WithOnlyColoursEachBlockCarriesTheMarkOfItsValue) {
    const std::vector<SpriteRef>& cues = session->scene().Assets().LoadAll("BlkCues");
    ASSERT_GE(cues.size(), 31u) << "a mark for every value up to 30";
    for (int v = 1; v <= 30; ++v) ASSERT_TRUE(cues[static_cast<std::size_t>(v)]) << v;
    for (int v = 1; v <= 30; ++v) ASSERT_TRUE(session->Place(v - 1, v)) << v;
    auto cueOf = [](Block* b) -> SpriteRenderer* {
        GameObject* c = b->gameObject().FindChild("Cue");
        return c != nullptr ? c->GetComponent<SpriteRenderer>() : nullptr;
    };
    std::vector<Block*> all;
    for (int k = 0; k < 30; ++k) all.push_back(blockAt(k));
    for (Block* b : session->refs().buffer->blocks) all.push_back(b);
    ASSERT_GT(all.size(), 30u) << "the preview row holds blocks too";
    for (GameMode mode : {GameMode::OnlyColor, GameMode::Default, GameMode::OnlyNumber}) {
        session->SetMode(static_cast<int>(mode));
        SCOPED_TRACE(static_cast<int>(mode));
        for (Block* b : all) {
            SpriteRenderer* cue = cueOf(b);
            ASSERT_NE(cue, nullptr);
            const bool marked = mode == GameMode::OnlyColor;
            EXPECT_EQ(cue->enabled, marked) << b->blockValue;
            EXPECT_EQ(b->srNumber->enabled, !marked) << b->blockValue;
            if (marked) {
                EXPECT_EQ(cue->sprite, cues[static_cast<std::size_t>(b->blockValue)])
                    << b->blockValue;
                EXPECT_GT(cue->sorting.order, b->sprite->sorting.order) << "drawn on the body";
            }
        }
    }
    session->SetMode(static_cast<int>(GameMode::OnlyColor));
    blockAt(4)->BlockValUp(2);
    EXPECT_EQ(cueOf(blockAt(4))->sprite, cues[7]);
    blockAt(4)->RenderLayerUp();
    EXPECT_GT(cueOf(blockAt(4))->sorting.order, blockAt(4)->sprite->sorting.order)
        << "a merge core keeps its mark over its body";
}

TEST_F(Visuals, ValueRiseStopsAtTheLastNumberSprite) {
    const int last = static_cast<int>(board().numSprites.size()) - 1;
    // The first block sits one below the last picture, so a rise of 2 would pass the end of the
    // list and has to stop at `last`. The second has room and goes from 5 to 7.
    Place({{0, last - 1}, {1, 5}});
    // A leftover path, put there to show that the rise clears it.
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
    for (std::size_t k = 1; k < flashes.size(); ++k)
        EXPECT_NEAR(flashes[k] - flashes[k - 1], 0.8, 0.02);
    EXPECT_EQ(cell(12)->effect->EmittedTotal(), 8);

    session->Tap(12);  // drop the selection: the flashing stops
    session->scene().ClearPlayLog();
    cell(20)->SetFocusOnGrid(true);  // a focused empty cell stays quiet
    session->RunSeconds(2.0);
    EXPECT_EQ(Played("sndFocusOnGrid"), 0);
    EXPECT_EQ(cell(20)->effect->EmittedTotal(), 0);
}

TEST_F(Visuals, TheSelectedBlockIsLiftedUntilTheSelectionEnds) {
    // Each way a selection ends; `last` is the cell that holds the selected
    // block afterwards.
    struct Case {
        const char* name;
        int score;
        std::vector<int> taps;
        int last;
    };
    const Case cases[] = {
        {"tapped again", 0, {12}, 12},         {"another block picked", 0, {13}, 12},
        {"moved to a neighbour", 0, {17}, 17}, {"moved along a path", 0, {32}, 32},
        {"exchanged", 200000, {13}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEmpty(5, 8);
        session->SetScore(c.score);
        Place({{12, 2}, {13, 3}});
        restingHalfWidth = blockAt(12)->sprite->Extents().x;
        Block* picked = blockAt(12);
        Block* other = blockAt(13);
        session->Tap(12);
        session->RunSeconds(0.3);
        ExpectLifted(picked);
        ExpectAtRest(other);
        EXPECT_EQ(picked->gameObject().Position(), cell(12)->Position());
        for (int t : c.taps) session->Tap(t);
        ASSERT_TRUE(session->Settle());
        session->RunSeconds(0.3);
        EXPECT_EQ(blockAt(c.last), picked);
        ExpectAtRest(picked);
        if (board().fromGrid == cell(13)) {
            ExpectLifted(other);  // the newly picked block took over the look
        } else {
            ExpectAtRest(other);
        }
    }
}

TEST_F(Visuals, ARefusedTargetFlashesAndShakesThenLeavesEverythingAsItWas) {
    Place({{12, 2}});
    for (BlockGrid* n : cell(0)->adjoinBlocks)
        ASSERT_TRUE(session->Place(n->gridIdx, 10 + n->gridIdx));
    ASSERT_TRUE(session->Path(12, 0).empty());
    restingHalfWidth = blockAt(12)->sprite->Extents().x;
    session->Tap(12);
    session->RunSeconds(0.3);
    GameObject& target = cell(0)->gameObject();
    const Color tint = cell(0)->spriteRenderder->color;
    const std::vector<int> before = values();
    GameObject& lift = Part(blockAt(12)->gameObject(), "Lift");

    session->Tap(0);
    float shake = 0.0f;
    bool flashed = false;
    for (int f = 0; f < 20; ++f) {
        session->Step();
        shake = std::max(shake, std::fabs(lift.localPosition.x));
        flashed = flashed || (Shows(target, "Deny") && Shows(target, "DenyCross"));
    }
    EXPECT_TRUE(flashed) << "the red flash with its cross";
    EXPECT_GT(shake, 0.03f) << "the selected block shakes its head";

    session->RunSeconds(1.0);
    EXPECT_FALSE(Shows(target, "Deny"));
    EXPECT_FALSE(Shows(target, "DenyCross"));
    EXPECT_EQ(Part(target, "DenyCross").localScale, Vec3::One());
    EXPECT_EQ(Part(target, "DenyCross").localPosition, Vec3{});
    EXPECT_EQ(cell(0)->spriteRenderder->color, tint);
    EXPECT_EQ(target.localScale, Vec3::One());
    EXPECT_EQ(lift.localPosition.x, 0.0f);
    EXPECT_EQ(board().fromGrid, cell(12)) << "the selection stays";
    ExpectLifted(blockAt(12));
    EXPECT_EQ(values(), before);
}

TEST_F(Visuals, MergeParticlesAreDrawnOverTheBodiesAndUnderTheNumber) {
    // Three 3s lie in a row, and the fourth is sent to cell 3 beside them, so the merge happens
    // around the block that arrives there.
    Place({{0, 3}, {1, 3}, {2, 3}, {39, 3}});
    session->Tap(39);
    session->Tap(3);
    ASSERT_TRUE(session->Settle());
    Block* core = blockAt(3);
    ASSERT_NE(core, nullptr);
    EXPECT_GE(core->effect->EmittedTotal(), 40);
    // Equal draw orders go in creation order: the particles must come first.
    int effectAt = -1, numberAt = -1, k = 0;
    session->scene().ForEachObject([&](GameObject& o) {
        if (&o == &core->effect->gameObject()) effectAt = k;
        if (&o == &core->srNumber->gameObject()) numberAt = k;
        ++k;
    });
    EXPECT_LT(effectAt, numberAt);
    // Each change of layer has to carry the effect along with the number. If they stopped sharing
    // layer and order, creation order would no longer decide which is on top.
    for (auto layer : {&Block::RenderLayerUp, &Block::RenderFlyLayerUp, &Block::RenderLayerDown}) {
        (core->*layer)();
        EXPECT_EQ(core->effect->sorting.layer, core->srNumber->sorting.layer);
        EXPECT_EQ(core->effect->sorting.order, core->srNumber->sorting.order);
        EXPECT_GT(core->effect->sorting.order, core->sprite->sorting.order);
    }
}

// The block a merge raises pops: it swells clearly, glows and settles back to
// exactly its resting look within 0.4 s; its new number shows all along,
// drawn over every part of the glow.
TEST_F(Visuals, ARisenBlockPopsAndSettlesWithItsNewNumberShown) {
    Place({{0, 3}, {1, 3}, {2, 3}, {39, 3}});
    restingHalfWidth = blockAt(39)->sprite->Extents().x;
    session->Tap(39);
    session->Tap(3);
    for (int f = 0; f < 120 && !(blockAt(3) != nullptr && blockAt(3)->blockValue == 5); ++f)
        session->Step();
    Block* core = blockAt(3);
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->blockValue, 5);
    GameObject& o = core->gameObject();
    // Where each part is drawn: its sorting order, then its place in creation order.
    std::map<const GameObject*, int> made;
    int k = 0;
    session->scene().ForEachObject([&](GameObject& g) { made[&g] = k++; });
    auto under = [&](const SpriteRenderer* part, const SpriteRenderer* over) {
        if (part->sorting.layer != over->sorting.layer)
            return part->sorting.layer < over->sorting.layer;
        if (part->sorting.order != over->sorting.order)
            return part->sorting.order < over->sorting.order;
        return made[&part->gameObject()] < made[&over->gameObject()];
    };
    float largest = 1.0f, glow = 0.0f;
    int frames = 0;
    for (; frames < 60; ++frames) {
        session->Step();
        const float scale = Part(o, "Lift").localScale.x;
        if (frames > 2 && scale == 1.0f) break;
        largest = std::max(largest, scale);
        EXPECT_TRUE(core->srNumber->enabled);
        EXPECT_EQ(core->srNumber->sprite, core->numSprites[5]);
        EXPECT_EQ(core->srNumber->color.a, 1.0f);
        for (const char* name : {"Halo", "Rim", "PopRing", "Body"}) {
            auto* sr = Part(o, name).GetComponent<SpriteRenderer>();
            if (sr->enabled) {
                EXPECT_TRUE(under(sr, core->srNumber)) << name << " over the number";
            }
        }
        if (Shows(Part(o, "Lift"), "Halo"))
            glow = std::max(glow, Part(o, "Halo").GetComponent<SpriteRenderer>()->color.a);
    }
    EXPECT_GE(largest, 1.18f) << "the pop reads at a glance";
    EXPECT_LE(largest, 1.3f) << "and stays within its cell's room";
    EXPECT_GE(glow, 0.6f) << "with a glow";
    EXPECT_LE(frames, 24) << "a short pop";
    session->RunSeconds(0.1);
    ExpectAtRest(core);
    EXPECT_FALSE(Shows(o, "PopRing"));
}

// Each merge shows what it scored as one text at its core, over the upper
// half of the cell, clear of the new number, in every mode; the next merge
// of a chain at the same core shows a text of its own; a removed block shows
// its points at its own cell.
TEST_F(Visuals, EachMergeShowsItsPointsAsOneTextAtItsCore) {
    for (GameMode mode : {GameMode::Default, GameMode::OnlyColor}) {
        SCOPED_TRACE(static_cast<int>(mode));
        StartEmpty(5, 8);
        session->SetMode(static_cast<int>(mode));
        // Three 1s, then three 3s, meet the 1 arriving on cell 17 (see the
        // chain of Merge.AChainAtTheCorePlaysTheComboClips).
        Place({{12, 1}, {7, 1}, {2, 1}, {11, 3}, {6, 3}, {1, 3}, {39, 1}});
        DmgTxt* texts = board().ScoreAddSpawner;
        ASSERT_NE(texts, nullptr);
        session->Tap(39);
        session->Tap(17);
        const Vec3 core = cell(17)->Position();
        // The text as the layout measures it, and the number's digits as drawn
        // (about three quarters of its picture's height, swelling with its pop).
        auto clearOfTheNumber = [&](const TextRenderer& t) {
            const Block* b = blockAt(17);
            if (b == nullptr || !b->srNumber->enabled) return;
            const GameObject& n = b->srNumber->gameObject();
            const float digitsTop = n.Position().y + 0.75f * b->srNumber->Extents().y;
            const float bottom =
                t.gameObject().Position().y - 0.4f * t.height * t.gameObject().LossyScale().y;
            EXPECT_GT(bottom, digitsTop) << t.text << " over the number";
        };
        for (int f = 0; f < 180 && texts->Spawned() < 6; ++f) {
            session->Step();
            for (const TextRenderer* t : texts->Showing()) clearOfTheNumber(*t);
        }
        ASSERT_EQ(texts->Spawned(), 6);
        const bool bonus = mode != GameMode::Default;
        const auto shown = texts->Showing();
        ASSERT_EQ(shown.size(), 2u) << "one text a merge";
        EXPECT_EQ(shown[0]->text, bonus ? "+45" : "+30");
        EXPECT_EQ(shown[1]->text, bonus ? "+180" : "+120");
        for (const TextRenderer* t : shown) EXPECT_NEAR(t->gameObject().Position().x, core.x, 1e-4);
        ASSERT_TRUE(session->Settle());
        session->RunSeconds(1.0);
        EXPECT_TRUE(texts->Showing().empty());
        board().DelBlock(cell(17));
        ASSERT_EQ(texts->Showing().size(), 1u);
        EXPECT_EQ(texts->Showing()[0]->text, bonus ? "+60" : "+40");
        EXPECT_NEAR(texts->Showing()[0]->gameObject().Position().x, core.x, 1e-4);
    }
}

// Relative luminance contrast of two colours (1 to 21).
double Contrast(Color a, Color b) {
    auto lum = [](Color c) {
        auto lin = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(Visuals, ColoursOnlyCellsStandOutAgainstEverySky) {
    session->SetMode(static_cast<int>(GameMode::OnlyColor));
    const SpriteRenderer* sr = cell(5)->spriteRenderder;
    ASSERT_TRUE(sr->sprite);
    // The cell as drawn: its tint times the mean shade of its picture.
    double shade = 0.0, cover = 0.0;
    const auto& px = sr->sprite->Pixels();
    for (std::size_t p = 0; p + 3 < px.size(); p += 4) {
        // Four bytes make a pixel. The first is taken as its shade and the fourth, the alpha, as
        // its weight, so clear pixels around the cell do not darken the mean.
        shade += px[p] / 255.0 * (px[p + 3] / 255.0);
        cover += px[p + 3] / 255.0;
    }
    // Guards the division below against a picture that is transparent throughout.
    ASSERT_GT(cover, 0.0);
    const float k = static_cast<float>(shade / cover);
    const Color drawn{sr->color.r * k, sr->color.g * k, sr->color.b * k, 1.0f};
    // With no sky colours the loop would check nothing and the test would pass.
    ASSERT_FALSE(board().skyColors.empty());
    for (Color32 sky : board().skyColors) {
        EXPECT_GE(Contrast(drawn, Color::From(sky)), 2.0)
            << "sky " << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
    }
}

TEST_F(Visuals, TheRefusalBurstIsRedAndTheGoAheadDoesNothing) {
    ParticleSystem* fx = cell(7)->effect;
    cell(7)->GridClickEffect(true);
    EXPECT_EQ(fx->EmittedTotal(), 0);
    cell(7)->GridClickEffect(false);
    EXPECT_EQ(fx->EmittedTotal(), 2);
    EXPECT_EQ(fx->startColor.To32(), (Color32{208, 16, 76, 255}));
}

// The burst of a removed block from the highest cell of the top row: the
// pieces fly apart, none rising over the board's top edge (above it come the
// preview row and the header), their streaks narrow and fade to nothing, and
// within 0.6 s nothing of it is left.
TEST_F(Visuals, ARemovedBlockBurstsIntoPiecesGoneWithinAFractionOfASecond) {
    Place({{36, 4}});
    const Color32 colour = blockAt(36)->blockColor;
    const float top = board().TopEdge();
    EXPECT_NEAR(top, cell(36)->Position().y + cell(36)->spriteRenderder->Extents().y, 1e-4);
    board().DelBlock(cell(36));
    EXPECT_EQ(cell(36)->block, nullptr);
    EXPECT_EQ(board().score, 40);
    BlockGo* go = cell(36)->gameObject().GetComponentInChildren<BlockGo>();
    ASSERT_NE(go, nullptr);
    ASSERT_EQ(go->singleParts.size(), 6u);
    std::vector<Vec3> start;
    for (std::size_t k = 0; k < 6; ++k) {
        auto* sr = go->singleParts[k]->GetComponent<SpriteRenderer>();
        EXPECT_EQ(sr->color.To32() == colour, k % 2 == 0) << "piece " << k;
        const TrailRenderer* tr = go->singlePartsRender[k];
        EXPECT_EQ(tr->endWidth, 0.0f) << "the streak tapers to a point";
        EXPECT_EQ(tr->endColor.a, 0.0f) << "and fades out";
        EXPECT_LT(tr->width, 0.6f * 2.0f * sr->Extents().x) << "narrower than its piece";
        start.push_back(go->singleParts[k]->Position());
    }
    const ObjectId goId = go->gameObject().Id();
    std::vector<ObjectId> pieces;
    for (GameObject* p : go->singleParts) pieces.push_back(p->Id());
    float highest = -1e9f;
    std::vector<float> travelled(6, 0.0f);
    const double t0 = session->scene().Time();
    while (session->scene().Alive(goId) && session->scene().Time() - t0 < 2.0) {
        session->Step();
        if (!session->scene().Alive(goId)) break;
        for (std::size_t k = 0; k < 6; ++k) {
            const GameObject* piece = session->scene().Get(pieces[k]);
            if (piece == nullptr) continue;
            const auto* sr = piece->GetComponent<SpriteRenderer>();
            const Vec3 p = piece->Position();
            // Turned any way, the picture reaches its half diagonal from its middle.
            const Vec2 e = sr->Extents();
            highest = std::max(highest, p.y + std::hypot(e.x, e.y));
            for (const auto& pt : piece->GetComponent<TrailRenderer>()->Points())
                highest = std::max(highest, pt.pos.y);
            if (session->scene().Time() - t0 < 0.25)
                travelled[k] = std::max(travelled[k], Vec3::Distance(p, start[k]));
        }
    }
    EXPECT_LE(session->scene().Time() - t0, 0.6 + 1e-6) << "the burst is short";
    EXPECT_FALSE(session->scene().Alive(goId));
    EXPECT_LE(highest, top + 1e-4f) << "a piece rose over the board's top edge";
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_GT(travelled[k], 0.4f) << "piece " << k << " flies off at once";
}

// A burst belongs to the view it was made in: once the camera leaves it for
// another screen, nothing of the burst is drawn over what comes next.
TEST_F(Visuals, ABurstEndsWhenTheCameraLeavesItsView) {
    Place({{17, 3}, {22, 2}});
    board().DelBlock(cell(17));
    session->Step();
    board().DelBlock(cell(22));
    std::vector<ObjectId> bursts;
    session->scene().ForEachObject([&](GameObject& o) {
        if (o.GetComponent<BlockGo>() != nullptr) bursts.push_back(o.Id());
    });
    ASSERT_EQ(bursts.size(), 2u);
    board().OnGamePauseFromHelp();  // the slide down to the guided game
    session->Step();
    for (ObjectId id : bursts) EXPECT_FALSE(session->scene().Alive(id));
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
    // The callback gets the core and the cell the block came from, and the time at which it runs
    // is taken as the arrival.
    b->DoDel(cell(10), cell(0), [&](BlockGrid* core, BlockGrid* from) {
        EXPECT_EQ(core, cell(10));
        EXPECT_EQ(from, cell(0));
        arrived = session->scene().Time() - start;
    });
    // The collider is on during the flight and off again after arrival, as the check below shows.
    EXPECT_TRUE(b->blockCollider->enabled);
    session->RunSeconds(1.0);
    // Arrival can be noticed on a frame and not between two, hence a tolerance of one and a half
    // frames.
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
            auto* ripple =
                cell(k)->gameObject().FindChild("Ripple")->GetComponent<SpriteRenderer>();
            if (ripple->enabled) rippled.insert(k);
        }
    }
    EXPECT_EQ(rippled, (std::set<int>{5, 10, 15, 20}));
}

TEST_F(Visuals, SoundsAreShortLivedCopiesAndNoneExistWhileSoundIsOff) {
    // Several in one frame make independent copies, each gone after its lifetime.
    board().PlaySnd(board().blockClick, {}, 0.0f, 1.0f);
    board().PlaySnd(board().blockClick, {}, 0.0f, 1.0f);
    // The last argument is the lifetime. This copy lives 4 seconds and the two before it 2, so one
    // is left at 2.05 seconds and none at 4.05.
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
    // The log is checked too, since a sound could have been played and removed again before the
    // objects were counted.
    EXPECT_TRUE(session->scene().PlayLog().empty());
}

TEST_F(Visuals, ADelayedSoundIsCutAtItsLifetimeNotAfterIt) {
    // A clip that ends by itself before the lifetime would hide whether the cut happened.
    ClipRef longClip = board().backgroundMusic->clip;  // the music loop: longer than any lifetime
    const double t0 = session->scene().Time();
    // The lifetime of 2 seconds counts from the call and includes the delay, so this sound is
    // heard for half a second, from 1.5 to 2.0.
    board().PlaySnd(longClip, {}, 1.5f, 1.0f);
    board().PlaySnd(longClip, {}, 0.0f, 0.7f);
    board().PlaySnd(longClip, {}, 2.5f, 1.0f);  // a delay past the lifetime is never heard
    session->RunSeconds(3.0);
    const auto& log = session->scene().PlayLog();
    // The log follows the time of playing, not of the calls: the undelayed sound comes first, the
    // delayed one second, and the third has no entry.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[0].time - t0, 0.0, 1e-6);
    EXPECT_NEAR(log[0].stoppedAt - t0, 2.0, 0.02);
    EXPECT_FLOAT_EQ(log[0].volume, 0.7f);
    EXPECT_NEAR(log[1].time - t0, 1.5, 0.02);
    EXPECT_NEAR(log[1].stoppedAt - t0, 2.0, 0.02);
}

// The flip, which no rule starts: turned over at once, then back over half a
// second at an even pace, then the callback with the block's object.
TEST_F(Visuals, AFlipTurnsTheBlockBackOverHalfASecondThenCallsBack) {
    Place({{12, 3}, {13, 4}});
    Block* b = blockAt(12);
    std::vector<GameObject*> calls;
    b->RotateBlock([&calls](GameObject& o) { calls.push_back(&o); });
    EXPECT_EQ(b->gameObject().localEuler, (Vec3{0.0f, -180.0f, 0.0f}));
    session->RunSeconds(0.25);
    EXPECT_NEAR(b->gameObject().localEuler.y, -90.0f, 6.5f) << "halfway, within a frame";
    EXPECT_EQ(b->gameObject().localEuler.x, 0.0f);
    EXPECT_EQ(b->gameObject().localEuler.z, 0.0f);
    EXPECT_TRUE(calls.empty());
    session->RunSeconds(0.3);
    EXPECT_EQ(b->gameObject().localEuler, Vec3{});
    EXPECT_EQ(calls, std::vector<GameObject*>{&b->gameObject()});
    session->RunSeconds(1.0);
    EXPECT_EQ(calls.size(), 1u);

    Block* other = blockAt(13);  // without a callback
    other->RotateBlock();
    session->RunSeconds(0.6);
    EXPECT_EQ(other->gameObject().localEuler, Vec3{});
    EXPECT_EQ(value(13), 4);
}

TEST(BlockColours, AHexNumberIsRedGreenBlueAndAlphaFromTheTopByte) {
    struct Case {
        std::uint32_t hex;
        Color32 colour;
    };
    for (Case c : {Case{0x11223344u, {0x11, 0x22, 0x33, 0x44}},
                   Case{0xD0104CFFu, {208, 16, 76, 255}}, Case{0xFF000000u, {255, 0, 0, 0}},
                   Case{0x000000FFu, {0, 0, 0, 255}}, Case{0u, {0, 0, 0, 0}}}) {
        EXPECT_EQ(Block::ColorHex2Color32(c.hex), c.colour) << std::hex << c.hex;
    }
}

TEST_F(Visuals, AHitOnACellHandsThatCellToTheCallbackAtOnce) {
    std::vector<BlockGrid*> hit;
    for (int k : {7, 0, 7}) cell(k)->OnHit([&hit](BlockGrid* g) { hit.push_back(g); });
    EXPECT_EQ(hit, (std::vector<BlockGrid*>{cell(7), cell(0), cell(7)}));
}

}  // namespace
}  // namespace hx::test
