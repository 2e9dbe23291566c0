#include "platform/sdl/Png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

PngImage Painted(int w, int h, const std::function<void(int, int, std::uint8_t*)>& paint) {
    PngImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            paint(x, y, &img.rgba[static_cast<std::size_t>((y * w + x) * 4)]);
    }
    return img;
}

// What a game screenshot holds: a sky that darkens downwards, rows of shaded
// hexagons in a handful of colours with soft edges, and small bright marks.
PngImage ScreenshotLike(int w, int h) {
    static constexpr std::uint8_t kColours[5][3] = {
        {40, 150, 200}, {190, 60, 80}, {70, 150, 90}, {180, 120, 20}, {120, 100, 200}};
    return Painted(w, h, [w, h](int x, int y, std::uint8_t* p) {
        const float sky = 1.0f - 0.5f * static_cast<float>(y) / static_cast<float>(h);
        float c[3] = {30 * sky, 38 * sky, 70 * sky};
        const int cw = w / 6;
        const int cx = x / cw;
        const int cy = y / cw;
        const float dx = static_cast<float>(x % cw - cw / 2);
        const float dy = static_cast<float>(y % cw - cw / 2);
        const float r = 0.42f * static_cast<float>(cw);
        const float d = std::max(std::fabs(dx) * 0.866f + std::fabs(dy) * 0.5f, std::fabs(dy)) - r;
        if (d < 1.0f) {
            const float cover = std::clamp(1.0f - d, 0.0f, 1.0f);
            const float light = 0.86f - 0.1f * dy / r;
            const std::uint8_t* k = kColours[(cx * 3 + cy * 2) % 5];
            for (int i = 0; i < 3; ++i) c[i] += (k[i] * light - c[i]) * cover;
            if (std::fabs(dx) < r * 0.3f && std::fabs(dy) < r * 0.4f && (x / 3 + y / 5) % 3 == 0) {
                for (float& v : c) v = 255.0f;  // strokes of a number
            }
        }
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 255.0f));
        p[3] = 255;
    });
}

// Shading that changes at every pixel: no run repeats, only the differences
// between neighbours stay small.
PngImage SmoothShading(int w, int h) {
    return Painted(w, h, [](int x, int y, std::uint8_t* p) {
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<std::uint8_t>((x * x / 7 + y * y / 11 + x * y / 13 + k * 60) & 255);
        p[3] = 255;
    });
}

