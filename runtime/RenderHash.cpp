/*
 * Reduces what a scene would draw to one 64-bit number, so that comparing two results tells
 * whether the picture may have changed. The camera goes in first, then the enabled drawing
 * components of each active object in visiting order, then the transform of an object that drew
 * something placed by it. Mixing depends on order, so the same values visited in another order
 * give another hash. A drawing property that is not fed in here can change without altering the
 * result.
 */
#include "runtime/RenderHash.h"

#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <cmath>
#include <cstring>

namespace hx {
namespace {

// Mixes values a word at a time (a byte at a time costs several times more,
// and the hash runs over the whole scene every frame).
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    // Every step is reversible, so from the same state two different values always lead to
    // different states. The multiplication carries low bits upwards and the shift brings high bits
    // back down.
    void U(std::uint64_t v) {
        h ^= v;
        h *= 0x100000001B3ull;
        h ^= h >> 29;
    }
    // Hashes the bit pattern, not the value: 0.0 and -0.0 differ, and an unchanged NaN stays equal
    // to itself.
    void F(float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        U(u);
    }
    void V(const Vec3& v) {
        F(v.x);
        F(v.y);
        F(v.z);
    }
    void C(const Color& c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
    void S(const std::string& s) {
        // The length goes first so that neighbouring strings cannot blend: "ab" then "c" differs
        // from "a" then "bc".
        U(s.size());
        std::uint64_t word = 0;
        std::size_t n = 0;
        for (char ch : s) {
            // Without the cast, a negative char would be sign-extended and overwrite the bytes
            // already packed.
            word = word << 8 | static_cast<unsigned char>(ch);
            if (++n % 8 == 0) {
                U(word);
                word = 0;
            }
        }
        // Takes the remaining characters: nine make one full word and then one holding the last.
        // It is a plain 0 when the length is a multiple of eight.
        U(word);
    }
};

// Whether any part of the image lies in the camera's view.
bool OnScreen(const Scene& scene, const Image& im) {
    Camera* cam = scene.MainCamera();
    // With no camera to judge by, the image counts as visible, so a moving shine is still noticed.
    if (cam == nullptr) return true;
    Vec3 c = cam->gameObject().Position();
    Vec3 p = im.gameObject().Position();
    Vec3 s = im.gameObject().LossyScale();
    // Sum of both half widths: an image 2 wide in a view 10 wide is visible up to 6 units from the
    // camera.
    float hw = std::fabs(im.size.x * s.x) * 0.5f + cam->VisibleWidth() * 0.5f;
    float hh = std::fabs(im.size.y * s.y) * 0.5f + cam->VisibleHeight() * 0.5f;
    return std::fabs(p.x - c.x) <= hw && std::fabs(p.y - c.y) <= hh;
}

}  // namespace

std::uint64_t RenderStateHash(const Scene& scene) {
    Hasher h;
    if (Camera* cam = scene.MainCamera()) {
        h.V(cam->gameObject().Position());
        h.F(cam->orthographicSize);
        h.C(cam->backgroundColor);
    }
    scene.VisitObjects([&h, &scene](const GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        // Set by the components placed through the object's transform. Particles and trails leave
        // it false, since their points are already in world space.
        bool drawn = false;
        for (const auto& c : o.Components()) {
            if (!c->enabled) continue;
            switch (c->draws()) {
                case Component::Draws::Nothing:
                    break;
                case Component::Draws::Sprite: {
                    auto* sr = static_cast<const SpriteRenderer*>(c.get());
                    // The serial stands in for the pixels, so painting a sprite late does not
                    // change the hash. 0 means none, as serials start at 1.
                    h.U(sr->sprite ? sr->sprite->serial : 0);
                    h.C(sr->color);
                    h.U(static_cast<std::uint64_t>(sr->sorting.order));
                    h.U(static_cast<std::uint64_t>(sr->sorting.layer));
                    drawn = true;
                    break;
                }
                case Component::Draws::Text: {
                    auto* t = static_cast<const TextRenderer*>(c.get());
                    h.S(t->text);
                    h.C(t->color);
                    h.C(t->outline);
                    h.F(t->height);
                    h.U(static_cast<std::uint64_t>(t->align));
                    drawn = true;
                    break;
                }
                case Component::Draws::Image: {
                    auto* im = static_cast<const Image*>(c.get());
                    h.F(im->fillAmount);
                    h.C(im->color);
                    h.U(im->sprite ? im->sprite->serial : 0);
                    h.F(im->size.x);
                    h.F(im->size.y);
                    // A shine's band moves with time: while it crosses an image on
                    // screen every frame is a new picture.
                    if (im->material != nullptr && im->material->colors.count("_LightColor") != 0 &&
                        OnScreen(scene, *im)) {
                        // Gives -1 between passes, so the hash holds still until the next one
                        // starts.
                        h.F(ShinePass(*im->material, scene.Time()));
                    }
                    drawn = true;
                    break;
                }
                case Component::Draws::Particles: {
                    auto* ps = static_cast<const ParticleSystem*>(c.get());
                    h.U(ps->Particles().size());
                    for (const auto& p : ps->Particles()) {
                        h.V(p.pos);
                        // Age grows with each update, so live particles keep changing the hash.
                        // Colour, size and life are fixed at emission and need no place here.
                        h.F(p.age);
                    }
                    break;
                }
                case Component::Draws::Trail: {
                    auto* tr = static_cast<const TrailRenderer*>(c.get());
                    h.U(tr->Points().size());
                    if (!tr->Points().empty()) {
                        // The newest point shows movement; the time below covers the fading of the
                        // rest.
                        h.V(tr->Points().back().pos);
                        h.F(static_cast<float>(scene.Time()));  // a trail fades with time
                    }
                    break;
                }
                case Component::Draws::Line: {
                    auto* ln = static_cast<const LineRenderer*>(c.get());
                    h.V(ln->points[0]);
                    h.V(ln->points[1]);
                    drawn = true;
                    break;
                }
            }
        }
        if (drawn) {
            // Added once per object, however many of its components drew.
            h.V(o.Position());
            h.V(o.LossyScale());
            h.V(o.localEuler);
        }
    });
    return h.h;
}

}  // namespace hx
