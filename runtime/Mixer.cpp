#include "runtime/Mixer.h"

#include "runtime/Log.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace hx {

Limiter::Limiter(float ceiling, float releaseSeconds, int rate)
    : ceiling_(ceiling),
      release_(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(rate)))) {
    assert(ceiling > 0.0f && releaseSeconds > 0.0f && rate > 0 && "Limiter: positive settings");
    envelopes_.fill(1.0f);
    held_.fill(1.0f);
}

// The gain a frame needs is the envelope: at most ceiling / peak, and after a
// peak it climbs back towards 1 at the release rate. Each frame's gain is the
// mean over the window of the window's minimum envelope. Every minimum that
// this mean takes in covers the frame that comes out now (the one kLookAhead
// - 1 frames back), so the mean never exceeds what that frame needs, and the
// gain glides down over the look-ahead instead of jumping.
void Limiter::Process(float& left, float& right) {
    constexpr std::size_t kN = kLookAhead;
    const std::size_t slot = n_ % kN;
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // Kept as the distance below 1, which shrinks without getting stuck in
    // the rounding just under 1.
    reduction_ *= 1.0f - release_;
    if (reduction_ < 1e-6f) reduction_ = 0.0f;
    if (1.0f - needed > reduction_) reduction_ = 1.0f - needed;
    const float envelope = 1.0f - reduction_;
    envelopes_[slot] = envelope;

    constexpr std::size_t kQ = kN + 1;
    while (minBack_ != minFront_ && envelopes_[minQueue_[(minBack_ - 1) % kQ] % kN] >= envelope) {
        --minBack_;
    }
    minQueue_[minBack_ % kQ] = n_;
    ++minBack_;
    if (minQueue_[minFront_ % kQ] + kN <= n_) ++minFront_;
    const float held = envelopes_[minQueue_[minFront_ % kQ] % kN];

    heldSum_ += static_cast<double>(held) - static_cast<double>(held_[slot]);
    held_[slot] = held;
    if (slot == kN - 1) {
        // Summed afresh once a window, so that rounding never builds up.
        heldSum_ = 0.0;
        for (float h : held_) heldSum_ += static_cast<double>(h);
    }
    gain_ = static_cast<float>(heldSum_ / static_cast<double>(kN));

    delayL_[slot] = left;
    delayR_[slot] = right;
    const std::size_t out = (n_ + 1) % kN;
    left = std::clamp(delayL_[out] * gain_, -ceiling_, ceiling_);
    right = std::clamp(delayR_[out] * gain_, -ceiling_, ceiling_);
    ++n_;
}

namespace {
constexpr float kReleaseSeconds = 0.12f;
// A change of volume, and a stop, glide over this long: a jump would click.
constexpr float kGlideSeconds = 0.006f;
constexpr std::size_t kBlock = 256;  // frames mixed at a time
}  // namespace

Mixer::Mixer() : limiter_(kCeiling, kReleaseSeconds, kRate) {}

Mixer::~Mixer() = default;

Mixer::ConvertedRef Mixer::ConvertedFor(const AudioClip& clip) {
    auto it = cache_.find(&clip);
    if (it != cache_.end()) {
        const Converted& c = *it->second;
        if (c.name == clip.name && c.samples == clip.samples.size() &&
            c.sampleRate == clip.sampleRate && c.channels == clip.channels) {
            return it->second;
        }
        // Another clip now lives at this address: what still plays the old one stops.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Voice& v : voices_) {
                if (v.clip == it->second) v = Voice{};
            }
        }
        cache_.erase(it);
    }
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;
    if ((clip.channels != 1 && clip.channels != 2) ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
        Log::Warning("sound '" + clip.name + "' is neither mono nor whole stereo frames");
        return nullptr;
    }
    auto c = std::make_shared<Converted>();
    c->name = clip.name;
    c->samples = clip.samples.size();
    c->sampleRate = clip.sampleRate;
    c->channels = clip.channels;
    const std::size_t ch = static_cast<std::size_t>(clip.channels);
    const std::size_t frames = clip.samples.size() / ch;
    if (clip.sampleRate == kRate) {
        c->data = clip.samples;
        c->frames = frames;
    } else {
        // Linear interpolation: the game's clips are all made at the mixer's
        // rate; this only keeps another rate playing at its own speed.
        const double step = static_cast<double>(clip.sampleRate) / kRate;
        c->frames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / step));
        c->data.resize(c->frames * ch);
        for (std::size_t f = 0; f < c->frames; ++f) {
            const double at = static_cast<double>(f) * step;
            const std::size_t i = std::min(static_cast<std::size_t>(at), frames - 1);
            const std::size_t j = std::min(i + 1, frames - 1);
            const double t = at - static_cast<double>(i);
            for (std::size_t k = 0; k < ch; ++k) {
                const double a = clip.samples[i * ch + k];
                const double b = clip.samples[j * ch + k];
                c->data[f * ch + k] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
            }
        }
    }
    return cache_.emplace(&clip, std::move(c)).first->second;
}

