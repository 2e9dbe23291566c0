#include "scene/Music.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace hx::sounds {
namespace {

constexpr int kRate = 44100;  // the clip's
// The parts are made at lower rates, which their highest harmonics stay well
// below, and raised to the clip's rate when they are mixed: the bells, the
// tune and their echo at half the rate, the pads and the bass at a quarter.
constexpr int kBright = kRate / 2;
constexpr int kLow = kRate / 4;
constexpr double kPi = 3.14159265358979323846;
constexpr float kBeat = 0.75f;  // 80 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr float kBar = kBeat * kBeatsPerBar;

std::size_t Frames(float seconds, int rate) {
    return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
}

float Hz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

using Wave = std::vector<float>;

// One period of a tone built from harmonics (amplitudes of the 1st, 2nd, ...),
// read with a 32-bit fixed-point phase: a table lookup per sample instead of
// a sine per harmonic, since a minute of music is several million samples.
class Wavetable {
  public:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;

    explicit Wavetable(std::initializer_list<float> harmonics) {
        for (int i = 0; i <= kSize; ++i) {
            double x = 0.0;
            int h = 1;
            for (float a : harmonics) x += a * std::sin(2.0 * kPi * h++ * i / kSize);
            table_[static_cast<std::size_t>(i)] = static_cast<float>(x);
        }
    }

    // The phase step of a tone at `hz`, `rate` samples a second.
    static std::uint32_t Step(float hz, int rate) {
        return static_cast<std::uint32_t>(std::llround(hz / rate * 4294967296.0));
    }
    // The tone at `phase` (a whole period is 2^32).
    float At(std::uint32_t phase) const {
        constexpr int kFracBits = 32 - kBits;
        constexpr float kFracScale = 1.0f / static_cast<float>(1u << kFracBits);
        const std::uint32_t k = phase >> kFracBits;
        const float f = static_cast<float>(phase & ((1u << kFracBits) - 1)) * kFracScale;
        return table_[k] + (table_[k + 1] - table_[k]) * f;
    }

    // Adds the tone at `hz`, shaped by `env` (`rate` samples a second), onto
    // `out`, which grows to the length of `env`.
    void AddTo(Wave& out, float hz, const Wave& env, int rate) const {
        const std::uint32_t step = Step(hz, rate);
        std::uint32_t phase = 0;
        out.resize(std::max(out.size(), env.size()), 0.0f);
        for (std::size_t i = 0; i < env.size(); ++i, phase += step) out[i] += env[i] * At(phase);
    }

