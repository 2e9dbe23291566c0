#pragma once

#include "runtime/Audio.h"
#include "runtime/Object.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <functional>
#include <string>
#include <vector>

// Small helpers the scene's builders share: the art made at start-up, the draw
// layers, and one-line makers of sprites, texts, children and buttons.
namespace hx::kit {

// Draw layers of the screen, back to front.
enum Layer { kBoard = 0, kHud = 2, kMask = 3, kPanel = 4, kFloat = 5, kCard = 6 };

constexpr int kNumberSprites = 31;  // values 0 .. 30

struct Art {
    SpriteRef cell, block, ring, dot, panel, button, shard, white;
    SpriteRef pause, play, sound, mute, music, nomusic, renew, undo;
    std::vector<SpriteRef> numbers;
    // The marks of the values while the numbers are hidden, by value (entry 0: none).
    std::vector<SpriteRef> cues;
};

// Made once, on first use; shared by every scene of the process.
const Art& GetArt();

ClipRef Clip(const char* name);

SpriteRenderer& AddSprite(GameObject& o, const SpriteRef& s, Sorting sort, Color c = {});
TextRenderer& AddText(GameObject& o, const std::string& text, float height, Sorting sort,
                      Color c = {1, 1, 1, 1}, TextAlign align = TextAlign::Center);
// A child of `parent` (or a root) at world position `pos`.
GameObject& Child(Scene& s, GameObject* parent, const std::string& name, Vec3 pos);
// A child of `parent` at `local`, in the parent's own space.
GameObject& Local(Scene& s, GameObject& parent, const std::string& name, Vec3 local);
// A UI picture of `size` world units (at scale 1).
Image& AddImage(GameObject& o, const SpriteRef& sprite, Vec2 size, Sorting sort, Color32 c);
// A round button with an icon, calling `fn` when pressed.
GameObject& IconButton(Scene& s, GameObject* parent, const std::string& name, Vec3 pos,
                       const SpriteRef& icon, Color face, Sorting sort, std::function<void()> fn,
                       float scale = 0.9f);

}  // namespace hx::kit
