/*
 * Formats numbers in a stack buffer and appends them to the text.
 */
#include "runtime/TextOut.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace hx {

TextOut& TextOut::operator<<(double v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*g", precision_, v);
    // snprintf returns the length the full text needs, which a high precision can push past the
    // buffer; it stores at most 63 characters.
    if (n > 0) text_.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
    return *this;
}

void TextOut::WriteSigned(long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.append(buf, r.ptr);
}

void TextOut::WriteUnsigned(unsigned long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.append(buf, r.ptr);
}

}  // namespace hx