  private:
    float table_[kSize + 1];
};

// Envelopes, `rate` samples a second, peak 1.

// Rises over `attack` seconds, eases from 1 to `hold` until `length`, then
// fades out over `release`: a pad or a sung note.
Wave Swell(float attack, float length, float hold, float release, int rate) {
    Wave e(Frames(length + release, rate));
    const std::size_t a = Frames(attack, rate);
    const std::size_t n = Frames(length, rate);
    for (std::size_t i = 0; i < e.size(); ++i) {
        float v = 1.0f + (hold - 1.0f) * static_cast<float>(std::min(i, n)) / static_cast<float>(n);
        if (i < a) {
            const float s = std::sin(0.5f * static_cast<float>(kPi) * static_cast<float>(i) /
                                     static_cast<float>(a));
            v *= s * s;
        }
        if (i >= n) {
            const float c = std::cos(0.5f * static_cast<float>(kPi) * static_cast<float>(i - n) /
                                     static_cast<float>(e.size() - n));
            v *= c * c;
        }
        e[i] = v;
    }
    return e;
}

// A struck note: a few milliseconds up, then an exponential fall at
// `fallRate` per second, faded to zero over the last fifth.
Wave Strike(float length, float fallRate, int rate) {
    Wave e(Frames(length, rate));
    const std::size_t a = Frames(0.004f, rate);
    const std::size_t fade = e.size() / 5;
    const float k = std::exp(-fallRate / static_cast<float>(rate));
    float fall = 1.0f;
    for (std::size_t i = 0; i < e.size(); ++i) {
        float v = fall * std::min(1.0f, static_cast<float>(i) / static_cast<float>(a));
        if (i + fade > e.size()) v *= static_cast<float>(e.size() - i) / static_cast<float>(fade);
        e[i] = v;
        fall *= k;
    }
    return e;
}

// A stereo part of the whole loop at its own sample rate.
struct Bus {
    Bus(int sampleRate, float seconds)
        : rate(sampleRate), l(Frames(seconds, sampleRate), 0.0f), r(l.size(), 0.0f) {}
    int rate;
    Wave l, r;
};

// Where a note placed at `at` seconds (before 0 counts from the end) lands
// on each side of `s`, and how loud: panned from -1 (left) to 1 (right) with
// equal power, the far side `haas` seconds later, which widens it without
// changing its loudness.
struct Landing {
    std::size_t left, right;
    float gainLeft, gainRight;
};
Landing Land(const Bus& s, float at, float pan, float gain, float haas) {
    const auto n = static_cast<long long>(s.l.size());
    const float angle = (pan + 1.0f) * 0.25f * static_cast<float>(kPi);
    const long long t = std::llround(at * static_cast<float>(s.rate));
    const auto late = static_cast<long long>(Frames(haas * std::fabs(pan), s.rate));
    auto wrap = [n](long long f) { return static_cast<std::size_t>((f % n + n) % n); };
    return {wrap(t + (pan > 0.0f ? late : 0)), wrap(t + (pan < 0.0f ? late : 0)),
            gain * std::cos(angle), gain * std::sin(angle)};
}

// out[at + i] += gain * w[i], wrapping past the end to the start: a note that
// rings over the end of the loop is heard at its start, so the seam is silent.
void AddWrapped(Wave& out, const Wave& w, std::size_t at, float gain) {
    const std::size_t n = out.size();
    const std::size_t first = std::min(w.size(), n - at);
    float* __restrict dst = out.data() + at;
    const float* __restrict src = w.data();
    for (std::size_t i = 0; i < first; ++i) dst[i] += gain * src[i];
    for (std::size_t i = first; i < w.size(); ++i) out[(i - first) % n] += gain * src[i];
}

// Places a made note (see Land).
void Place(Bus& s, const Wave& w, float at, float pan, float gain, float haas = 0.0f) {
    const Landing d = Land(s, at, pan, gain, haas);
    AddWrapped(s.l, w, d.left, d.gainLeft);
    AddWrapped(s.r, w, d.right, d.gainRight);
}

// Plays `tone` at `midi`, shaped by `env`, straight into `s` (see Land): for
// notes that are not worth keeping.
void Play(Bus& s, const Wavetable& tone, int midi, const Wave& env, float at, float pan, float gain,
          float haas) {
    const Landing d = Land(s, at, pan, gain, haas);
    const std::size_t n = s.l.size();
    const std::uint32_t step = Wavetable::Step(Hz(midi), s.rate);
    std::uint32_t phase = 0;
    std::size_t l = d.left;
    std::size_t r = d.right;
    for (std::size_t i = 0; i < env.size(); ++i, phase += step) {
        const float v = env[i] * tone.At(phase);
        s.l[l] += d.gainLeft * v;
        s.r[r] += d.gainRight * v;
        if (++l == n) l = 0;
        if (++r == n) r = 0;
    }
}

// A ping-pong echo: each side hears the other `first` seconds (left) or
// `second` seconds (right) later, then itself after both. Taps reach back
// across the seam, so the echo of the end sounds at the start. It is worked
// from the end backwards in place, so every tap reads an earlier frame,
// which is still the dry sound, except those that wrap: the ends they read
// are kept aside first (EchoStart). EchoPart then does the frames from `hi`
// down to `lo`; the parts must come from the end down to 0.
struct EchoTaps {
    std::size_t a, b, ab;
    float g1, g2;
    Wave tailL, tailR;
};
EchoTaps EchoStart(const Bus& s, float first, float second, float g1, float g2) {
    const std::size_t a = Frames(first, s.rate);
    const std::size_t b = Frames(second, s.rate);
    const std::size_t ab = a + b;
    return {a,
            b,
            ab,
            g1,
            g2,
            Wave(s.l.end() - static_cast<std::ptrdiff_t>(ab), s.l.end()),
            Wave(s.r.end() - static_cast<std::ptrdiff_t>(ab), s.r.end())};
}
void EchoPart(Bus& s, const EchoTaps& e, std::size_t lo, std::size_t hi) {
    const std::size_t a = e.a, b = e.b, ab = e.ab;
    const float g1 = e.g1, g2 = e.g2;
    for (std::size_t i = hi; i-- > std::max(lo, ab);) {
        const float l = s.l[i] + g1 * s.r[i - a] + g2 * s.l[i - ab];
        const float r = s.r[i] + g1 * s.l[i - b] + g2 * s.r[i - ab];
        s.l[i] = l;
        s.r[i] = r;
    }
    auto dry = [ab](const Wave& ch, const Wave& tail, std::size_t i, std::size_t back) {
        return i >= back ? ch[i - back] : tail[ab + i - back];
    };
    for (std::size_t i = std::min(hi, ab); i-- > lo;) {
        const float l = s.l[i] + g1 * dry(s.r, e.tailR, i, a) + g2 * dry(s.l, e.tailL, i, ab);
        const float r = s.r[i] + g1 * dry(s.l, e.tailL, i, b) + g2 * dry(s.r, e.tailR, i, ab);
        s.l[i] = l;
        s.r[i] = r;
    }
}

// The score. Notes are MIDI numbers (60 is middle C).
struct Chord {
    int pad[4];  // the held chord, low to high
    int bass;
    int arp[4];  // the bell tones, an octave up
};
constexpr Chord kCmaj7{{48, 52, 55, 59}, 36, {60, 64, 67, 71}};
constexpr Chord kAm7{{48, 52, 55, 57}, 45, {57, 60, 64, 67}};
constexpr Chord kFmaj7{{48, 53, 57, 64}, 41, {60, 64, 65, 69}};
constexpr Chord kG6{{50, 55, 59, 64}, 43, {59, 62, 64, 67}};
constexpr Chord kDm7{{50, 53, 57, 60}, 38, {57, 60, 62, 65}};
constexpr Chord kG7sus4{{50, 55, 60, 65}, 43, {60, 62, 65, 67}};
constexpr Chord kEm7{{52, 55, 59, 62}, 40, {59, 62, 64, 67}};
constexpr Chord kGsus4{{50, 55, 57, 60}, 43, {57, 60, 62, 67}};
constexpr Chord kFm6{{50, 53, 56, 60}, 41, {56, 60, 62, 65}};
constexpr Chord kCadd9{{48, 52, 55, 62}, 36, {62, 64, 67, 72}};

// Three phrases of eight bars: the theme, a rise through the relative minor,
// and the theme again with a borrowed minor chord before the turn back.
constexpr const Chord* kBars[] = {
    &kCmaj7, &kAm7,   &kFmaj7, &kG6,  &kCmaj7, &kAm7, &kDm7,   &kG7sus4,
    &kFmaj7, &kG6,    &kEm7,   &kAm7, &kDm7,   &kEm7, &kFmaj7, &kGsus4,
    &kAm7,   &kFmaj7, &kCadd9, &kG6,  &kFmaj7, &kFm6, &kCmaj7, &kG7sus4,
};
constexpr int kBarCount = static_cast<int>(sizeof kBars / sizeof kBars[0]);

// Bell patterns in eighths: the index into the chord's bell tones, -1 rests.
constexpr int kSparse[8] = {0, -1, 2, -1, 1, -1, 3, -1};
constexpr int kFlowing[8] = {0, 1, 2, 3, 2, 1, 2, 3};
constexpr int kRocking[8] = {0, 2, 1, 3, -1, 2, 1, -1};
constexpr int kFalling[8] = {3, 1, 2, 0, 3, 1, 2, -1};
constexpr int kLast[8] = {0, 1, 2, 3, -1, -1, -1, -1};
const int* BellPattern(int bar) {
    if (bar == kBarCount - 1) return kLast;
    if (bar < 4) return kSparse;
    if (bar < 8) return kFlowing;
    if (bar < 16) return kRocking;
    return kFalling;
}

// The tune: bar, beat in the bar, note, length in beats. The first four bars
// leave it out, so the loop opens on the chords alone.
struct TuneNote {
    int bar;
    float beat;
    int note;
    int beats;
};
constexpr TuneNote kTune[] = {
    {4, 0, 76, 2},  {4, 2, 74, 1},  {4, 3, 72, 1},  {5, 0, 76, 3},  {5, 3, 79, 1},  {6, 0, 77, 2},
    {6, 2, 76, 1},  {6, 3, 74, 1},  {7, 0, 74, 3},  {8, 0, 81, 2},  {8, 2, 79, 1},  {8, 3, 77, 1},
    {9, 0, 76, 2},  {9, 2, 74, 2},  {10, 0, 71, 1}, {10, 1, 74, 1}, {10, 2, 79, 2}, {11, 0, 76, 4},
    {12, 0, 77, 2}, {12, 2, 81, 1}, {12, 3, 79, 1}, {13, 0, 79, 2}, {13, 2, 76, 2}, {14, 0, 84, 2},
    {14, 2, 81, 1}, {14, 3, 79, 1}, {15, 0, 79, 2}, {15, 2, 74, 2}, {16, 0, 72, 1}, {16, 1, 76, 1},
    {16, 2, 81, 2}, {17, 0, 79, 2}, {17, 2, 77, 1}, {17, 3, 76, 1}, {18, 0, 74, 2}, {18, 2, 76, 2},
    {19, 0, 74, 4}, {20, 0, 81, 2}, {20, 2, 79, 1}, {20, 3, 77, 1}, {21, 0, 80, 2}, {21, 2, 79, 1},
    {21, 3, 77, 1}, {22, 0, 76, 4},
};

// A voice's notes, made once per pitch from one or two tones, each with its
// own envelope.
class Notes {
  public:
    Notes(int rate, const Wavetable& tone, Wave env, const Wavetable* overtone = nullptr,
          Wave overtoneEnv = {})
        : rate_(rate),
          tone_(tone),
          env_(std::move(env)),
          overtone_(overtone),
          overtoneEnv_(std::move(overtoneEnv)) {}
    const Wave& operator()(int midi) {
        auto [it, fresh] = notes_.try_emplace(midi);
        if (fresh) {
            tone_.AddTo(it->second, Hz(midi), env_, rate_);
            if (overtone_ != nullptr) overtone_->AddTo(it->second, Hz(midi), overtoneEnv_, rate_);
        }
        return it->second;
    }