int Mixer::Play(const AudioClip& clip, float volume, bool loop) {
    ConvertedRef c = ConvertedFor(clip);
    if (c == nullptr || c->frames == 0) return -1;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int k = 0; k < kVoices; ++k) {
        Voice& slot = voices_[static_cast<std::size_t>(k)];
        if (slot.clip != nullptr) continue;
        slot = Voice{std::move(c), 0, v, v, loop, false};
        int& uses = uses_[static_cast<std::size_t>(k)];
        uses = (uses + 1) % (INT_MAX / kVoices);
        return uses * kVoices + k;
    }
    return -1;
}

int Mixer::VoiceOf(int id) const {
    if (id < 0) return -1;
    const int k = id % kVoices;
    return uses_[static_cast<std::size_t>(k)] == id / kVoices ? k : -1;
}

void Mixer::Stop(int id) {
    const int k = VoiceOf(id);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice& v = voices_[static_cast<std::size_t>(k)];
    if (v.clip == nullptr) return;
    if (v.gain > 0.0f) {
        // The voice is free for a new sound at once; its sound fades out in a
        // slot of its own (or stops dead when all of those are busy).
        for (int f = kVoices; f < kSlots; ++f) {
            Voice& fade = voices_[static_cast<std::size_t>(f)];
            if (fade.clip != nullptr) continue;
            fade = std::move(v);
            fade.volume = 0.0f;
            fade.fadingOut = true;
            break;
        }
    }
    v = Voice{};
}

void Mixer::SetVolume(int id, float volume) {
    const int k = VoiceOf(id);
    if (k < 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_[static_cast<std::size_t>(k)].volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::IsPlaying(int id) const {
    const int k = VoiceOf(id);
    if (k < 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_[static_cast<std::size_t>(k)].clip != nullptr;
}

bool Mixer::SetSink(MixSink* sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = sink;
    return true;
}

void Mixer::MixVoice(Voice& v, float* left, float* right, std::size_t frames) {
    constexpr float kScale = 1.0f / 32768.0f;
    const float glide = 1.0f / (kGlideSeconds * static_cast<float>(kRate));
    const Converted& c = *v.clip;
    const std::int16_t* d = c.data.data();
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.pos >= c.frames) {
            if (!v.loop) {
                v = Voice{};
                return;
            }
            v.pos = 0;
        }
        if (v.gain != v.volume) {
            v.gain = v.gain < v.volume ? std::min(v.volume, v.gain + glide)
                                       : std::max(v.volume, v.gain - glide);
        } else if (v.fadingOut) {
            v = Voice{};
            return;
        }
        const float g = v.gain * kScale;
        if (c.channels == 1) {
            const float s = static_cast<float>(d[v.pos]) * g;
            left[i] += s;
            right[i] += s;
        } else {
            left[i] += static_cast<float>(d[2 * v.pos]) * g;
            right[i] += static_cast<float>(d[2 * v.pos + 1]) * g;
        }
        ++v.pos;
    }
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    float left[kBlock];
    float right[kBlock];
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kBlock, frames - done);
        std::fill_n(left, n, 0.0f);
        std::fill_n(right, n, 0.0f);
        for (Voice& v : voices_) {
            if (v.clip != nullptr) MixVoice(v, left, right, n);
        }
        std::int16_t* o = out + 2 * done;
        for (std::size_t i = 0; i < n; ++i) {
            limiter_.Process(left[i], right[i]);
            if (limiter_.Gain() < 1.0f) ++limited_;
            peak_ = std::max({peak_, std::fabs(left[i]), std::fabs(right[i])});
            o[2 * i] = static_cast<std::int16_t>(std::lround(left[i] * 32767.0f));
            o[2 * i + 1] = static_cast<std::int16_t>(std::lround(right[i] * 32767.0f));
        }
        done += n;
    }
    if (sink_ != nullptr) sink_->Write(out, frames);
}

float Mixer::ConvertedLength(const AudioClip& clip) const {
    auto it = cache_.find(&clip);
    if (it == cache_.end()) return 0.0f;
    return static_cast<float>(it->second->frames) / static_cast<float>(kRate);
}

float Mixer::Peak() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

std::uint64_t Mixer::LimitedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limited_;
}

}  // namespace hx
