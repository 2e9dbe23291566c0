/*
 * Puts the version label together from the build's version macro, the channel's first character
 * and a suffix, and writes it to the text renderer, which is looked up again on each call.
 */
#include "skills/GVersion.h"

#include "runtime/Render.h"

#ifndef HEXRISE_VERSION
#error "the build passes the game's version as HEXRISE_VERSION"
#endif

namespace hx {

std::string GVersion::AppVersion() {
    return HEXRISE_VERSION;
}

void GVersion::UpdateVerStr(const std::string& channel) {
    TextRenderer* t =
        comVersion != nullptr ? comVersion : gameObject().GetComponent<TextRenderer>();
    if (t == nullptr) return;
    std::string label = AppVersion();
    // Version 1.2.0, channel "web" and an empty suffix give "1.2.0(w)".
    if (!channel.empty()) label += std::string("(") + channel.substr(0, 1) + ")";
    label += sExt;
    if (t->text != label) t->text = label;
}

std::string GVersion::Text() const {
    const TextRenderer* t =
        comVersion != nullptr ? comVersion : gameObject().GetComponent<TextRenderer>();
    return t != nullptr ? t->text : std::string();
}

}  // namespace hx
