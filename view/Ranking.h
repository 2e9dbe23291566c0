#pragma once

#include "runtime/Object.h"

namespace hx {

// A placeholder panel that hides itself once the scene has started.
class Ranking : public Component {
  public:
    void Start() override { gameObject().SetActive(false); }
};

}  // namespace hx
