#pragma once

#include "runtime/Object.h"

#include <string>

namespace hx {

class TextRenderer;

// The version label: the game's version, the first letter of the
// distribution channel when there is one, and a suffix.
class GVersion : public Component {
  public:
    TextRenderer* comVersion = nullptr;  // the label; the text on this object when not set
    std::string sExt;                    // suffix after the version

    // The game's version string, as the build names it ("1.2.0").
    static std::string AppVersion();
    // Sets the label for `channel` (may be empty): the version, "(" and the
    // channel's first character and ")" when there is a channel, then sExt.
    void UpdateVerStr(const std::string& channel);
    // What the label shows now.
    std::string Text() const;
};

}  // namespace hx
