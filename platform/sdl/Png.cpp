#include "platform/sdl/Png.h"

#include "runtime/Log.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace hx::sdl {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxStored = 65535;  // the largest uncompressed deflate block

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t n, std::uint32_t adler) {
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = adler & 0xFFFFu;
    std::uint32_t b = adler >> 16;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits.
    while (n > 0) {
        std::size_t run = n < 5552 ? n : 5552;
        n -= run;
        for (std::size_t i = 0; i < run; ++i) {
            a += *data++;
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const PngImage& img) {
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // no filter
        auto row =
            img.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }

    std::vector<std::uint8_t> z;
    z.reserve(raw.size() + raw.size() / kMaxStored * 5 + 16);
    z.push_back(0x78);  // deflate, 32 KiB window
    z.push_back(0x01);  // no dictionary; header checksum
    std::size_t pos = 0;
    do {
        std::size_t len = raw.size() - pos < kMaxStored ? raw.size() - pos : kMaxStored;
        bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        z.push_back(static_cast<std::uint8_t>(len & 0xFFu));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len & 0xFFu));
        z.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFFu));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    PutU32(z, Adler32(raw.data(), raw.size()));

    std::vector<std::uint8_t> ihdr;
    PutU32(ihdr, static_cast<std::uint32_t>(img.width));
    PutU32(ihdr, static_cast<std::uint32_t>(img.height));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    out.reserve(z.size() + 64);
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const PngImage& img) {
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() !=
            static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
        Log::Error("screenshot: bad picture size for '" + path + "'");
        return false;
    }
    std::vector<std::uint8_t> bytes = EncodePng(img);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
        Log::Error("screenshot: cannot write '" + path + "'");
        return false;
    }
    return true;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, PngImage& out, std::string& error) {
    if (bytes.size() < 8 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        error = "not a PNG file";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> z;
    bool ended = false;
    std::size_t pos = 8;
    while (!ended) {
        if (bytes.size() - pos < 12) {
            error = "truncated chunk";
            return false;
        }
        std::uint32_t len = GetU32(&bytes[pos]);
        if (len > bytes.size() - pos - 12) {
            error = "truncated chunk";
            return false;
        }
        const std::uint8_t* type = &bytes[pos + 4];
        const std::uint8_t* data = type + 4;
        if (Crc32(type, len + 4) != GetU32(data + len)) {
            error = "chunk checksum mismatch";
            return false;
        }
        std::string name(type, type + 4);
        if (name == "IHDR") {
            if (len != 13) {
                error = "bad header";
                return false;
            }
            width = static_cast<int>(GetU32(data));
            height = static_cast<int>(GetU32(data + 4));
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0 || width <= 0 ||
                height <= 0) {
                error = "only 8-bit RGB or RGBA without interlacing is read";
                return false;
            }
            channels = data[9] == 6 ? 4 : 3;
        } else if (name == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (name == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    if (channels == 0) {
        error = "no header";
        return false;
    }
    if (z.size() < 6 || (z[0] & 0x0Fu) != 8 || ((z[0] << 8) | z[1]) % 31 != 0) {
        error = "bad zlib header";
        return false;
    }
    std::vector<std::uint8_t> raw;
    std::size_t zp = 2;
    bool final = false;
    while (!final) {
        if (zp + 5 > z.size()) {
            error = "truncated deflate data";
            return false;
        }
        final = (z[zp] & 1u) != 0;
        if ((z[zp] >> 1 & 3u) != 0) {
            error = "compressed deflate blocks are not read";
            return false;
        }
        std::size_t len = z[zp + 1] | (std::size_t{z[zp + 2]} << 8);
        std::size_t nlen = z[zp + 3] | (std::size_t{z[zp + 4]} << 8);
        if ((len ^ 0xFFFFu) != nlen || zp + 5 + len > z.size()) {
            error = "bad stored block";
            return false;
        }
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(zp + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(zp + 5 + len));
        zp += 5 + len;
    }
    if (zp + 4 > z.size() || GetU32(&z[zp]) != Adler32(raw.data(), raw.size())) {
        error = "zlib checksum mismatch";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (raw.size() != (stride + 1) * static_cast<std::size_t>(height)) {
        error = "pixel data has the wrong size";
        return false;
    }
    for (int y = 0; y < height; ++y) {
        if (raw[static_cast<std::size_t>(y) * (stride + 1)] != 0) {
            error = "filtered scanlines are not read";
            return false;
        }
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = raw.data() + static_cast<std::size_t>(y) * (stride + 1) + 1;
        std::uint8_t* dst =
            out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) dst[x * 4 + k] = src[x * channels + k];
            dst[x * 4 + 3] = channels == 4 ? src[x * channels + 3] : 255;
        }
    }
    return true;
}

bool ReadPng(const std::string& path, PngImage& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open '" + path + "'";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                    std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error);
}

}  // namespace hx::sdl
