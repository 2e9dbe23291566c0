#include "scene/Sounds.h"

#include "scene/Music.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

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
        for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(kTau * static_cast<float>(i) / kSize);
    }
    float operator()(float cycles) const {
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

struct Buffer {
    std::vector<float> s;
    explicit Buffer(float seconds) : s(static_cast<std::size_t>(seconds * kRate), 0.0f) {}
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
    const float fallStep = std::exp(-decay / kRate);
    for (std::size_t i = 0; i < n && i0 + i < b.s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / len;
        float f = f0 + (f1 - f0) * u;
        phase += f / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        float env = std::min(1.0f, t / 0.004f) * fall * std::min(1.0f, (len - t) / 0.01f);
        fall *= fallStep;
        b.s[i0 + i] += amp * env * (sine(phase) + octave * sine(2.0f * phase));
    }
}

// Filtered noise with a swelling envelope: whooshes.
void Whoosh(Buffer& b, float start, float len, float cutoff0, float cutoff1, float amp,
            std::uint32_t seed) {
    const SineTable& sine = Sine();
    std::size_t i0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(len * kRate);
    float low = 0.0f;
    float band = 0.0f;
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < n && i0 + i < b.s.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        float white = static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
        float u = static_cast<float>(i) / static_cast<float>(n);
        float fc = cutoff0 + (cutoff1 - cutoff0) * u;
        float k = 2.0f * sine(0.5f * fc / kRate);
        // State-variable filter, band-pass output.
        low += k * band;
        float high = white - low - 0.5f * band;
        band += k * high;
        float env = sine(0.5f * u);
        b.s[i0 + i] += amp * env * env * band;
    }
}

// Effects overlap (a deal plays fourteen, a cascade several at once) on top
// of the music, so each is kept well below full scale: the mix must not clip.
constexpr float kEffectsHeadroom = 0.55f;

ClipRef Finish(const std::string& name, Buffer& b, float gain = 0.8f) {
    float peak = 1e-6f;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    float scale = gain * kEffectsHeadroom / peak;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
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

ClipRef Chime(const std::string& name, std::vector<int> notes, float step, float gain) {
    Buffer b(step * static_cast<float>(notes.size()) + 0.6f);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        float f = Note(notes[k]);
        Tone(b, step * static_cast<float>(k), 0.6f, f, f, 1.0f, 6.0f, 0.3f);
        Tone(b, step * static_cast<float>(k), 0.4f, f * 3.0f, f * 3.0f, 0.12f, 12.0f, 0.0f);
    }
    return Finish(name, b, gain);
}

// Every effect by name, each with the code that makes it.
struct Maker {
    const char* name;
    ClipRef (*make)();
};

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {"blockAppear",
         [] {
             Buffer b(0.14f);
             Tone(b, 0, 0.14f, 520, 880, 1.0f, 22.0f);
             return Finish("blockAppear", b, 0.5f);
         }},
        {"blockClick",
         [] {
             Buffer b(0.06f);
             Tone(b, 0, 0.06f, 1300, 1100, 1.0f, 60.0f, 0.1f);
             return Finish("blockClick", b, 0.45f);
         }},
        {"blockMove",
         [] {
             Buffer b(0.28f);
             Whoosh(b, 0, 0.28f, 500, 2200, 1.0f, 7);
             return Finish("blockMove", b, 0.45f);
         }},
        {"blockValUp",
         [] {
             return Chime("blockValUp", {3, 10}, 0.06f, 0.6f);
         }},
        {"blockDel",
         [] {
             Buffer b(0.1f);
             Tone(b, 0, 0.1f, 760, 420, 1.0f, 28.0f);
             return Finish("blockDel", b, 0.45f);
         }},
        {"gridTouch",
         [] {
             Buffer b(0.045f);
             Tone(b, 0, 0.045f, 1600, 1500, 1.0f, 80.0f, 0.0f);
             return Finish("gridTouch", b, 0.22f);
         }},
        {"dlgAppear",
         [] {
             Buffer b(0.3f);
             Whoosh(b, 0, 0.3f, 400, 1800, 1.0f, 11);
             return Finish("dlgAppear", b, 0.4f);
         }},
        {"dlgDisappear",
         [] {
             Buffer b(0.3f);
             Whoosh(b, 0, 0.3f, 1800, 400, 1.0f, 13);
             return Finish("dlgDisappear", b, 0.4f);
         }},
        {"btnGameOverGirl",
         [] {
             return Chime("btnGameOverGirl", {7, 3, 0, -5}, 0.16f, 0.6f);
         }},
        {"pathDeny",
         [] {
             Buffer b(0.2f);
             Tone(b, 0, 0.08f, 262, 247, 1.0f, 18.0f, 0.5f);
             Tone(b, 0.1f, 0.1f, 233, 220, 1.0f, 18.0f, 0.5f);
             return Finish("pathDeny", b, 0.45f);
         }},
        {"pathCango",
         [] {
             Buffer b(0.09f);
             Tone(b, 0, 0.09f, 560, 840, 1.0f, 30.0f);
             return Finish("pathCango", b, 0.4f);
         }},
        {"blockGo",
         [] {
             Buffer b(0.35f);
             Whoosh(b, 0, 0.35f, 900, 4000, 1.0f, 17);
             return Finish("blockGo", b, 0.4f);
         }},
        {"blockGo0",
         [] {
             return Chime("blockGo0", {12, 16, 19}, 0.04f, 0.4f);
         }},
        {"blockGo1",
         [] {
             return Chime("blockGo1", {14, 17, 21}, 0.04f, 0.4f);
         }},
        {"blockGo2",
         [] {
             return Chime("blockGo2", {16, 19, 24}, 0.04f, 0.4f);
         }},
        {"enegyUp",
         [] {
             return Chime("enegyUp", {0, 4, 7, 12}, 0.05f, 0.5f);
         }},
        {"progressGo",
         [] {
             Buffer b(0.5f);
             Whoosh(b, 0, 0.5f, 600, 3000, 1.0f, 19);
             return Finish("progressGo", b, 0.35f);
         }},
        {"addStar",
         [] {
             return Chime("addStar", {19, 24}, 0.07f, 0.5f);
         }},
        {"badgeExchgBtnSndIn",
         [] {
             return Chime("badgeExchgBtnSndIn", {7, 12}, 0.05f, 0.45f);
         }},
        {"badgeExchgBtnSndOut",
         [] {
             return Chime("badgeExchgBtnSndOut", {12, 7}, 0.05f, 0.45f);
         }},
        {"electricArc",
         [] {
             Buffer b(0.4f);
             Whoosh(b, 0, 0.4f, 3000, 5000, 1.0f, 23);
             Tone(b, 0, 0.4f, 110, 90, 0.4f, 4.0f, 0.8f);
             return Finish("electricArc", b, 0.35f);
         }},
        {"sndFocusOnGrid",
         [] {
             Buffer b(0.18f);
             Tone(b, 0, 0.18f, Note(15), Note(15), 1.0f, 14.0f, 0.2f);
             return Finish("sndFocusOnGrid", b, 0.4f);
         }},
        {"blockCombo0",
         [] {
             return Chime("blockCombo0", {3, 7, 10}, 0.05f, 0.55f);
         }},
        {"blockCombo1",
         [] {
             return Chime("blockCombo1", {5, 9, 12}, 0.05f, 0.55f);
         }},
        {"blockCombo2",
         [] {
             return Chime("blockCombo2", {7, 11, 14, 19}, 0.05f, 0.6f);
         }},
        {"blockFly",
         [] {
             Buffer b(0.16f);
             Whoosh(b, 0, 0.16f, 1200, 2600, 1.0f, 29);
             return Finish("blockFly", b, 0.3f);
         }},
        {"blockOnGrid",
         [] {
             Buffer b(0.08f);
             Tone(b, 0, 0.08f, 330, 260, 1.0f, 40.0f, 0.4f);
             return Finish("blockOnGrid", b, 0.4f);
         }},
    };
    return makers;
}

