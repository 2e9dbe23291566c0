/*
 * Escapes text byte by byte into a bounded, printable string.
 */
#include "app/Printable.h"

namespace hx {

std::string Printable(std::string_view text, std::size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        std::string piece;
        if (c == '\\') {
            piece = "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
        } else {
            piece = std::string(1, static_cast<char>(c));
        }
        // The test takes a whole piece, so an escape is never split: after 39 plain bytes, a
        // newline's "\x0a" would make 43, past 40. The cut marker comes on top of maxBytes.
        if (out.size() + piece.size() > maxBytes) {
            return out + "... (" + std::to_string(text.size()) + " bytes)";
        }
        out += piece;
    }
    return out;
}

}  // namespace hx
