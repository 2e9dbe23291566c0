/*
 * Streams 16-bit stereo sound into a WAV file whose length is not known in advance. Create writes
 * a header for zero frames, Write appends samples behind it and from time to time has WriteHeader
 * bring the sizes up to date, and Finish does so once more before closing. An I/O error sets
 * `failed_`, which stops further writes and decides what Finish returns.
 */
#include "app/WavFile.h"

#include "app/Printable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace hx {
namespace {

// 12 bytes of RIFF header, 24 of format chunk and 8 that open the data chunk.
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kFrameBytes = 4;  // two 16-bit samples
// The sizes in the header are 32-bit: the data may not grow past this.
constexpr std::uint64_t kMaxFrames = (0xFFFFFFFFull - kHeaderBytes) / kFrameBytes;

void Put16(unsigned char*& p, std::uint32_t v) {
    *p++ = static_cast<unsigned char>(v & 0xFF);
    *p++ = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(unsigned char*& p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

// Create and Finish zero errno first, so an older error is not reported here.
std::string Reason() {
    return errno != 0 ? std::strerror(errno) : "write failed";
}

}  // namespace

std::unique_ptr<WavFile> WavFile::Create(const std::string& path, std::string& error) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write the sound file '" + Printable(path, 200) + "': " + Reason();
        return nullptr;
    }
    std::unique_ptr<WavFile> out(new WavFile(f, path));
    out->WriteHeader();
    if (out->failed_) {
        // Built before Discard, whose fclose and remove may change errno.
        error = "cannot write the sound file '" + Printable(path, 200) + "': " + Reason();
        out->Discard();
        return nullptr;
    }
    return out;
}

WavFile::~WavFile() {
    if (file_ != nullptr) {
        std::string ignored;
        Finish(ignored);
    }
}

void WavFile::WriteHeader() {
    const auto data = static_cast<std::uint32_t>(frames_ * kFrameBytes);
    unsigned char h[kHeaderBytes];
    unsigned char* p = h;
    std::memcpy(p, "RIFF", 4);
    p += 4;
    // The RIFF size leaves out its own first 8 bytes: one second of sound, 176400 bytes, gives 36
    // + 176400 = 176436.
    Put32(p, kHeaderBytes - 8 + data);
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    Put32(p, 16);  // the format chunk's size
    Put16(p, 1);   // PCM
    Put16(p, 2);   // channels
    Put32(p, kRate);
    Put32(p, kRate * kFrameBytes);  // bytes a second
    Put16(p, kFrameBytes);
    Put16(p, 16);  // bits a sample
    std::memcpy(p, "data", 4);
    p += 4;
    Put32(p, data);
    const long end = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        failed_ = true;
    }
    // In a new file `end` is 0 and the position stays just behind the header, where samples start.
    // Later calls must go back to the end, or the next samples would overwrite earlier ones.
    if (end > 0 && std::fseek(file_, end, SEEK_SET) != 0) failed_ = true;
    framesInHeader_ = frames_;
}

void WavFile::Write(const std::int16_t* frames, std::size_t count) {
    if (file_ == nullptr || failed_ || full_) return;
    if (frames_ + count > kMaxFrames) {
        count = static_cast<std::size_t>(kMaxFrames - frames_);
        full_ = true;
    }
    // Little-endian, whatever the machine.
    unsigned char buf[4096];
    std::size_t done = 0;
    while (done < count && !failed_) {
        // At most 1024 frames fit the buffer, so 2500 go out as 1024, 1024 and 452.
        const std::size_t n = std::min(count - done, sizeof buf / kFrameBytes);
        unsigned char* p = buf;
        for (std::size_t i = 0; i < 2 * n; ++i) {
            Put16(p, static_cast<std::uint16_t>(frames[2 * done + i]));
        }
        if (std::fwrite(buf, kFrameBytes, n, file_) != n) failed_ = true;
        done += n;
    }
    frames_ += done;
    if (frames_ - framesInHeader_ >= kRate) WriteHeader();
}

bool WavFile::Finish(std::string& error) {
    if (file_ == nullptr) return !failed_;
    errno = 0;
    WriteHeader();
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        error = "could not write the sound file '" + Printable(path_, 200) + "': " + Reason();
        return false;
    }
    return true;
}

void WavFile::Discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
}

}  // namespace hx