#ifndef HEXRISE_NO_THREADS
std::vector<ClipRef> Build() {
    std::vector<ClipRef> out;
    for (const Maker& m : Makers()) out.push_back(m.make());
    return out;
}
#endif

}  // namespace

#ifndef HEXRISE_NO_THREADS

namespace {
std::future<std::vector<ClipRef>>& EffectsJob() {
    static std::future<std::vector<ClipRef>> job;
    return job;
}
std::future<ClipRef>& MusicJob() {
    static std::future<ClipRef> job;
    return job;
}
ClipRef& MusicClip() {
    static ClipRef clip;
    return clip;
}
}  // namespace

void Prepare() {
    if (!EffectsJob().valid()) EffectsJob() = std::async(std::launch::async, Build);
    StartMusic();
}

const std::vector<ClipRef>& All() {
    static const std::vector<ClipRef> clips = EffectsJob().valid() ? EffectsJob().get() : Build();
    return clips;
}

bool MakeSomeMore() {
    return false;
}

void StartMusic() {
    if (!MusicJob().valid() && !MusicClip()) MusicJob() = std::async(std::launch::async, MakeMusic);
}

ClipRef MusicIfReady() {
    if (!MusicClip() && MusicJob().valid() &&
        MusicJob().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        MusicClip() = MusicJob().get();
    }
    return MusicClip();
}

ClipRef Music() {
    if (!MusicClip()) MusicClip() = MusicJob().valid() ? MusicJob().get() : MakeMusic();
    return MusicClip();
}

#else  // one thread: the clips are made on the frame thread, a piece at a time

namespace {
struct Pending {
    std::vector<std::shared_ptr<AudioClip>> effects;  // shared with the scene, filled in place
    std::size_t made = 0;                             // effects filled so far
    bool musicWanted = false;
    std::unique_ptr<MusicMaker> maker;  // the music on its way, a piece a call
    ClipRef music;
};
Pending& State() {
    static Pending p;
    return p;
}
}  // namespace

void Prepare() {}

const std::vector<ClipRef>& All() {
    static const std::vector<ClipRef> clips = [] {
        std::vector<ClipRef> out;
        for (const Maker& m : Makers()) {
            auto shell = std::make_shared<AudioClip>();
            shell->name = m.name;
            shell->sampleRate = kRate;
            State().effects.push_back(shell);
            out.push_back(shell);
        }
        return out;
    }();
    return clips;
}

bool MakeSomeMore() {
    Pending& p = State();
    All();
    if (p.made < p.effects.size()) {
        *p.effects[p.made] = *Makers()[p.made].make();
        ++p.made;
        return true;
    }
    if (p.musicWanted && !p.music) {
        if (!p.maker) p.maker = std::make_unique<MusicMaker>();
        if (!p.maker->MakeSome()) {
            p.music = p.maker->Clip();
            p.maker.reset();
        }
        return true;
    }
    return false;
}

void StartMusic() {
    State().musicWanted = true;
}

ClipRef MusicIfReady() {
    return State().music;
}

ClipRef Music() {
    Pending& p = State();
    if (!p.music) p.music = p.maker ? p.maker->Clip() : MakeMusic();
    p.maker.reset();
    return p.music;
}

#endif

ClipRef Get(const std::string& name) {
    for (const auto& c : All()) {
        if (c->name == name) return c;
    }
    return nullptr;
}

}  // namespace hx::sounds
