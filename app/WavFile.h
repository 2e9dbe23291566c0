#pragma once

#include "runtime/Audio.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace hx {

// A WAV file of 16-bit stereo at 44100 Hz that the mix is written into as it
// is made. Its header counts what was written so far at least once a second
// of sound, so that a run that is killed still leaves a file that plays.
// Write may come from the thread that mixes; Create, Finish and Discard
// belong to the thread that made the file, once nothing mixes into it any
// more.
class WavFile final : public MixSink {
  public:
    static constexpr int kRate = 44100;

    // Creates (or replaces) the file; null with a one-line `error` when it
    // cannot be written.
    static std::unique_ptr<WavFile> Create(const std::string& path, std::string& error);
    ~WavFile() override;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    void Write(const std::int16_t* frames, std::size_t count) override;
    // Completes the header and closes the file; false with a one-line
    // `error` when any of it could not be written.
    bool Finish(std::string& error);
    // Closes and removes the file.
    void Discard();

  private:
    WavFile(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    void WriteHeader();

    std::FILE* file_;
    std::string path_;
    std::uint64_t frames_ = 0;
    std::uint64_t framesInHeader_ = 0;
    bool failed_ = false;
    bool full_ = false;  // reached the largest size a WAV file can tell
};

}  // namespace hx
