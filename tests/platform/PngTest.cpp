#include "platform/sdl/Png.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hx::sdl {
namespace {

PngImage Noise(int w, int h, std::uint32_t seed) {
    PngImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (auto& b : img.rgba) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return img;
}

TEST(Png, ChecksumsMatchTheirPublishedCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(digits), 9), 0xCBF43926u);
    const char* word = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const std::uint8_t*>(word), 9), 0x11E60398u);
}

TEST(Png, PicturesLargerThanOneDeflateBlockComeBackUnchanged) {
    // 301 x 257 x 4 bytes: several 64 KiB stored blocks, odd sizes on purpose.
    PngImage img = Noise(301, 257, 42);
    std::vector<std::uint8_t> bytes = EncodePng(img);
    // The header says what the picture is: width and height big-endian, 8-bit RGBA.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::memcmp(&bytes[12], "IHDR", 4), 0);
    EXPECT_EQ((bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19]), 301);
    EXPECT_EQ((bytes[20] << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23]), 257);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 6);

    PngImage back;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes, back, error)) << error;
    EXPECT_EQ(back.width, 301);
    EXPECT_EQ(back.height, 257);
    EXPECT_TRUE(back.rgba == img.rgba);
}

TEST(Png, ADamagedFileIsRefused) {
    PngImage img = Noise(40, 30, 7);
    std::vector<std::uint8_t> bytes = EncodePng(img);
    bytes[bytes.size() / 2] ^= 0x10;  // somewhere in the pixels
    PngImage back;
    std::string error;
    EXPECT_FALSE(DecodePng(bytes, back, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

}  // namespace
}  // namespace hx::sdl
