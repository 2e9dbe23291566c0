#include "runtime/Resources.h"

namespace hx {

void Resources::AddSheet(const std::string& name, std::vector<SpriteRef> sprites) {
    sheets_[name] = std::move(sprites);
}

const std::vector<SpriteRef>& Resources::LoadAll(const std::string& name) const {
    static const std::vector<SpriteRef> kNone;
    auto it = sheets_.find(name);
    return it == sheets_.end() ? kNone : it->second;
}

void Resources::AddSprite(const std::string& name, SpriteRef sprite) {
    sprites_[name] = std::move(sprite);
}

SpriteRef Resources::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

void Resources::AddClip(ClipRef clip) {
    std::string key = clip->name;
    clips_[key] = std::move(clip);
}

ClipRef Resources::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace hx
