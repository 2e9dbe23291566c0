#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hx {

// A picture made in code: straight-alpha RGBA pixels, or a line of text that
// the front end draws with the game's font at `textHeight` world units.
//
// A picture may come with a painter instead of its pixels: it has its size
// from the start (for layout and colliders), and its pixels are painted the
// first time someone asks for them, so that pictures nobody shows cost
// nothing. Read pixels through Pixels(), never `rgba` directly.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100.0f;
    // width * height * 4 bytes; filled by `painter` on the first Pixels().
    mutable std::vector<std::uint8_t> rgba;
    // Fills the given vector with width * height * 4 bytes; called at most once.
    mutable std::function<void(std::vector<std::uint8_t>& rgba)> painter;
    std::string text;
    float textHeight = 0.0f;
    std::uint64_t serial = 0;  // unique per sprite; lets the front end cache textures

    // Size in world units at scale 1.
    Vec2 Size() const;
    // The pixels, painted now if they were not yet. Not for two threads at once.
    const std::vector<std::uint8_t>& Pixels() const;
    bool Painted() const { return !painter; }
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef MakeSprite(Sprite s);  // assigns the serial
// Paints one sprite that has a painter and is still in use, oldest first, so
// that pictures get their pixels in idle moments before they are first shown.
// False when there was none left to paint (then it costs next to nothing).
bool PaintSomeSprite();
// Paints the pictures that `scene` shows in its camera's view now, and only
// those: a scene built on a worker thread can have them painted there while
// the window opens, before the first picture needs them. The scene must not
// be in use on another thread meanwhile.
void PaintShown(const Scene& scene);

// Draw order: layer first, then order within the layer.
struct Sorting {
    int layer = 0;
    int order = 0;
};

class SpriteRenderer : public Component {
  public:
    SpriteRenderer() : Component(Draws::Sprite, StateOnly{}) {}
    void Start() final {}
    void Update(float) final {}
    SpriteRef sprite;
    Color color;
    Sorting sorting;
    // World-space bounds: half extents of the sprite at the object's scale.
    Vec2 Extents() const;
};

enum class TextAlign { Left, Center, Right };

class TextRenderer : public Component {
  public:
    TextRenderer() : Component(Draws::Text, StateOnly{}) {}
    void Start() final {}
    void Update(float) final {}
    std::string text;
    Color color;
    Color outline{0, 0, 0, 0};  // alpha 0: no outline
    float height = 0.5f;        // world units
    float maxWidth = 0.0f;  // world units at scale 1; a longer text is drawn smaller (0: no limit)
    TextAlign align = TextAlign::Center;
    Sorting sorting;
};

// A UI picture with a fill amount (0..1) cut horizontally or radially.
class Image : public Component {
  public:
    Image() : Component(Draws::Image, StateOnly{}) {}
    void Start() final {}
    void Update(float) final {}
    enum class Fill { Horizontal, Radial };
    SpriteRef sprite;
    Color color;
    Vec2 size{1.0f, 1.0f};  // world units at scale 1
    float fillAmount = 1.0f;
    Fill fill = Fill::Horizontal;
    Sorting sorting;
    struct Material* material = nullptr;  // optional effect (owned elsewhere)
};

// Named float and colour properties for a drawing effect.
struct Material {
    std::string name;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    SpriteRef mainTexture;
    bool runtimeOnly = false;
};

// Where the band of a shine material (one with "_LightColor") is at game
// time `time`: from 0 at the start of a pass to 1 at its end, or -1 while
// none shows. A pass starts every "_LightInterval" seconds of game time (3;
// never less than its length) and lasts "_LightDuration" seconds (1; at
// least 0.05); none starts after "_LightUntil" (no such value: they never
// stop), and one that started runs to its end. -1 for any other material.
float ShinePass(const Material& m, double time);
// The game time at which the next pass after `time` starts, or infinity when
// none will.
double NextShinePass(const Material& m, double time);

class ParticleSystem : public Component {
  public:
    ParticleSystem() : Component(Draws::Particles) {}
    struct Particle {
        Vec3 pos;
        Vec3 vel;
        float age = 0.0f;
        float life = 1.0f;
        float size = 0.2f;
        Color color;
    };

    Color startColor;
    float speedMin = 1.0f;
    float speedMax = 3.0f;
    float lifetime = 0.6f;
    float startSize = 0.22f;
    float gravity = -4.0f;
    float ratePerSecond = 0.0f;  // while playing
    bool loop = false;
    Sorting sorting{0, 20};

    // Emits `n` particles at the object's position now.
    void Emit(int n);
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    int EmittedTotal() const { return emittedTotal_; }
    void Update(float dt) override;

  private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float rateCarry_ = 0.0f;
    int emittedTotal_ = 0;
};

class LineRenderer : public Component {
  public:
    LineRenderer() : Component(Draws::Line, StateOnly{}) {}
    void Start() final {}
    void Update(float) final {}
    Vec3 points[2];
    bool useWorldSpace = false;
    float width = 0.1f;
    Color color;
    Sorting sorting;
};

// Records the object's world position while emitting; points older than
// `time` seconds fade out. The streak narrows from `width` at the object to
// `width` * `endWidth` at its oldest point.
class TrailRenderer : public Component {
  public:
    TrailRenderer() : Component(Draws::Trail) {}
    bool emitting = false;
    float time = 0.25f;
    float width = 0.5f;
    float endWidth = 0.4f;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    Sorting sorting;

    struct Point {
        Vec3 pos;
        double t;
    };
    void Clear() { points_.clear(); }
    const std::deque<Point>& Points() const { return points_; }
    void Update(float dt) override;

  private:
    std::deque<Point> points_;
};

// Named triggers and bools driving an animation written in code: the
// controller runs once per frame and may raise events on the object.
class Animator : public Component {
  public:
    using Controller = std::function<void(Animator&, float dt)>;
    Controller controller;

    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    // True once for each SetTrigger; the controller consumes triggers.
    bool ConsumeTrigger(const std::string& name) {
        return !triggers_.empty() && triggers_.erase(name) > 0;
    }
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    // Calls OnAnimationEvent(name) on every component of the object.
    void FireEvent(const std::string& name);
    void Update(float dt) override;

  private:
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
};

// A pressable control: a world-space rectangle around its object.
class Button : public Component {
  public:
    bool interactable = true;
    Vec2 size{1.0f, 1.0f};
    Sorting sorting;
    std::vector<std::function<void()>> onClick;

    bool Contains(Vec2 world) const;
    void Click();
};

}  // namespace hx
