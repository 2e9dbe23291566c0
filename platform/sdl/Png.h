#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hx::sdl {

// An 8-bit RGBA picture, rows from the top, 4 bytes a pixel.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Writes `img` as a PNG file: each row filtered with whichever of the five
// PNG filters suits it best, then deflated. False, with a log line, when the
// file cannot be written.
bool WritePng(const std::string& path, const PngImage& img);
// The bytes of that file, for writing elsewhere; empty if zlib fails.
std::vector<std::uint8_t> EncodePng(const PngImage& img);

// Reads 8-bit RGB or RGBA PNGs, not interlaced, with any scanline filters:
// what WritePng makes and what other writers make of such pictures. Every
// checksum is verified. False with a reason in `error` for anything else.
bool DecodePng(const std::vector<std::uint8_t>& bytes, PngImage& out, std::string& error);
bool ReadPng(const std::string& path, PngImage& out, std::string& error);

// The checksums PNG uses, exposed for tests.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t n, std::uint32_t adler = 1);

}  // namespace hx::sdl
