/*
 * Writes RGBA pictures as PNG files and reads 8-bit RGB or RGBA ones back. Encoding filters the
 * rows, packs them into one zlib stream and wraps that in checksummed chunks; decoding runs the
 * steps backwards and widens RGB to RGBA. Both directions share Predict, so a filter and its
 * inverse use the same prediction. Reading reports a failure through its return value and an error
 * text, while writing logs the reason. No state is kept between calls.
 */
#include "platform/sdl/Png.h"

#include "runtime/Log.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hx::sdl {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far more than any screenshot; a header asking for more is refused rather
// than allocated.
constexpr std::size_t kMaxPixelBytes = std::size_t{1} << 28;

// The five scanline filters of PNG, by their type byte.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Picks whichever of left, above and upper left is nearest to a + b - c. With a = 10, b = 20, c =
// 12 the target is 18, the distances are 8, 2 and 6, and b wins. PNG fixes the tie order a, b, c,
// so changing the comparisons would garble files from other programs.
std::uint8_t PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The predictor of byte `i` of `row` as PNG defines them, from the byte `bpp`
// back in the same row, the byte above in `up` (all zero above the first row)
// and the one above that.
template <std::uint8_t kType>
inline std::uint8_t Predict(const std::uint8_t* row, const std::uint8_t* up, std::size_t i,
                            std::size_t bpp) {
    // The first pixel has no left neighbour, so its missing bytes count as 0.
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = up[i];
    if constexpr (kType == kSub) return static_cast<std::uint8_t>(a);
    if constexpr (kType == kUp) return static_cast<std::uint8_t>(b);
    // The sum is taken in int: 255 and 255 average to 255, where a byte sum would wrap.
    if constexpr (kType == kAverage) return static_cast<std::uint8_t>((a + b) / 2);
    if constexpr (kType == kPaeth) return PaethPredictor(a, b, i >= bpp ? up[i - bpp] : 0);
    return 0;
}

// Filters a row with one type into `out`; gives the sum of the filtered bytes
// read as signed magnitudes.
template <std::uint8_t kType>
std::uint64_t FilterWith(const std::uint8_t* row, const std::uint8_t* up, std::size_t n,
                         std::size_t bpp, std::uint8_t* out) {
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The difference wraps modulo 256, which the inverse undoes: 3 predicted as 5 is stored as
        // 254, at a cost of 2.
        const auto v = static_cast<std::uint8_t>(row[i] - Predict<kType>(row, up, i, bpp));
        out[i] = v;
        cost += v < 128 ? v : 256u - v;
    }
    return cost;
}

// Must run left to right: Predict reads bytes of this row that are already restored, and `up` has
// to be a restored row too. The addition wraps, so 254 plus a prediction of 5 gives back 3.
template <std::uint8_t kType>
void UnfilterWith(std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp) {
    for (std::size_t i = 0; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + Predict<kType>(row, up, i, bpp));
}

// Appends one filtered row (its type byte first), with whichever type gives
// the smallest sum of signed magnitudes: the usual heuristic, which favours
// the runs of small numbers that deflate packs best.
void FilterRow(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp,
               std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& scratch) {
    // One slice of `n` bytes per filter, in the order of the type bytes, so the index of the
    // cheapest is also the byte to write.
    scratch.resize(5 * n);
    std::uint8_t* s = scratch.data();
    const std::uint64_t costs[5] = {FilterWith<kNone>(row, up, n, bpp, s),
                                    FilterWith<kSub>(row, up, n, bpp, s + n),
                                    FilterWith<kUp>(row, up, n, bpp, s + 2 * n),
                                    FilterWith<kAverage>(row, up, n, bpp, s + 3 * n),
                                    FilterWith<kPaeth>(row, up, n, bpp, s + 4 * n)};
    // min_element returns the first of equal costs, so a row of zeros is stored with kNone.
    const std::size_t best = static_cast<std::size_t>(std::min_element(costs, costs + 5) - costs);
    out.push_back(static_cast<std::uint8_t>(best));
    out.insert(out.end(), s + best * n, s + (best + 1) * n);
}

// Undoes the filter of one row in place; false for an unknown filter type.
bool UnfilterRow(std::uint8_t type, std::uint8_t* row, const std::uint8_t* up, std::size_t n,
                 std::size_t bpp) {
    switch (type) {
        case kNone:
            return true;
        case kSub:
            UnfilterWith<kSub>(row, up, n, bpp);
            return true;
        case kUp:
            UnfilterWith<kUp>(row, up, n, bpp);
            return true;
        case kAverage:
            UnfilterWith<kAverage>(row, up, n, bpp);
            return true;
        case kPaeth:
            UnfilterWith<kPaeth>(row, up, n, bpp);
            return true;
        default:
            return false;
    }
}

