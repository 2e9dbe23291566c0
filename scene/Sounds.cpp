#include "scene/Sounds.h"

#include "scene/Music.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <utility>

namespace hx::sounds {
namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// Sine by table, with the phase in cycles: synthesis runs at start-up, so it
// must be quick (a table lookup instead of a library call per sample).
class SineTable {
  public:
    static constexpr int kSize = 4096;
    SineTable() {
        // The table has one entry more than kSize, so that interpolating from the last step, i =
        // 4095, still has a neighbour to read at 4096.
        for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(kTau * static_cast<float>(i) / kSize);
    }
    float operator()(float cycles) const {
        // Whole cycles drop out, so callers may pass a phase above 1: 1.25 cycles gives x = 1024,
        // a quarter turn, where the sine is 1.
        float x = (cycles - std::floor(cycles)) * kSize;
        int i = static_cast<int>(x);
        float f = x - static_cast<float>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    float table_[kSize + 1];
};
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// A clip's samples while it is made; none when nobody hears it (the clip then
// only keeps its length, and every helper below does nothing).
struct Buffer {
    std::size_t frames;
    std::vector<float> s;
    Buffer(float seconds, bool heard)
        : frames(static_cast<std::size_t>(seconds * kRate)), s(heard ? frames : 0, 0.0f) {}
};

// A tone whose pitch glides from f0 to f1, with a fast attack and an
// exponential decay; a touch of the octave makes it round rather than thin.
void Tone(Buffer& b, float start, float len, float f0, float f1, float amp, float decay,
          float octave = 0.25f) {
    const SineTable& sine = Sine();
    std::size_t i0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(len * kRate);
    float phase = 0.0f;  // cycles
    float fall = 1.0f;
    // Multiplying by this once per sample gives exp(-decay * t) without calling exp each time.
    // With a decay of 6 the level falls to about 0.55 after 0.1 s.
    const float fallStep = std::exp(-decay / kRate);
    for (std::size_t i = 0; i < n && i0 + i < b.s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / len;
        // The pitch moves linearly in Hz: a glide from 520 to 880 passes 700 halfway. Since it
        // changes per sample, the phase is accumulated rather than computed as f * t, which would
        // bend the glide.
        float f = f0 + (f1 - f0) * u;
        phase += f / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // A 4 ms rise and a 10 ms fade surround the decay, so the tone starts at zero and ends
        // near it. A jump at either end would be heard as a click.
        float env = std::min(1.0f, t / 0.004f) * fall * std::min(1.0f, (len - t) / 0.01f);
        fall *= fallStep;
        b.s[i0 + i] += amp * env * (sine(phase) + octave * sine(2.0f * phase));
    }
}

// A two-pole low-pass (Butterworth's), one sample at a time.
class LowPass {
  public:
    explicit LowPass(float cutoff) {
        const float w = kTau * cutoff / kRate;
        const float alpha = std::sin(w) / (2.0f * 0.70710678f);
        const float c = std::cos(w);
        const float a0 = 1.0f + alpha;
        b0_ = (1.0f - c) * 0.5f / a0;
        b1_ = (1.0f - c) / a0;
        a1_ = -2.0f * c / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    float operator()(float x) {
        const float y = b0_ * (x + x2_) + b1_ * x1_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float b0_, b1_, a1_, a2_;
    float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
};

// A breath of air: noise through a band-pass whose centre glides from f0 to
// f1, then through four poles of low-pass at `top`, so that it rustles rather
// than hisses (white noise reaches the top of hearing, and a band-pass alone
// lets much of that through). It swells over the first `attack` of its length
// and fades out to silence by the end, never stopping short.
void Whoosh(Buffer& b, float start, float len, float f0, float f1, float amp, std::uint32_t seed,
            float top = 3000.0f, float attack = 0.3f) {
    const SineTable& sine = Sine();
    std::size_t i0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(len * kRate);
    float low = 0.0f;
    float band = 0.0f;
    LowPass smooth1(top);
    LowPass smooth2(top);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < n && i0 + i < b.s.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        float white = static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
        float u = static_cast<float>(i) / static_cast<float>(n);
        float fc = f0 + (f1 - f0) * u;
        float k = 2.0f * sine(0.5f * fc / kRate);
        // State-variable filter, band-pass output.
        low += k * band;
        float high = white - low - 0.5f * band;
        band += k * high;
        // Quarter cycles of the sine table: a sin² rise, then a cos² fall.
        float env = u < attack ? sine(0.25f * u / attack)
                               : sine(0.25f + 0.25f * (u - attack) / (1.0f - attack));
        b.s[i0 + i] += amp * env * env * smooth2(smooth1(band));
    }
}

// Effects overlap (a deal plays fourteen, a cascade several at once) on top
// of the music; the mixer's limiter holds the sum under its ceiling, and this
// headroom keeps it from having to work in ordinary play.
constexpr float kEffectsHeadroom = 0.55f;

std::shared_ptr<AudioClip> Finish(const std::string& name, Buffer& b, float gain = 0.8f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    if (b.s.empty()) {
        clip->silentFrames = b.frames;
        return clip;
    }
    float peak = 1e-6f;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    float scale = gain * kEffectsHeadroom / peak;
    clip->samples.reserve(b.s.size());
    for (float v : b.s) {
        float c = std::clamp(v * scale, -1.0f, 1.0f);
        clip->samples.push_back(static_cast<std::int16_t>(std::lround(c * 32000.0f)));
    }
    return clip;
}

float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

std::shared_ptr<AudioClip> Chime(const std::string& name, std::vector<int> notes, float step,
                                 float gain, bool heard) {
    Buffer b(step * static_cast<float>(notes.size()) + 0.6f, heard);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        float f = Note(notes[k]);
        Tone(b, step * static_cast<float>(k), 0.6f, f, f, 1.0f, 6.0f, 0.3f);
        Tone(b, step * static_cast<float>(k), 0.4f, f * 3.0f, f * 3.0f, 0.12f, 12.0f, 0.0f);
    }
    return Finish(name, b, gain);
}

// Every effect by name, with the code that makes it: with `heard` false only
// its length (no samples).
struct Maker {
    const char* name;
    std::shared_ptr<AudioClip> (*make)(bool heard);
};

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {"blockAppear",
         [](bool heard) {
             Buffer b(0.14f, heard);
             Tone(b, 0, 0.14f, 520, 880, 1.0f, 22.0f);
             return Finish("blockAppear", b, 0.5f);
         }},
        {"blockClick",
         [](bool heard) {
             Buffer b(0.06f, heard);
             Tone(b, 0, 0.06f, 1300, 1100, 1.0f, 60.0f, 0.1f);
             return Finish("blockClick", b, 0.45f);
         }},
        {"blockMove",
         [](bool heard) {
             Buffer b(0.18f, heard);
             Whoosh(b, 0, 0.18f, 450, 1500, 1.0f, 7, 2600.0f, 0.25f);
             return Finish("blockMove", b, 0.38f);
         }},
        {"blockValUp",
         [](bool heard) {
             return Chime("blockValUp", {3, 10}, 0.06f, 0.6f, heard);
         }},
        {"blockDel",
         [](bool heard) {
             Buffer b(0.1f, heard);
             Tone(b, 0, 0.1f, 760, 420, 1.0f, 28.0f);
             return Finish("blockDel", b, 0.45f);
         }},
        {"gridTouch",
         [](bool heard) {
             Buffer b(0.045f, heard);
             Tone(b, 0, 0.045f, 1600, 1500, 1.0f, 80.0f, 0.0f);
             return Finish("gridTouch", b, 0.22f);
         }},
        {"dlgAppear",
         [](bool heard) {
             Buffer b(0.22f, heard);
             Whoosh(b, 0, 0.22f, 400, 1500, 1.0f, 11, 2800.0f);
             return Finish("dlgAppear", b, 0.36f);
         }},
        {"dlgDisappear",
         [](bool heard) {
             Buffer b(0.22f, heard);
             Whoosh(b, 0, 0.22f, 1500, 400, 1.0f, 13, 2800.0f, 0.2f);
             return Finish("dlgDisappear", b, 0.36f);
         }},
        {"btnGameOverGirl",
         [](bool heard) {
             return Chime("btnGameOverGirl", {7, 3, 0, -5}, 0.16f, 0.6f, heard);
         }},
        {"pathDeny",
         [](bool heard) {
             Buffer b(0.2f, heard);
             Tone(b, 0, 0.08f, 262, 247, 1.0f, 18.0f, 0.5f);
             Tone(b, 0.1f, 0.1f, 233, 220, 1.0f, 18.0f, 0.5f);
             return Finish("pathDeny", b, 0.45f);
         }},
        {"pathCango",
         [](bool heard) {
             Buffer b(0.09f, heard);
             Tone(b, 0, 0.09f, 560, 840, 1.0f, 30.0f);
             return Finish("pathCango", b, 0.4f);
         }},
        {"blockGo",
         [](bool heard) {
             Buffer b(0.26f, heard);
             Whoosh(b, 0, 0.26f, 700, 2600, 1.0f, 17, 3200.0f, 0.25f);
             return Finish("blockGo", b, 0.36f);
         }},
        {"blockGo0",
         [](bool heard) {
             return Chime("blockGo0", {12, 16, 19}, 0.04f, 0.4f, heard);
         }},
        {"blockGo1",
         [](bool heard) {
             return Chime("blockGo1", {14, 17, 21}, 0.04f, 0.4f, heard);
         }},
        {"blockGo2",
         [](bool heard) {
             return Chime("blockGo2", {16, 19, 24}, 0.04f, 0.4f, heard);
         }},
        {"enegyUp",
         [](bool heard) {
             return Chime("enegyUp", {0, 4, 7, 12}, 0.05f, 0.5f, heard);
         }},
        // Every merge sends a run along the energy bar: a soft breath, short,
        // so that a chain's runs do not pile up into a roar.
        {"progressGo",
         [](bool heard) {
             Buffer b(0.24f, heard);
             Whoosh(b, 0, 0.24f, 500, 1900, 1.0f, 19, 2800.0f, 0.2f);
             return Finish("progressGo", b, 0.26f);
         }},
        {"addStar",
         [](bool heard) {
             return Chime("addStar", {19, 24}, 0.07f, 0.5f, heard);
         }},
        {"badgeExchgBtnSndIn",
         [](bool heard) {
             return Chime("badgeExchgBtnSndIn", {7, 12}, 0.05f, 0.45f, heard);
         }},
        {"badgeExchgBtnSndOut",
         [](bool heard) {
             return Chime("badgeExchgBtnSndOut", {12, 7}, 0.05f, 0.45f, heard);
         }},
        {"electricArc",
         [](bool heard) {
             Buffer b(0.4f, heard);
             Whoosh(b, 0, 0.4f, 1800, 3600, 1.0f, 23, 4500.0f, 0.1f);
             Tone(b, 0, 0.4f, 110, 90, 0.4f, 4.0f, 0.8f);
             return Finish("electricArc", b, 0.35f);
         }},
        {"sndFocusOnGrid",
         [](bool heard) {
             Buffer b(0.18f, heard);
             Tone(b, 0, 0.18f, Note(15), Note(15), 1.0f, 14.0f, 0.2f);
             return Finish("sndFocusOnGrid", b, 0.4f);
         }},
        // A chain answers each further merge with a chord a step higher: C, D,
        // E, G, A, then the high C with its octave on top.
        {"blockCombo0",
         [](bool heard) {
             return Chime("blockCombo0", {3, 7, 10}, 0.05f, 0.5f, heard);
         }},
        {"blockCombo1",
         [](bool heard) {
             return Chime("blockCombo1", {5, 9, 12}, 0.05f, 0.52f, heard);
         }},
        {"blockCombo2",
         [](bool heard) {
             return Chime("blockCombo2", {7, 11, 14}, 0.05f, 0.54f, heard);
         }},
        {"blockCombo3",
         [](bool heard) {
             return Chime("blockCombo3", {10, 14, 17}, 0.05f, 0.56f, heard);
         }},
        {"blockCombo4",
         [](bool heard) {
             return Chime("blockCombo4", {12, 16, 19}, 0.05f, 0.58f, heard);
         }},
        {"blockCombo5",
         [](bool heard) {
             return Chime("blockCombo5", {15, 19, 22, 27}, 0.05f, 0.6f, heard);
         }},
        {"blockFly",
         [](bool heard) {
             Buffer b(0.14f, heard);
             Whoosh(b, 0, 0.14f, 900, 2200, 1.0f, 29, 3000.0f, 0.25f);
             return Finish("blockFly", b, 0.28f);
         }},
        {"blockOnGrid",
         [](bool heard) {
             Buffer b(0.08f, heard);
             Tone(b, 0, 0.08f, 330, 260, 1.0f, 40.0f, 0.4f);
             return Finish("blockOnGrid", b, 0.4f);
         }},
    };
    return makers;
}

