#pragma once

#include "runtime/Audio.h"
#include "runtime/Render.h"

#include <map>
#include <string>
#include <vector>

namespace hx {

// Sprites, sprite sheets and clips by name, as the scene registered them.
class Resources {
  public:
    void AddSheet(const std::string& name, std::vector<SpriteRef> sprites);
    // All sprites of a sheet, in order; empty when there is none.
    const std::vector<SpriteRef>& LoadAll(const std::string& name) const;
    void AddSprite(const std::string& name, SpriteRef sprite);
    SpriteRef GetSprite(const std::string& name) const;
    void AddClip(ClipRef clip);
    ClipRef GetClip(const std::string& name) const;
    const std::map<std::string, ClipRef>& Clips() const { return clips_; }

  private:
    std::map<std::string, std::vector<SpriteRef>> sheets_;
    std::map<std::string, SpriteRef> sprites_;
    std::map<std::string, ClipRef> clips_;
};

}  // namespace hx