// Inflates a whole zlib stream into exactly `expected` bytes. zlib checks the
// stream's own checksum; data that ends early or runs long is refused.
bool Inflate(const std::vector<std::uint8_t>& z, std::size_t expected,
             std::vector<std::uint8_t>& raw, std::string& error) {
    raw.assign(expected, 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(z.data());
    zs.avail_in = static_cast<uInt>(z.size());
    zs.next_out = raw.data();
    zs.avail_out = static_cast<uInt>(raw.size());
    const int rc = inflate(&zs, Z_FINISH);
    const bool filled = zs.total_out == expected;
    const std::string message = zs.msg != nullptr ? zs.msg : "";
    inflateEnd(&zs);
    // Both conditions matter: the stream can end before the buffer is full, or fill the buffer and
    // still have data to give.
    if (rc == Z_STREAM_END && filled) return true;
    if (rc == Z_DATA_ERROR) {
        error = message.find("check") != std::string::npos ? "zlib checksum mismatch"
                                                           : "bad deflate data";
    } else if (rc == Z_STREAM_END || (filled && zs.avail_in > 0)) {
        error = "pixel data has the wrong size";
    } else {
        error = "truncated deflate data";
    }
    return false;
}

// PNG stores numbers with the highest byte first: 300 becomes 0, 0, 1, 44.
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

// The length counts only the data, while the checksum covers type and data. `start` is an index
// because the inserts may move the buffer.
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
    return static_cast<std::uint32_t>(crc32_z(crc, data, n));
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t n, std::uint32_t adler) {
    return static_cast<std::uint32_t>(adler32_z(adler, data, n));
}

// The caller must supply width * height * 4 bytes, since rows are read without a check here;
// WritePng tests this first. The result is empty when zlib cannot start.
std::vector<std::uint8_t> EncodePng(const PngImage& img) {
    constexpr std::size_t kBpp = 4;
    const std::size_t stride = static_cast<std::size_t>(img.width) * kBpp;
    const std::vector<std::uint8_t> zeros(stride, 0);
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(img.height));
    std::vector<std::uint8_t> scratch;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.rgba.data() + static_cast<std::size_t>(y) * stride;
        // Filters predict from the original row above, not its filtered form, since a decoder will
        // have restored that row by then.
        const std::uint8_t* up = y > 0 ? row - stride : zeros.data();
        FilterRow(row, up, stride, kBpp, raw, scratch);
    }

    // Level 6, zlib's usual balance: a full-screen shot takes a fraction of a second.
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        Log::Error("screenshot: zlib cannot start");
        return {};
    }
    // deflateBound gives the worst case for the settings above, so a single deflate call with
    // Z_FINISH can complete the stream; the resize then drops the unused tail.
    std::vector<std::uint8_t> z(deflateBound(&zs, static_cast<uLong>(raw.size())));
    zs.next_in = raw.data();
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = z.data();
    zs.avail_out = static_cast<uInt>(z.size());
    [[maybe_unused]] const int rc = deflate(&zs, Z_FINISH);
    assert(rc == Z_STREAM_END && "the output was sized by deflateBound");
    z.resize(zs.total_out);
    deflateEnd(&zs);

    std::vector<std::uint8_t> ihdr;
    PutU32(ihdr, static_cast<std::uint32_t>(img.width));
    PutU32(ihdr, static_cast<std::uint32_t>(img.height));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    // The signature's 8 bytes, three chunk frames of 12 and the 13-byte header make 57 besides the
    // packed data, so 64 extra is enough to append without reallocating.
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
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush.
    f.close();
    if (!f) {
        Log::Error("screenshot: cannot write '" + path + "'");
        return false;
    }
    return true;
}

// `out` is written only after every row has been restored, so a failed call leaves it as it was.
bool DecodePng(const std::vector<std::uint8_t>& bytes, PngImage& out, std::string& error) {
    if (bytes.size() < 8 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        error = "not a PNG file";
        return false;
    }
    int width = 0;
    int height = 0;
    // Stays 0 until a header is accepted, which is how a file without one is noticed after the
    // loop.
    int channels = 0;
    std::vector<std::uint8_t> z;
    bool ended = false;
    std::size_t pos = 8;
    while (!ended) {
        // Length, type and checksum take 12 bytes even around empty data. `pos` stays within the
        // file because each length is checked before it is added, so the unsigned subtraction
        // cannot wrap.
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
            // Sizes of 2^31 and more turn negative in the cast and are refused below, together
            // with zero.
            width = static_cast<int>(GetU32(data));
            height = static_cast<int>(GetU32(data + 4));
            if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0 || width <= 0 ||
                height <= 0) {
                error = "only 8-bit RGB or RGBA without interlacing is read";
                return false;
            }
            channels = data[9] == 6 ? 4 : 3;
        } else if (name == "IDAT") {
            // The zlib stream may be split at any byte across several IDAT chunks, so the pieces
            // are joined before inflating.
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
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // Each row has one filter byte ahead of its pixels: a 2x2 RGBA picture needs (8 + 1) * 2 = 18
    // bytes.
    if ((stride + 1) * static_cast<std::size_t>(height) > kMaxPixelBytes) {
        error = "picture too large";
        return false;
    }
    std::vector<std::uint8_t> raw;
    if (!Inflate(z, (stride + 1) * static_cast<std::size_t>(height), raw, error)) return false;
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
        // `line` points at the filter byte, so going back `stride` lands on the first pixel byte
        // of the row above, just past that row's filter byte. Rows go top to bottom because each
        // needs the one above restored.
        const std::uint8_t* up = y > 0 ? line - stride : zeros.data();
        if (!UnfilterRow(line[0], line + 1, up, stride, static_cast<std::size_t>(channels))) {
            error = "unknown scanline filter";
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
            // Three-channel pixels have no alpha byte to copy, so they become opaque.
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
    // The extra parentheses stop this from being read as a function declaration; the stream-buffer
    // iterators copy bytes without skipping white space.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                    std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error);
}

}  // namespace hx::sdl
