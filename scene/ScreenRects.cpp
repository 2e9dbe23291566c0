/*
 * Measures where objects are drawn and reports it as pixel rectangles and as one line of JSON.
 * Collect walks an object and its children and grows a WorldBox in world units; ToScreen then
 * turns that box into a ScreenRect through the main camera, flipping y so that it counts from the
 * top. A box that nothing was added to gives no rectangle, and the callers rely on that to leave
 * hidden things out. LayoutJson builds on these steps and on Pressable, reading the scene as it
 * stands at the call.
 */
#include "scene/ScreenRects.h"

#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/TextOut.h"
#include "scene/MainScene.h"
#include "scene/ScreenLayout.h"
#include "tutorial/HelpBoard.h"
#include "view/DmgTxt.h"

#include <algorithm>
#include <cmath>

namespace hx {
namespace {

// A box that grows with what is added. `any` tells an empty box from one at the origin, so the
// zeros it starts with are not taken for a drawn point.
struct WorldBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void Add(float cx, float cy, float left, float right, float below, float above) {
        const float a = cx - left, b = cx + right, c = cy - below, d = cy + above;
        if (!any) {
            x0 = a, x1 = b, y0 = c, y1 = d;
            any = true;
            return;
        }
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, c), y1 = std::max(y1, d);
    }
};

// Positions and scales are read in world terms, so nothing is handed down the recursion. An
// inactive object ends the walk for its whole subtree.
void Collect(const GameObject& o, WorldBox& box) {
    if (!o.ActiveInHierarchy()) return;
    const Vec3 p = o.Position();
    const Vec3 sc = o.LossyScale();
    // A mirrored object has a negative scale; without the absolute value its edges would change
    // places.
    const float kx = std::fabs(sc.x), ky = std::fabs(sc.y);
    if (const auto* sr = o.GetComponent<SpriteRenderer>();
        sr != nullptr && sr->enabled && sr->sprite) {
        const Vec2 e = sr->Extents();
        box.Add(p.x, p.y, e.x, e.x, e.y, e.y);
    }
    if (const auto* t = o.GetComponent<TextRenderer>();
        t != nullptr && t->enabled && !t->text.empty()) {
        // A text longer than its room is drawn smaller, height and all.
        const float natural = TextWidthPerEm(t->text) * t->height;
        // For example "100" at height 0.5 is 2.1 * 0.5 = 1.05 wide; with a maxWidth of 0.84 k is
        // 0.8, and at scale 1 the box is 0.84 wide and 0.8 * 0.5 * 0.8 = 0.32 high. A maxWidth of
        // zero or less sets no limit.
        const float k = t->maxWidth > 0.0f && natural > t->maxWidth ? t->maxWidth / natural : 1.0f;
        const float w = natural * k * kx;
        const float h = 0.8f * t->height * k * ky;  // a capital's height about the middle line
        const float left =
            t->align == TextAlign::Left ? 0.0f : (t->align == TextAlign::Right ? w : w * 0.5f);
        box.Add(p.x, p.y, left, w - left, h * 0.5f, h * 0.5f);
    }
    if (const auto* im = o.GetComponent<Image>(); im != nullptr && im->enabled && im->sprite) {
        box.Add(p.x, p.y, im->size.x * kx * 0.5f, im->size.x * kx * 0.5f, im->size.y * ky * 0.5f,
                im->size.y * ky * 0.5f);
    }
    // A button counts with its press area even where it draws nothing, and also while it is not
    // interactable.
    if (const auto* b = o.GetComponent<Button>(); b != nullptr && b->enabled) {
        box.Add(p.x, p.y, b->size.x * kx * 0.5f, b->size.x * kx * 0.5f, b->size.y * ky * 0.5f,
                b->size.y * ky * 0.5f);
    }
    for (const GameObject* c : o.Children()) Collect(*c, box);
}