const std::uint8_t kRgbaAllFilters[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x66, 0x58, 0x9d,
    0xe6, 0x00, 0x00, 0x00, 0x29, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0xf8, 0xb0, 0x20,
    0x00, 0x88, 0x18, 0xd0, 0x69, 0xc6, 0x00, 0x20, 0x8b, 0x01, 0x08, 0x16, 0x2c, 0x48, 0x48, 0x00,
    0xd1, 0x09, 0x09, 0x0b, 0xc0, 0x7c, 0xa6, 0x0d, 0x1f, 0x36, 0x6c, 0x00, 0x31, 0x04, 0x02, 0x02,
    0x02, 0x40, 0x57, 0x77, 0x60, 0x67, 0x00, 0x00, 0x00, 0x2a, 0x49, 0x44, 0x41, 0x54, 0x82, 0x30,
    0x3e, 0x73, 0x40, 0xc7, 0x82, 0x0a, 0x90, 0xea, 0x8a, 0x1b, 0x37, 0x6e, 0x6c, 0xd8, 0x10, 0x10,
    0xa0, 0xd1, 0xa1, 0xa1, 0x01, 0xe2, 0xb3, 0x80, 0x55, 0x6c, 0x80, 0xe8, 0xf8, 0x00, 0x14, 0x00,
    0xd1, 0x20, 0x3e, 0x00, 0x88, 0x96, 0x2e, 0xcb, 0xce, 0x71, 0x53, 0xc6, 0x00, 0x00, 0x00, 0x00,
    0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

const std::uint8_t kRgbAllFilters[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x05, 0x08, 0x02, 0x00, 0x00, 0x00, 0xe9, 0x3a, 0x0a,
    0xb1, 0x00, 0x00, 0x00, 0x25, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x4d, 0x8a, 0x41, 0x11, 0xc0,
    0x30, 0x10, 0x02, 0x69, 0x1b, 0x01, 0x95, 0x11, 0x39, 0x27, 0xe1, 0x64, 0x44, 0x42, 0x64, 0x20,
    0x01, 0x39, 0x91, 0x71, 0x12, 0x42, 0xa6, 0x9f, 0x7e, 0x96, 0x65, 0x00, 0x28, 0x16, 0x2d, 0xf1,
    0xd6, 0x82, 0x00, 0x00, 0x00, 0x25, 0x49, 0x44, 0x41, 0x54, 0xe3, 0xcf, 0xcb, 0x09, 0x80, 0x4c,
    0x33, 0x93, 0xe6, 0xad, 0x92, 0xe3, 0x8d, 0x70, 0xff, 0xfc, 0x89, 0x49, 0x5f, 0xc6, 0x5a, 0x52,
    0xf4, 0xd9, 0xed, 0xed, 0x2c, 0x3a, 0xaf, 0x62, 0x9a, 0xf6, 0x0d, 0x31, 0x74, 0x25, 0xb3, 0xe2,
    0xe4, 0x84, 0x89, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The channels of every pixel of those two files, by the rule they were made
// with: four levels up to 240, so that Average sums exceed a byte and the
// Paeth rows meet ties between the pixel above and the one up-left.
std::uint8_t FixtureByte(int x, int y, int k) {
    return static_cast<std::uint8_t>((7 * x * x + 5 * y * y + 7 * k + x * y) % 4 * 80);
}

// A 2 x 2 RGBA file whose second row names filter type 5, which PNG does not have.
const std::uint8_t kUnknownFilter[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x64, 0x62, 0x66,
    0x61, 0x65, 0x63, 0xe7, 0x60, 0x85, 0x31, 0x00, 0x02, 0x73, 0x00, 0x4e, 0x9f, 0x1b, 0xdc, 0xb4,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t n) {
    return {data, data + n};
}

std::size_t ChunkLength(const std::vector<std::uint8_t>& png, std::size_t pos) {
    return std::size_t{png[pos]} << 24 | std::size_t{png[pos + 1]} << 16 |
           std::size_t{png[pos + 2]} << 8 | png[pos + 3];
}

// Offsets of the chunks of `type`, at their length fields, in file order.
std::vector<std::size_t> Chunks(const std::vector<std::uint8_t>& png, const char* type) {
    std::vector<std::size_t> found;
    for (std::size_t pos = 8; pos + 12 <= png.size(); pos += 12 + ChunkLength(png, pos)) {
        if (std::memcmp(&png[pos + 4], type, 4) == 0) found.push_back(pos);
    }
    return found;
}

// Recomputes the checksum of the chunk at `pos` after its data was changed.
void Reseal(std::vector<std::uint8_t>& png, std::size_t pos) {
    const std::size_t len = ChunkLength(png, pos);
    const std::uint32_t crc = Crc32(&png[pos + 4], len + 4);
    for (std::size_t i = 0; i < 4; ++i)
        png[pos + 8 + len + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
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

TEST(Png, PicturesShrinkToAFractionOfTheirPixelsAndComeBackUnchanged) {
    struct Case {
        const char* what;
        PngImage img;
        std::size_t atMostOneIn;  // the file is at most this fraction of the raw pixels
    };
    const Case cases[] = {
        {"a screenshot", ScreenshotLike(540, 960), 10},
        // Deflate alone keeps about a third of this: only the row filters shrink it.
        {"smooth shading", SmoothShading(400, 300), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = EncodePng(c.img);
        EXPECT_LT(bytes.size(), c.img.rgba.size() / c.atMostOneIn);
        PngImage back;
        std::string error;
        ASSERT_TRUE(DecodePng(bytes, back, error)) << error;
        EXPECT_EQ(back.width, c.img.width);
        EXPECT_EQ(back.height, c.img.height);
        EXPECT_TRUE(back.rgba == c.img.rgba);
    }
}

TEST(Png, FilesFromAnotherWriterWithEveryRowFilterAreRead) {
    // Made elsewhere: row y uses filter y (none, sub, up, average, Paeth), the
    // deflate stream is split over two IDAT chunks; one file is RGBA, one RGB.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> png;
        int width;
        int height;
        int channels;
    };
    const Case cases[] = {
        {"RGBA", Bytes(kRgbaAllFilters, sizeof kRgbaAllFilters), 6, 5, 4},
        {"RGB", Bytes(kRgbAllFilters, sizeof kRgbAllFilters), 6, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngImage img;
        std::string error;
        ASSERT_TRUE(DecodePng(c.png, img, error)) << error;
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * c.width + x) * 4)];
                for (int k = 0; k < 4; ++k) {
                    const int want = k < c.channels ? FixtureByte(x, y, k) : 255;
                    EXPECT_EQ(p[k], want) << "pixel " << x << "," << y << " channel " << k;
                }
            }
        }
    }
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

TEST(Png, DamageBehindValidChunkChecksumsIsRefusedToo) {
    using Damage = std::function<void(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> png;
        Damage damage;
        const char* reason;
    };
    const std::vector<std::uint8_t> good = Bytes(kRgbaAllFilters, sizeof kRgbaAllFilters);
    const Case cases[] = {
        {"the deflate stream's own checksum", good,
         [](std::vector<std::uint8_t>& png) {
             // The stream ends with its checksum: the last 4 bytes of the last IDAT.
             const std::size_t last = Chunks(png, "IDAT").back();
             png[last + 8 + ChunkLength(png, last) - 2] ^= 0x20;
             Reseal(png, last);
         },
         "checksum"},
        {"a stream that stops early", good,
         [](std::vector<std::uint8_t>& png) {
             const std::size_t last = Chunks(png, "IDAT").back();
             png.erase(
                 png.begin() + static_cast<std::ptrdiff_t>(last),
                 png.begin() + static_cast<std::ptrdiff_t>(last + 12 + ChunkLength(png, last)));
         },
         "truncated"},
        {"a header that asks for a row more than the data holds", good,
         [](std::vector<std::uint8_t>& png) {
             png[23] = 6;  // the low byte of the height
             Reseal(png, 8);
         },
         "size"},
        {"a header that asks for a row less", good,
         [](std::vector<std::uint8_t>& png) {
             png[23] = 4;
             Reseal(png, 8);
         },
         "size"},
        {"a filter type beyond Paeth", Bytes(kUnknownFilter, sizeof kUnknownFilter), nullptr,
         "filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> png = c.png;
        if (c.damage) c.damage(png);
        PngImage back;
        std::string error;
        EXPECT_FALSE(DecodePng(png, back, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace hx::sdl
