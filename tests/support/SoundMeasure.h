#pragma once

// Measuring sound the way a listener's tools would: a WAV file read back
// field by field, peaks and clipped samples, and how much of a signal's
// energy lies above a frequency.

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hx::test {

struct Wav {
    bool ok = false;
    std::string problem;  // why it is not a WAV file as written
    int format = 0;       // 1: PCM
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::size_t fileSize = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads a canonical 44-byte-header WAV file of 16-bit samples.
inline Wav ReadWav(const std::string& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    const std::string b = s.str();
    w.fileSize = b.size();
    const auto u16 = [&b](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 44) {
        w.problem = "shorter than a header";
        return w;
    }
    if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0) {
        w.problem = "not the RIFF/WAVE/fmt/data layout";
        return w;
    }
    if (u32(16) != 16) {
        w.problem = "a format chunk of another size";
        return w;
    }
    w.riffSize = u32(4);
    w.format = static_cast<int>(u16(20));
    w.channels = static_cast<int>(u16(22));
    w.rate = static_cast<int>(u32(24));
    w.bitsPerSample = static_cast<int>(u16(34));
    w.dataSize = u32(40);
    const auto block = static_cast<int>(u16(32));
    if (static_cast<int>(u32(28)) != w.rate * block || block != w.channels * w.bitsPerSample / 8) {
        w.problem = "byte rate or block size that does not follow from the format";
        return w;
    }
    if (w.bitsPerSample != 16 || w.dataSize % 2 != 0 || 44 + w.dataSize > b.size()) {
        w.problem = "data that is not whole 16-bit samples in the file";
        return w;
    }
    w.samples.resize(w.dataSize / 2);
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        w.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    }
    w.ok = true;
    return w;
}

// The loudest sample, in dBFS (full scale 32768).
inline double PeakDbfs(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

// Samples at the end of the 16-bit range: where a mix that ran over was cut.
inline std::size_t ClippedSamples(const std::vector<std::int16_t>& s) {
    std::size_t n = 0;
    for (std::int16_t v : s) n += v >= 32767 || v <= -32767;
    return n;
}

// One channel (`channel` of `channels`) of interleaved samples, as floats of
// full scale.
inline std::vector<double> Channel(const std::vector<std::int16_t>& s, int channels, int channel) {
    std::vector<double> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < s.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(s[i] / 32768.0);
    }
    return out;
}

// In-place radix-2 transform; the size is a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> z(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

// The power spectrum of `x` at `rate`: the power of each bin and its
// frequency, over a transform of the next power of two at or above x's size.
struct Spectrum {
    std::vector<double> power;  // sums to the signal's energy (sum of x²)
    double binHz = 0.0;
};
inline Spectrum PowerSpectrum(const std::vector<double>& x, int rate) {
    std::size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    Fft(a);
    Spectrum s;
    s.binHz = static_cast<double>(rate) / static_cast<double>(n);
    s.power.resize(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double twice = k == 0 || k == n / 2 ? 1.0 : 2.0;  // both halves of the spectrum
        s.power[k] = twice * std::norm(a[k]) / static_cast<double>(n);
    }
    return s;
}

// The level of what `x` holds above `hz`, as the RMS over all of x in dBFS
// (a full-scale sine being 0 dBFS).
inline double LevelAboveDbfs(const std::vector<double>& x, int rate, double hz) {
    const Spectrum s = PowerSpectrum(x, rate);
    double e = 0.0;
    for (std::size_t k = 0; k < s.power.size(); ++k) {
        if (static_cast<double>(k) * s.binHz >= hz) e += s.power[k];
    }
    const double meanSquare = e / static_cast<double>(x.size());
    return 10.0 * std::log10(2.0 * meanSquare + 1e-30);
}

// The frequency of the strongest bin of `x` between `lo` and `hi`.
inline double StrongestHz(const std::vector<double>& x, int rate, double lo, double hi) {
    const Spectrum s = PowerSpectrum(x, rate);
    double best = 0.0, at = 0.0;
    for (std::size_t k = 0; k < s.power.size(); ++k) {
        const double f = static_cast<double>(k) * s.binHz;
        if (f >= lo && f <= hi && s.power[k] > best) {
            best = s.power[k];
            at = f;
        }
    }
    return at;
}

}  // namespace hx::test
