#pragma once

#include "runtime/Render.h"

#include <map>
#include <string>
#include <vector>

namespace hx {

// Sprite sheets by name, as the scene registered them.
class Resources {
  public:
    void AddSheet(const std::string& name, std::vector<SpriteRef> sprites);
    // All sprites of a sheet, in order; empty when there is none.
    const std::vector<SpriteRef>& LoadAll(const std::string& name) const;

  private:
    std::map<std::string, std::vector<SpriteRef>> sheets_;
};

}  // namespace hx
