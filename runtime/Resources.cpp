/*
 * Keeps sprite sheets by name and lends them out by reference.
 */
#include "runtime/Resources.h"

namespace hx {

void Resources::AddSheet(const std::string& name, std::vector<SpriteRef> sprites) {
    sheets_[name] = std::move(sprites);
}

const std::vector<SpriteRef>& Resources::LoadAll(const std::string& name) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::vector<SpriteRef> kNone;
    auto it = sheets_.find(name);
    return it == sheets_.end() ? kNone : it->second;
}

}  // namespace hx