// The camera's pixels count y from the bottom, so the world box's top left corner (x0, y1) becomes
// the rectangle's origin. On a screen 1000 high, a top at 900 and a bottom at 800 give y = 100 and
// h = 100. The result is not cut to the view and may lie partly or wholly outside it.
std::optional<ScreenRect> ToScreen(const Scene& s, const WorldBox& box) {
    const Camera* cam = s.MainCamera();
    if (!box.any || cam == nullptr) return std::nullopt;
    const Vec2 a = cam->WorldToScreen({box.x0, box.y1, 0.0f});
    const Vec2 b = cam->WorldToScreen({box.x1, box.y0, 0.0f});
    const float h = s.ScreenSize().y;
    return ScreenRect{a.x, h - a.y, b.x - a.x, a.y - b.y};
}

// Null objects are skipped, so the caller can pass a part that was not built.
std::optional<ScreenRect> Union(const Scene& s, std::initializer_list<const GameObject*> objects) {
    WorldBox box;
    for (const GameObject* o : objects) {
        if (o != nullptr) Collect(*o, box);
    }
    return ToScreen(s, box);
}

// Each number is rounded by itself, so x + w can miss the rounded right edge by a pixel: 10.4 and
// 5.4 are written as 10 and 5, though the edge at 15.8 rounds to 16.
void Write(TextOut& out, const ScreenRect& r) {
    out << '[' << std::lround(r.x) << ',' << std::lround(r.y) << ',' << std::lround(r.w) << ','
        << std::lround(r.h) << ']';
}

}  // namespace

float TextWidthPerEm(const std::string& text) {
    // Advances of the bold face, by kind of character.
    float w = 0.0f;
    // The bytes are read as unsigned; as negative chars, those of a UTF-8 character would miss the
    // 0x80 branch. A two-byte character thus adds 0.70 in all, a three-byte one 1.05.
    for (unsigned char c : text) {
        if (c >= '0' && c <= '9') {
            w += 0.70f;
        } else if (c == ' ') {
            w += 0.35f;
        } else if (c >= 'A' && c <= 'Z') {
            w += 0.78f;
        } else if (c >= 'a' && c <= 'z') {
            w += c == 'i' || c == 'l' || c == 'j' || c == 't' || c == 'f' || c == 'r' ? 0.42f
                                                                                      : 0.68f;
        } else if (c >= 0x80) {
            w += 0.35f;  // a part of a character beyond ASCII
        } else {
            w += 0.45f;
        }
    }
    return w;
}

std::optional<ScreenRect> RectOnScreen(const Scene& s, const GameObject& o) {
    return Union(s, {&o});
}

std::optional<WorldRect> RectInWorld(const GameObject& o) {
    WorldBox box;
    Collect(o, box);
    if (!box.any) return std::nullopt;
    return WorldRect{box.x0, box.y0, box.x1, box.y1};
}

// Only the object's own position is tested, not its whole area: a button with its centre covered
// does not count as pressable even if an edge is free.
bool Pressable(const Scene& s, const GameObject& o) {
    const auto* b = o.GetComponent<Button>();
    if (!s.ButtonsActive() || b == nullptr || !b->enabled || !b->interactable ||
        !o.ActiveInHierarchy()) {
        return false;
    }
    const Camera* cam = s.MainCamera();
    if (cam == nullptr) return false;
    // On screen, and not under another control (a dialog, the pause dim).
    return s.ButtonAt(cam->WorldToScreen(o.Position())) == b;
}

namespace {

// Where each of `grids` is drawn; `all` (when given) takes in every one.
std::vector<ScreenRect> CellRects(const Scene& s, const std::vector<BlockGrid*>& grids,
                                  WorldBox* all) {
    std::vector<ScreenRect> cells;
    for (const BlockGrid* g : grids) {
        WorldBox one;
        const GameObject& o = g->gameObject();
        // Only the cell's own sprite is measured, without its children and whether or not the cell
        // is active.
        if (const auto* sr = o.GetComponent<SpriteRenderer>(); sr != nullptr && sr->sprite) {
            const Vec3 p = o.Position();
            const Vec2 e = sr->Extents();
            one.Add(p.x, p.y, e.x, e.x, e.y, e.y);
            if (all != nullptr) all->Add(p.x, p.y, e.x, e.x, e.y, e.y);
        }
        // A cell without a sprite leaves the box empty and is dropped, so an index in the result
        // need not be the index in `grids`.
        if (auto r = ToScreen(s, one)) cells.push_back(*r);
    }
    return cells;
}

}  // namespace

