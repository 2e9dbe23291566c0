#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace hx {

// Text built piece by piece with `<<`, written as a default-formatted
// output stream writes it: integers in decimal, a floating-point number as
// printf's "%g" at the precision set (6 unless told), characters and strings
// as they are. Without a stream's locale and buffers, which the browser's
// build would otherwise have to download.
class TextOut {
  public:
    TextOut& operator<<(std::string_view s) {
        text_ += s;
        return *this;
    }
    TextOut& operator<<(const char* s) { return *this << std::string_view(s); }
    TextOut& operator<<(const std::string& s) { return *this << std::string_view(s); }
    // A character type writes its character, as on a stream.
    TextOut& operator<<(char c) {
        text_ += c;
        return *this;
    }
    TextOut& operator<<(signed char c) { return *this << static_cast<char>(c); }
    TextOut& operator<<(unsigned char c) { return *this << static_cast<char>(c); }
    template <
        typename Int,
        std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool> &&
                             !std::is_same_v<Int, char> && !std::is_same_v<Int, signed char> &&
                             !std::is_same_v<Int, unsigned char>,
                         int> = 0>
    TextOut& operator<<(Int v) {
        if constexpr (std::is_signed_v<Int>) {
            WriteSigned(static_cast<long long>(v));
        } else {
            WriteUnsigned(static_cast<unsigned long long>(v));
        }
        return *this;
    }
    TextOut& operator<<(double v);
    TextOut& operator<<(float v) { return *this << static_cast<double>(v); }
    // A bool streams as 1 or 0, which no caller here means: say "true" or "false".
    TextOut& operator<<(bool) = delete;

    // Significant digits of the floating-point numbers written from now on.
    void SetPrecision(int digits) { precision_ = digits; }

    const std::string& str() const { return text_; }
    // The text, leaving this empty.
    std::string Take() {
        std::string out = std::move(text_);
        text_.clear();
        return out;
    }

  private:
    void WriteSigned(long long v);
    void WriteUnsigned(unsigned long long v);

    std::string text_;
    int precision_ = 6;
};

}  // namespace hx
