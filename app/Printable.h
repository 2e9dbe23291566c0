#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hx {

// `text` made safe to echo in a message on one terminal line: control
// characters, DEL and bytes from 0x80 up become "\xNN", a backslash becomes
// "\\", and past `maxBytes` of output the rest is cut and replaced by
// "... (N bytes)", N being the size of the whole text.
std::string Printable(std::string_view text, std::size_t maxBytes = 40);

}  // namespace hx
