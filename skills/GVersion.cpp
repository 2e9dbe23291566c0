#include "skills/GVersion.h"

#include "runtime/Render.h"

namespace hx {

void GVersion::UpdateVerStr(const std::string& /*channel*/) {}

std::string GVersion::Text() const {
    const TextRenderer* t = comVersion != nullptr ? comVersion : gameObject().GetComponent<TextRenderer>();
    return t != nullptr ? t->text : std::string();
}

}  // namespace hx