// What cannot be measured is written in three ways: the board and the preview become null, the
// lists stay empty, and a control or "safe" is left out altogether. A reader must allow for each.
std::string LayoutJson(const Scene& s, const MainSceneRefs& refs) {
    TextOut out;
    const Vec2 view = s.ScreenSize();
    out << "{\"view\":[" << std::lround(view.x) << ',' << std::lround(view.y) << ']';
    if (refs.layout != nullptr) {
        const ScreenLayout::Rect safe = refs.layout->SafeArea();
        out << ",\"safe\":";
        Write(out, {safe.x, safe.y, safe.w, safe.h});
    }
    WorldBox all;
    const std::vector<ScreenRect> cells = refs.board != nullptr
                                              ? CellRects(s, refs.board->blockGrids, &all)
                                              : std::vector<ScreenRect>{};
    out << ",\"board\":";
    if (auto r = ToScreen(s, all)) {
        Write(out, *r);
    } else {
        out << "null";
    }
    const ScreenParts* parts = refs.layout != nullptr ? &refs.layout->parts : nullptr;
    out << ",\"preview\":";
    if (auto r = parts != nullptr ? Union(s, {parts->tray}) : std::nullopt) {
        Write(out, *r);
    } else {
        out << "null";
    }
    out << ",\"cells\":[";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k) out << ',';
        Write(out, cells[k]);
    }
    out << "],\"helpCells\":[";
    // The guided game's cells, while it shows.
    if (refs.help != nullptr && refs.board != nullptr && refs.board->gameHelpBoard != nullptr &&
        refs.board->gameHelpBoard->ActiveInHierarchy()) {
        const std::vector<ScreenRect> help = CellRects(s, refs.help->blockGrids, nullptr);
        for (std::size_t k = 0; k < help.size(); ++k) {
            if (k) out << ',';
            Write(out, help[k]);
        }
    }
    out << "],\"controls\":{";
    bool first = true;
    // `first` changes only when an entry is really written, so a skipped one leaves no stray
    // comma. Names go out unescaped and must hold no quotes or backslashes.
    auto item = [&](const std::string& name, std::optional<ScreenRect> r) {
        if (!r) return;
        out << (first ? "" : ",") << '"' << name << "\":";
        Write(out, *r);
        first = false;
    };
    if (parts != nullptr) {
        item("score", Union(s, {parts->score}));
        item("best", Union(s, {parts->bestCaption, parts->bestScore}));
        item("bestBlock", Union(s, {parts->bestBlock, parts->bestBlockCaption}));
        item("swap", Union(s, {parts->swapCaption, parts->swapScore}));
        // The statistics screen's plot and histogram, while it is open.
        if (parts->stats != nullptr && parts->stats->ActiveInHierarchy()) {
            item("plot", Union(s, {parts->statsPlot}));
            item("histogram", Union(s, {parts->statsHistogram}));
        }
    }
    for (const NamedControl& c : refs.controls) {
        for (const GameObject* o : c.objects) {
            if (o != nullptr && Pressable(s, *o)) {
                item(c.name, Union(s, {o}));
                // Of a switch's two objects the first pressable one stands for the name; going on
                // could write the same key twice.
                break;
            }
        }
    }
    out << "},\"texts\":[";
    if (refs.board != nullptr && refs.board->ScoreAddSpawner != nullptr) {
        // A flag and not the index decides the comma here, since a text that shows nothing is
        // skipped.
        bool any = false;
        for (const TextRenderer* t : refs.board->ScoreAddSpawner->Showing()) {
            if (auto r = Union(s, {&t->gameObject()})) {
                if (any) out << ',';
                Write(out, *r);
                any = true;
            }
        }
    }
    out << "]}";
    return out.Take();
}

}  // namespace hx
