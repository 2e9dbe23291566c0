/*
 * Checks TextOut against a std::ostringstream of the same precision: both get the same values and
 * must end up with the same text, so the comparison needs no hand-written number strings. A second
 * test reads the text back, empties the object through Take and writes to it again.
 */
#include "runtime/TextOut.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace hx {
namespace {

// Writes the same values to a TextOut and to a default-formatted stream.
template <typename... Values>
void ExpectAsAStream(int precision, const Values&... values) {
    TextOut text;
    text.SetPrecision(precision);
    std::ostringstream stream;
    stream.precision(precision);
    ((text << values), ...);
    ((stream << values), ...);
    EXPECT_EQ(text.str(), stream.str());
}

TEST(TextOut, WritesWhatADefaultStreamWrites) {
    // A stream writes both signed and unsigned char as single characters, so 0xe9 has to come out
    // as one raw byte and not as "233".
    const unsigned char high = 0xe9;
    const signed char low = 'a';
    ExpectAsAStream(6, "score ", 0, ' ', -1, ' ', INT_MIN, ' ', INT_MAX, ' ', LLONG_MIN, ' ',
                    ULLONG_MAX, ' ', std::size_t{42}, ' ', std::int64_t{-9}, ' ',
                    static_cast<short>(-7), ' ', 7u, ' ', std::string("text"), high, low, '\n');
    // The precision decides both rounding and notation: 1234567.0 reads 1.23457e+06 with 6 digits
    // but 1234567 with 7.
    for (int precision : {6, 7, 1}) {
        ExpectAsAStream(precision, 0.0, ' ', -0.0, ' ', 1.5f, ' ', 59.94006f, ' ', 100.0, ' ',
                        1234567.0, ' ', 12345678.0, ' ', 1e-5, ' ', 0.1f, ' ', 2.0 / 3.0, ' ',
                        -1e300, ' ', std::numeric_limits<double>::infinity(), ' ',
                        std::numeric_limits<float>::quiet_NaN());
    }
}

TEST(TextOut, TakeHandsOverTheTextAndLeavesItEmpty) {
    TextOut text;
    text << "[" << 3 << ',' << 4 << "]";
    EXPECT_EQ(text.Take(), "[3,4]");
    EXPECT_EQ(text.str(), "");
    text << 5;
    EXPECT_EQ(text.str(), "5");
}

}  // namespace
}  // namespace hx