// The clips handed out: made without samples at first, filled in place once
// made (on the thread that owns the scene, so nothing reads one while it is
// filled).
struct Store {
    std::vector<std::shared_ptr<AudioClip>> effects;
    std::vector<ClipRef> all;
    std::shared_ptr<AudioClip> music;
    bool listening = false;
    bool effectsMade = false;
    bool musicMade = false;
#ifndef HEXRISE_NO_THREADS
    std::future<std::vector<std::shared_ptr<AudioClip>>> effectsJob;
    std::future<std::shared_ptr<AudioClip>> musicJob;
#else
    std::size_t made = 0;               // effects filled so far
    std::unique_ptr<MusicMaker> maker;  // the music on its way, a piece a call
#endif
};

Store& TheStore() {
    static Store store = [] {
        Store s;
        for (const Maker& m : Makers()) {
            std::shared_ptr<AudioClip> shell = m.make(false);
            s.effects.push_back(shell);
            s.all.push_back(shell);
        }
        s.music = std::make_shared<AudioClip>();
        s.music->name = "music";
        s.music->sampleRate = kRate;
        s.music->channels = 2;
        s.music->silentFrames = MusicFrames();
        return s;
    }();
    return store;
}

void Fill(AudioClip& shell, AudioClip& made) {
    assert(shell.name == made.name && shell.Frames() == made.Frames() &&
           "a clip is made at the length it was announced with");
    shell.samples = std::move(made.samples);
}

