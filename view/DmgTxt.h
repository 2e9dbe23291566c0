#pragma once

#include "runtime/Object.h"

#include <string>
#include <vector>

namespace hx {

class TextRenderer;

// Floating score texts ("+20"): each rises from `spawnTrans` and fades out.
// The "critical" style is large, bold and gold with a dark outline.
//
// A burst stays readable: a points text ("+" and digits) that comes within
// `mergeWindow` seconds of the previous one adds up into it ("+60" for three
// "+20"), which bumps and stays shown; any other text starts a text of its
// own, and texts on screen keep at least `lineGap` apart vertically (older
// ones are pushed up).
class DmgTxt : public Component {
  public:
    GameObject* spawnTrans = nullptr;
    float riseDistance = 1.2f;
    float lifeSeconds = 0.9f;  // shown after its last addition; it fades in the last 40 %
    float mergeWindow = 0.3f;  // seconds
    float textHeight = 0.6f;   // world units
    float lineGap = 0.8f;      // world units between the centres of two texts

    // Logs `txt` and shows it (or adds it to the text just shown).
    void SpawnDNSPrefab(const std::string& txt);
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
    };
    void Layout();
    bool Alive(const Shown& s) const;

    std::vector<Shown> shown_;
    int spawned_ = 0;
};

}  // namespace hx
