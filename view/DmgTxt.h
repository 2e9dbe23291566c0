#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hx {

class TextRenderer;

// Floating score texts ("+20"): each rises a little from where it is given
// and fades out. The "critical" style is large, bold and gold with a dark
// outline.
//
// Texts stay readable: a points text ("+" and digits) given at the same
// place as the text just shown, within `mergeWindow` seconds of its last
// addition and before Seal, adds up into it ("+60" for three "+20"), which
// bumps and stays shown; any other text starts a text of its own. Texts on
// screen never overlap: an older text moves up out of a newer one's way. No
// text ever covers what `keepClear` gives (the score): one that would is
// drawn just below it instead, and an older one that then has no room left
// makes way.
class DmgTxt : public Component {
  public:
    // A rectangle in world units.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // With at least `gap` between them, either way.
        bool Near(const Box& o, float gap) const {
            return x0 < o.x1 + gap && o.x0 < x1 + gap && y0 < o.y1 + gap && o.y0 < y1 + gap;
        }
    };

    GameObject* spawnTrans = nullptr;  // where SpawnDNSPrefab's texts start
    float riseDistance = 0.35f;        // world units, at the size of `sizeFrom`
    float lifeSeconds = 0.9f;          // shown after its last addition; it fades in the last 40 %
    float mergeWindow = 0.3f;          // seconds
    float textHeight = 0.6f;           // world units, at the size of `sizeFrom`
    float gap = 0.08f;  // world units kept between two texts, and from what is kept clear
    Sorting sorting{5, 50};
    // Texts are drawn at this object's world scale (the board's); none: 1.
    const GameObject* sizeFrom = nullptr;
    // Where an object's text is drawn, world units; none: an estimate from
    // its height and length.
    std::function<std::optional<Box>(const GameObject&)> measure;
    // Fills in, each time texts are placed, what no text may cover.
    std::function<void(std::vector<Box>&)> keepClear;

    // Logs `txt` and shows it from `spawnTrans` (or adds it to the text just
    // shown there).
    void SpawnDNSPrefab(const std::string& txt);
    // Logs `txt` and shows it from world position `at` (or adds it to the
    // text just shown there).
    void SpawnAt(const std::string& txt, const Vec3& at);
    // Texts given from now on start texts of their own: what was given so far
    // is complete (a merge whose blocks have all arrived).
    void Seal();
    // Texts given so far.
    int Spawned() const { return spawned_; }
    // The texts on screen, oldest first.
    std::vector<const TextRenderer*> Showing() const;

    void Update(float dt) override;

  private:
    struct Shown {
        ObjectId obj;
        TextRenderer* text = nullptr;
        Vec3 origin;            // world position it started from
        float age = 0.0f;       // seconds since it appeared
        float fresh = 0.0f;     // seconds since its last addition
        float push = 0.0f;      // extra rise that keeps it clear of newer texts
        long long points = -1;  // its sum, or -1 for a text that is not points
        bool sealed = false;    // takes no more additions
    };
    void Layout();
    bool Alive(const Shown& s) const;
    Box Measure(const TextRenderer& t) const;
    float SizeScale() const;

    std::vector<Shown> shown_;
    int spawned_ = 0;
};

}  // namespace hx