  private:
    int rate_;
    const Wavetable& tone_;
    Wave env_;
    const Wavetable* overtone_;
    Wave overtoneEnv_;
    std::map<int, Wave> notes_;
};

// Adds frames [lo, hi) of `from`, at a rate `into.rate / from.rate` times
// lower, onto `into`, interpolating between its samples (the last one leads
// back to the first).
void MixDown(Bus& into, const Bus& from, std::size_t lo, std::size_t hi) {
    const std::size_t k = static_cast<std::size_t>(into.rate / from.rate);
    const float step = 1.0f / static_cast<float>(k);
    const std::size_t n = from.l.size();
    assert(into.l.size() == n * k && "both parts span the same whole loop");
    for (std::size_t j = lo; j < hi; ++j) {
        const std::size_t next = j + 1 < n ? j + 1 : 0;
        const float dl = (from.l[next] - from.l[j]) * step;
        const float dr = (from.r[next] - from.r[j]) * step;
        for (std::size_t q = 0; q < k; ++q) {
            into.l[j * k + q] += from.l[j] + dl * static_cast<float>(q);
            into.r[j * k + q] += from.r[j] + dr * static_cast<float>(q);
        }
    }
}

float Loudest(const Wave& w) {
    float top = 0.0f;
    for (float v : w) {
        const float a = std::fabs(v);
        if (a > top) top = a;
    }
    return top;
}

// The scale that makes the bus's loudest sample `peak` of full scale.
// Interpolating never overshoots the samples around it, so the peak is found
// at the lower rate.
float OutputScale(const Bus& s, float peak) {
    const float top = std::max(Loudest(s.l), Loudest(s.r));
    return top > 0.0f ? peak * 32767.0f / top : 0.0f;
}

// Frames [lo, hi) of the bus at twice its rate, interleaved left and right
// and scaled, appended to `out`.
void Output(const Bus& s, float scale, std::size_t lo, std::size_t hi,
            std::vector<std::int16_t>& out) {
    const std::size_t n = s.l.size();
    // Rounds to nearest without a branch on the sign, which would be
    // mispredicted at every other sample: the offset keeps it positive.
    auto sample = [scale](float v) {
        return static_cast<std::int16_t>(static_cast<int>(v * scale + 32768.5f) - 32768);
    };
    for (std::size_t j = lo; j < hi; ++j) {
        const std::size_t next = j + 1 < n ? j + 1 : 0;
        out.push_back(sample(s.l[j]));
        out.push_back(sample(s.r[j]));
        out.push_back(sample(0.5f * (s.l[j] + s.l[next])));
        out.push_back(sample(0.5f * (s.r[j] + s.r[next])));
    }
}

// Splits [0, n) into `parts` ranges, for work done a range a piece.
std::vector<std::pair<std::size_t, std::size_t>> Ranges(std::size_t n, std::size_t parts) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t k = 0; k < parts; ++k) out.emplace_back(n * k / parts, n * (k + 1) / parts);
    return out;
}