#ifndef HEXRISE_NO_THREADS
std::vector<std::shared_ptr<AudioClip>> MakeEffects() {
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const Maker& m : Makers()) out.push_back(m.make(true));
    return out;
}
#endif

}  // namespace

const std::vector<ClipRef>& All() {
    return TheStore().all;
}

// A linear search that returns null for an unknown name. With threads the first call may wait for
// all effects; without them the clip may still have no samples.
ClipRef Get(const std::string& name) {
    for (const auto& c : All()) {
        if (c->name == name) return c;
    }
    return nullptr;
}

ClipRef Music() {
    return TheStore().music;
}

bool Listening() {
    return TheStore().listening;
}

bool MusicMade() {
    return TheStore().musicMade;
}

#ifndef HEXRISE_NO_THREADS

void Listen() {
    Store& s = TheStore();
    if (s.listening) return;
    s.listening = true;
    s.effectsJob = std::async(std::launch::async, MakeEffects);
    s.musicJob = std::async(std::launch::async, MakeMusic);
}

bool MakeSomeMore() {
    Store& s = TheStore();
    const auto ready = [](const auto& job) {
        return job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (ready(s.effectsJob)) {
        const auto made = s.effectsJob.get();
        for (std::size_t k = 0; k < made.size(); ++k) Fill(*s.effects[k], *made[k]);
        s.effectsMade = true;
    }
    if (ready(s.musicJob)) {
        Fill(*s.music, *s.musicJob.get());
        s.musicMade = true;
    }
    return s.effectsJob.valid() || s.musicJob.valid();
}

void MakeAllNow() {
    Listen();
    Store& s = TheStore();
    if (s.effectsJob.valid()) s.effectsJob.wait();
    if (s.musicJob.valid()) s.musicJob.wait();
    MakeSomeMore();
}

#else  // one thread: the clips are made on the frame thread, a piece at a time

void Listen() {
    TheStore().listening = true;
}

bool MakeSomeMore() {
    Store& s = TheStore();
    if (!s.listening) return false;
    if (s.made < s.effects.size()) {
        Fill(*s.effects[s.made], *Makers()[s.made].make(true));
        s.effectsMade = ++s.made == s.effects.size();
        return true;
    }
    if (!s.musicMade) {
        if (!s.maker) s.maker = std::make_unique<MusicMaker>();
        if (!s.maker->MakeSome()) {
            Fill(*s.music, *s.maker->Clip());
            s.maker.reset();
            s.musicMade = true;
        }
        return true;
    }
    return false;
}

void MakeAllNow() {
    Listen();
    while (MakeSomeMore()) {
    }
}

#endif

}  // namespace hx::sounds
