/*
 * Builds the sprites shared by the scene and attaches them to objects. The add helpers put one
 * component on an object, fill it in and return a reference, so a caller can go on adjusting it.
 * IconButton combines them: it takes its face from GetArt, places the root through Child and hangs
 * the icon beneath it.
 */
#include "scene/SceneKit.h"

#include "scene/Art.h"
#include "scene/BlockCues.h"
#include "scene/Palette.h"
#include "scene/Sounds.h"

namespace hx::kit {

const Art& GetArt() {
    // A function-local static: the lambda runs on the first call, and later calls return the same
    // object.
    static const Art art = [] {
        Art a;
        a.cell = art::HexCell(200, 175);
        a.block = art::HexBlock(176, 154);
        a.ring = art::HexRing(200, 175);
        a.dot = art::Dot(32);
        a.panel = art::Panel(460, 760, 36);
        a.button = art::RoundButton(120);
        a.shard = art::Shard(64);
        a.white = art::Panel(64, 64, 4);
        a.pause = art::Icon("pause", 80);
        a.play = art::Icon("play", 80);
        a.sound = art::Icon("sound", 80);
        a.mute = art::Icon("mute", 80);
        a.music = art::Icon("music", 80);
        a.nomusic = art::Icon("nomusic", 80);
        a.renew = art::Icon("renew", 80);
        a.undo = art::Icon("undo", 80);
        for (int k = 0; k < kNumberSprites; ++k) {
            // Pushed in step from 0, so the index is the value: numbers[7] reads "7" and cues[7]
            // is its mark.
            a.numbers.push_back(art::Text("num" + std::to_string(k), std::to_string(k), 0.78f));
            a.cues.push_back(art::BlockCue(k, 176, 154));
        }
        return a;
    }();
    return art;
}

ClipRef Clip(const char* name) {
    return sounds::Get(name);
}

SpriteRenderer& AddSprite(GameObject& o, const SpriteRef& s, Sorting sort, Color c) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = s;
    sr.sorting = sort;
    sr.color = c;
    return sr;
}

TextRenderer& AddText(GameObject& o, const std::string& text, float height, Sorting sort, Color c,
                      TextAlign align) {
    auto& t = o.AddComponent<TextRenderer>();
    t.text = text;
    t.height = height;
    t.sorting = sort;
    t.color = c;
    t.align = align;
    return t;
}

GameObject& Child(Scene& s, GameObject* parent, const std::string& name, Vec3 pos) {
    GameObject& o = s.CreateObject(name, parent);
    o.SetPosition(pos);
    return o;
}

GameObject& IconButton(Scene& s, GameObject* parent, const std::string& name, Vec3 pos,
                       const SpriteRef& icon, Color face, Sorting sort, std::function<void()> fn,
                       float scale) {
    const Art& a = GetArt();
    GameObject& o = Child(s, parent, name, pos);
    o.localScale = {scale, scale, 1.0f};
    AddSprite(o, a.button, sort, face);
    GameObject& ic = s.CreateObject(name + "Icon", &o);
    ic.localPosition = {0.0f, 0.0f, 0.0f};
    // One order above the face in the same layer, so a face at order 5 puts its icon at 6; keep
    // that order free.
    AddSprite(ic, icon, {sort.layer, sort.order + 1}, Color::From(palette::kIconInk));
    auto& b = o.AddComponent<Button>();
    // In the button's own space, so scale applies too: 1.2 at 0.9 gives 1.08 under an unscaled
    // parent. ScreenLayout's kIconSide and kHelpSide are derived from this 1.2 and must change
    // with it.
    b.size = {1.2f, 1.2f};
    b.sorting = sort;
    b.onClick.push_back(std::move(fn));
    return o;
}

GameObject& Local(Scene& s, GameObject& parent, const std::string& name, Vec3 local) {
    GameObject& o = s.CreateObject(name, &parent);
    // Relative to the parent, so the child follows its later moves and scaling.
    o.localPosition = local;
    return o;
}

Image& AddImage(GameObject& o, const SpriteRef& sprite, Vec2 size, Sorting sort, Color32 c) {
    auto& im = o.AddComponent<Image>();
    im.sprite = sprite;
    im.size = size;
    im.color = Color::From(c);
    im.sorting = sort;
    return im;
}

}  // namespace hx::kit