constexpr float kLoopSeconds = kBar * static_cast<float>(kBarCount);

}  // namespace

std::size_t MusicFrames() {
    // Made at the bright parts' rate, then doubled (see Output).
    return 2 * Frames(kLoopSeconds, kBright);
}

// The music's state while it is made, and the pieces that make it, in order.
struct MusicMaker::Work {
    Work() : bright(kBright, kLoopSeconds), low(kLow, kLoopSeconds) {}
    Bus bright;
    Bus low;
    std::vector<std::function<void(Work&)>> pieces;
    std::size_t next = 0;
    EchoTaps echo;
    float scale = 0.0f;
    std::vector<std::int16_t> samples;
};

MusicMaker::MusicMaker() : work_(std::make_unique<Work>()) {
    static const Wavetable kPadTone{1.0f, 0.30f, 0.12f, 0.06f, 0.03f};
    static const Wavetable kBassTone{1.0f, 0.25f, 0.08f};
    static const Wavetable kBellBody{1.0f, 0.0f, 0.0f, 0.15f};
    static const Wavetable kBellShine{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.4f};
    static const Wavetable kTuneTone{1.0f, 0.08f, 0.18f, 0.0f, 0.05f};
    constexpr float kPadLeadIn = 0.3f;
    auto& pieces = work_->pieces;

    // Bells and bass repeat a few pitches, so their notes are kept; tune and
    // pad notes seldom come back and are played straight in.
    auto bell = std::make_shared<Notes>(kBright, kBellBody, Strike(1.0f, 2.6f, kBright),
                                        &kBellShine, Strike(0.3f, 12.0f, kBright));
    auto bass = std::make_shared<Notes>(kLow, kBassTone, Strike(1.8f, 1.4f, kLow));

    // Bells and tune go through the echo; pads and bass stay dry. A bar of
    // bells a piece.
    for (int bar = 0; bar < kBarCount; ++bar) {
        pieces.push_back([bar, bell](Work& w) {
            const int* pattern = BellPattern(bar);
            for (int k = 0; k < 8; ++k) {
                if (pattern[k] < 0) continue;
                const float gain = k == 0 ? 0.20f : (k % 2 == 0 ? 0.16f : 0.12f);
                const float pan = k % 2 == 0 ? -0.5f : 0.5f;
                Place(w.bright, (*bell)(kBars[bar]->arp[pattern[k]]), kBar * bar + kBeat * 0.5f * k,
                      pan, gain);
            }
        });
    }
    // The tune, a few notes a piece.
    auto tuneEnvelopes = std::make_shared<std::map<int, Wave>>();
    constexpr std::size_t kTuneNotes = sizeof kTune / sizeof kTune[0];
    constexpr std::size_t kNotesAPiece = 6;
    for (std::size_t first = 0; first < kTuneNotes; first += kNotesAPiece) {
        const std::size_t last = std::min(first + kNotesAPiece, kTuneNotes);
        pieces.push_back([first, last, tuneEnvelopes](Work& w) {
            for (std::size_t i = first; i < last; ++i) {
                const TuneNote& t = kTune[i];
                auto [env, fresh] = tuneEnvelopes->try_emplace(t.beats);
                if (fresh) {
                    env->second = Swell(0.09f, kBeat * static_cast<float>(t.beats) - 0.05f, 0.8f,
                                        0.35f, kBright);
                }
                Play(w.bright, kTuneTone, t.note, env->second, kBar * t.bar + kBeat * t.beat, 0.25f,
                     0.24f, 0.006f);
            }
        });
    }
    // The echo, the mix and the output, a range of frames a piece.
    constexpr std::size_t kRangesAPass = 12;
    pieces.push_back(
        [](Work& w) { w.echo = EchoStart(w.bright, kBeat * 0.5f, kBeat * 0.56f, 0.30f, 0.12f); });
    const auto brightRanges = Ranges(work_->bright.l.size(), kRangesAPass);
    for (auto it = brightRanges.rbegin(); it != brightRanges.rend(); ++it) {
        pieces.push_back([range = *it](Work& w) {
            EchoPart(w.bright, w.echo, range.first, range.second);
            if (range.first == 0) w.echo = {};
        });
    }

    // Pads: a tone held over several chords is one long note, not a new
    // swell every bar; each of the four voices has its own place across. A
    // bar a piece.
    static constexpr float kPadPan[4] = {-0.6f, -0.2f, 0.2f, 0.6f};
    auto padEnvelopes = std::make_shared<std::map<int, Wave>>();
    for (int bar = 0; bar < kBarCount; ++bar) {
        pieces.push_back([bar, padEnvelopes](Work& w) {
            for (int v = 0; v < 4; ++v) {
                const int note = kBars[bar]->pad[v];
                const auto held = [note](int b) {
                    const int* p = kBars[(b + kBarCount) % kBarCount]->pad;
                    return std::find(p, p + 4, note) != p + 4;
                };
                if (bar > 0 && held(bar - 1)) continue;  // already sounding
                int bars = 1;
                while (bar + bars < kBarCount && held(bar + bars)) ++bars;
                auto [env, fresh] = padEnvelopes->try_emplace(bars);
                if (fresh) {
                    env->second =
                        Swell(0.8f, kPadLeadIn + kBar * static_cast<float>(bars), 0.8f, 1.0f, kLow);
                }
                Play(w.low, kPadTone, note, env->second, kBar * bar - kPadLeadIn, kPadPan[v], 0.15f,
                     0.009f);
            }
        });
    }

    // Bass: the root on the first beat, its fifth on the third; the last bar
    // holds the root alone.
    pieces.push_back([bass](Work& w) {
        for (int bar = 0; bar < kBarCount; ++bar) {
            const int root = kBars[bar]->bass;
            Place(w.low, (*bass)(root), kBar * bar, 0.0f, 0.42f);
            if (bar != kBarCount - 1)
                Place(w.low, (*bass)(root + 7), kBar * bar + 2 * kBeat, 0.0f, 0.3f);
        }
    });
    for (const auto& range : Ranges(work_->low.l.size(), kRangesAPass)) {
        pieces.push_back([range](Work& w) { MixDown(w.bright, w.low, range.first, range.second); });
    }
    pieces.push_back([](Work& w) {
        w.scale = OutputScale(w.bright, kMusicPeak);
        w.samples.reserve(4 * w.bright.l.size());
    });
    for (const auto& range : brightRanges) {
        pieces.push_back(
            [range](Work& w) { Output(w.bright, w.scale, range.first, range.second, w.samples); });
    }
}

MusicMaker::~MusicMaker() = default;

bool MusicMaker::MakeSome() {
    Work& w = *work_;
    if (w.next == w.pieces.size()) return false;
    w.pieces[w.next++](w);
    return w.next < w.pieces.size();
}

std::shared_ptr<AudioClip> MusicMaker::Clip() {
    Work& w = *work_;
    while (MakeSome()) {
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->sampleRate = kRate;
    clip->channels = 2;
    clip->samples = std::move(w.samples);
    return clip;
}

std::shared_ptr<AudioClip> MakeMusic() {
    return MusicMaker().Clip();
}

}  // namespace hx::sounds
