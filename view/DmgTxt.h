#pragma once

#include <string>

#include "runtime/Object.h"

namespace hx {

// Floating score texts ("+20"): each rises from `spawnTrans` and fades out.
// The "critical" style is large, bold and gold with a dark outline.
class DmgTxt : public Component {
public:
    GameObject* spawnTrans = nullptr;
    float riseDistance = 1.2f;
    float lifeSeconds = 0.9f;

    void SpawnDNSPrefab(const std::string& txt);
    int Spawned() const { return spawned_; }

private:
    int spawned_ = 0;
};

}  // namespace hx
