// Every text of the game's dialogs reads on what is drawn behind it: a
// contrast of at least 4.5:1 (as the web's accessibility guidelines count
// it) against the dialog's opaque face, wherever the text lies on it.
#include "persist/StatsFile.h"
#include "runtime/Render.h"
#include "scene/ScreenLayout.h"
#include "scene/ScreenRects.h"
#include "skills/GameController.h"
#include "tests/board/GameFixture.h"
#include "tests/support/StatsFigures.h"

#include <cmath>
#include <functional>

namespace hx::test {
namespace {

// Undoes the sRGB curve for one channel from 0 to 1: a straight line near black, a power curve
// above it. For example 0.5 becomes about 0.214.
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part here; ExpectReadable
// checks it separately.
float Luminance(const Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
// The order of the arguments does not matter. Equal colours give 1, white on black gives 1.05 /
// 0.05 = 21.
float Contrast(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A strict order: layer first, then order within the layer. Two equal sortings are not below each
// other, so a picture sorted level with a text does not count as behind it.
bool Below(const Sorting& a, const Sorting& b) {
    return a.layer < b.layer || (a.layer == b.layer && a.order < b.order);
}

// A picture of a dialog: where it lies in the world and how it is tinted.
struct Backdrop {
    const GameObject* o;
    SpriteRef sprite;
    Color tint;
    Sorting sorting;
    Vec2 centre, half;  // world units
};

// An inactive object ends the walk for its whole subtree. Parents are added before their children,
// which decides ties in ColourAt.
void CollectBackdrops(const GameObject& o, std::vector<Backdrop>& out) {
    if (!o.ActiveInHierarchy()) return;
    const Vec3 p = o.Position(), k = o.LossyScale();
    if (const auto* im = o.GetComponent<Image>(); im != nullptr && im->enabled && im->sprite) {
        // An Image's size is in local units, so it is scaled here; fabs keeps the half size
        // positive for a mirrored object.
        out.push_back({&o,
                       im->sprite,
                       im->color,
                       im->sorting,
                       {p.x, p.y},
                       {im->size.x * std::fabs(k.x) * 0.5f, im->size.y * std::fabs(k.y) * 0.5f}});
    }
    if (const auto* sr = o.GetComponent<SpriteRenderer>();
        sr != nullptr && sr->enabled && sr->sprite) {
        out.push_back({&o, sr->sprite, sr->color, sr->sorting, {p.x, p.y}, sr->Extents()});
    }
    for (const GameObject* c : o.Children()) CollectBackdrops(*c, out);
}

// Walks the tree as CollectBackdrops does, leaving out disabled and empty texts, which draw
// nothing to read.
void CollectTexts(const GameObject& o, std::vector<const TextRenderer*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (const auto* t = o.GetComponent<TextRenderer>();
        t != nullptr && t->enabled && !t->text.empty()) {
        out.push_back(t);
    }
    for (const GameObject* c : o.Children()) CollectTexts(*c, out);
}

// The colour drawn at `w` by the topmost picture of `pictures` under `sort`,
// as painted (its own pixel times its tint); none when nothing is there.
std::optional<Color> ColourAt(const std::vector<Backdrop>& pictures, Vec2 w, Sorting sort) {
    const Backdrop* top = nullptr;
    Color got;
    for (const Backdrop& b : pictures) {
        if (!Below(b.sorting, sort)) continue;
        // Maps the world point to 0..1 across the picture. v is flipped because world y grows
        // upwards while pixel rows run down. With the centre at 0 and a half width of 2, x = 1
        // gives u = 0.75, which is column 132 of a picture 176 wide.
        const float u = (w.x - b.centre.x) / (2.0f * b.half.x) + 0.5f;
        const float v = 0.5f - (w.y - b.centre.y) / (2.0f * b.half.y);
        if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
        const int x = std::min(b.sprite->width - 1, static_cast<int>(u * b.sprite->width));
        const int y = std::min(b.sprite->height - 1, static_cast<int>(v * b.sprite->height));
        const std::uint8_t* px =
            &b.sprite->Pixels()[static_cast<std::size_t>((y * b.sprite->width + x) * 4)];
        const float a = px[3] / 255.0f * b.tint.a;
        if (a < 0.5f) continue;  // a rim's edge, a shadow: not the face the text is on
        // Only a picture strictly above the present one replaces it, so of two with equal sorting
        // the one collected first stays.
        if (top != nullptr && !Below(top->sorting, b.sorting)) continue;
        top = &b;
        // The colour is not blended with anything below it. Its alpha is handed back too, so that
        // the caller can reject a face that is not opaque.
        got = {px[0] / 255.0f * b.tint.r, px[1] / 255.0f * b.tint.g, px[2] / 255.0f * b.tint.b, a};
    }
    if (top == nullptr) return std::nullopt;
    return got;
}

class DialogContrast : public GameTest {
  protected:
    // Each test starts from an empty 5x8 board; tests that need another state start the session
    // again themselves.
    void SetUp() override { StartEmpty(5, 8); }
    const ScreenParts& parts() { return session->refs().layout->parts; }

    // Checks every text shown under `root` against the face behind it, at
    // its middle and towards its ends.
    void ExpectReadable(const GameObject& root, const std::string& dialog) {
        // Only pictures under `root` count as a face, so a text that merely happens to lie over
        // the board behind the dialog fails.
        std::vector<Backdrop> pictures;
        CollectBackdrops(root, pictures);
        std::vector<const TextRenderer*> texts;
        CollectTexts(root, texts);
        // Without this a hidden dialog would pass, since the loop below would have nothing to
        // check.
        ASSERT_FALSE(texts.empty()) << dialog;
        for (const TextRenderer* t : texts) {
            const GameObject& o = t->gameObject();
            const Vec3 p = o.Position(), k = o.LossyScale();
            // A text wider than its maxWidth is taken as shrunk to fit, in height as well as
            // width: a natural width of 4 with a limit of 3 gives a factor of 0.75. A maxWidth of
            // 0 means no limit.
            const float natural = TextWidthPerEm(t->text) * t->height;
            const float fit =
                t->maxWidth > 0.0f && natural > t->maxWidth ? t->maxWidth / natural : 1.0f;
            const float w = natural * fit * std::fabs(k.x);
            const float h = 0.7f * t->height * fit * std::fabs(k.y);
            // The distance from the object's position to the text's left edge. It makes cx the
            // true middle: half a width right of the position for left-aligned text, half a width
            // left of it for right-aligned, and the position itself when centred.
            const float left =
                t->align == TextAlign::Left ? 0.0f : (t->align == TextAlign::Right ? w : w * 0.5f);
            const float cx = p.x - left + w * 0.5f;
            // Five points: the middle, 0.42 of the width to either side, and 0.4 of the height up
            // and down. They stay just inside the text's box, so a face that ends right at the
            // text's edge still counts.
            for (Vec2 at : {Vec2{cx, p.y}, Vec2{cx - 0.42f * w, p.y}, Vec2{cx + 0.42f * w, p.y},
                            Vec2{cx, p.y + 0.4f * h}, Vec2{cx, p.y - 0.4f * h}}) {
                const auto behind = ColourAt(pictures, at, t->sorting);
                ASSERT_TRUE(behind.has_value())
                    << dialog << ": \"" << t->text << "\" has no face behind it";
                // If the face were see-through, the contrast on screen would depend on whatever is
                // behind the dialog, and the ratio below would mean little.
                EXPECT_GE(behind->a, 0.99f) << dialog << ": the face under \"" << t->text
                                            << "\" lets what is behind it show";
                EXPECT_GE(Contrast(t->color, *behind), 4.5f)
                    << dialog << ": \"" << t->text << "\" at " << Contrast(t->color, *behind)
                    << ":1";
            }
        }
    }
};

TEST_F(DialogContrast, ThePausePanelAndItsQuestionRead) {
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(0.5);
    ExpectReadable(*parts().panel, "the pause panel");
    ASSERT_TRUE(session->Press("sound"));  // the other face of the switch
    ASSERT_TRUE(session->Press("music"));
    ExpectReadable(*parts().panel, "the pause panel with its switches off");
    ASSERT_TRUE(session->Press("newgame"));
    session->Step();
    ASSERT_TRUE(parts().confirm->ActiveInHierarchy());
    ExpectReadable(*parts().confirm, "the new-game question");
}

TEST_F(DialogContrast, TheGameOverCardReadsWithAndWithoutANewBest) {
    for (bool record : {false, true}) {
        SCOPED_TRACE(record ? "a new best" : "no new best");
        StartEmpty(5, 8);
        // The stored best agrees with the flag set below: 4200 beats 0 but not 999999.
        board().bestScore = record ? 0 : 999999;
        session->SetScore(4200);
        board().isNewBestScore = record;
        board().DoGameOverEnd();
        // Leaves time for the end of the game to play out before the card is looked at.
        session->RunSeconds(4.0);
        ASSERT_TRUE(parts().overBody->ActiveInHierarchy());
        EXPECT_EQ(parts().overBanner->ActiveInHierarchy(), record);
        ExpectReadable(*parts().overBody, "the game-over card");
    }
}

TEST_F(DialogContrast, TheGemDialogReads) {
    ASSERT_TRUE(session->Press("gems"));
    session->RunSeconds(0.5);
    GameObject* dlg = skills().gameController->dlgIAP;
    ASSERT_TRUE(dlg->ActiveInHierarchy());
    // Measures from the card down, so a picture elsewhere in the dialog cannot stand in for the
    // card's face.
    ExpectReadable(*dlg->FindChild("Card"), "the gem dialog");
}

TEST_F(DialogContrast, TheStatisticsScreenReadsWithItsFiguresAndItsNote) {
    // The running session is ended before its saves are removed and the damaged file is written,
    // so that the next StartGame is the one to read it.
    session.reset();
    RemoveSaves();
    // A file with a figure out of range: the note of a damaged file shows too.
    const std::string path = dir.File(StatsFile::kFileName);
    SaveData damaged = StatsFile::ToStore(WideFigures());
    // Only this figure is spoiled; the rest stay as wide as WideFigures makes them, so long
    // numbers are measured along with the note.
    damaged.Set("bestBlock", 99);
    damaged.Save(path);
    StartGame();
    ASSERT_TRUE(session->Settle());
    // Makes sure the damage was noticed; otherwise the screen could pass without its note.
    ASSERT_TRUE(board().stats.FoundDamaged());
    ASSERT_TRUE(session->Press("pause"));
    session->RunSeconds(0.5);
    ASSERT_TRUE(session->Press("stats"));
    session->Step();
    ASSERT_TRUE(parts().stats->ActiveInHierarchy());
    ExpectReadable(*parts().stats, "the statistics screen");
    // The pause panel is still active under the statistics screen, so it can be checked without
    // going back.
    ExpectReadable(*parts().panel, "the pause panel with its statistics button");
}

}  // namespace
}  // namespace hx::test
