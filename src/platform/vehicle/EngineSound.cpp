#include "platform/vehicle/EngineSound.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace podium {

PODIUM_REGISTER_COMPONENT(EngineSound)

namespace {
constexpr int k_RuntimeSampleRate = 22050;
constexpr float k_MinPitch = 0.1f;
constexpr float k_MaxPitch = 8.0f;
// The throttle reaches the sound over about a tenth of a second: a pedal stab swells instead of
// clicking.
constexpr float k_ThrottleSmoothingSeconds = 0.08f;

// Whole engine cycles in one second of loop, so that the loop is seamless at every order.
int FiringsPerLoop(int cylinders) {
    const float firings = EngineSound::FiringFrequency(EngineSound::k_LoopRpm, cylinders);
    const int cycles = std::max(1, static_cast<int>(std::lround(firings / cylinders)));
    return cycles * cylinders;
}

// Kept for the whole run: a loop takes a while to make, every race needs the same few (one pair
// per engine voice), and together they are well under a megabyte.
std::shared_ptr<AudioClip> SharedLoop(const EngineVoice& voice, bool onLoad) {
    static std::map<std::pair<EngineVoice, bool>, std::shared_ptr<AudioClip>> cache;
    auto& entry = cache[{voice, onLoad}];
    if (entry) return entry;
    DecodedAudio audio = EngineSound::SynthesizeLoop(voice, onLoad, k_RuntimeSampleRate);
    auto clip = std::make_shared<AudioClip>(onLoad ? "engine-on-load" : "engine-off-load", audio.Channels,
                                            audio.SampleRate, std::move(audio.Samples));
    entry = clip;
    return clip;
}
} // namespace

float EngineSound::FiringFrequency(float rpm, int cylinders) {
    return std::max(0.0f, rpm) / 60.0f * static_cast<float>(std::max(1, cylinders)) * 0.5f;
}

DecodedAudio EngineSound::SynthesizeLoop(int cylinders, bool onLoad, int sampleRate) {
    EngineVoice voice;
    voice.Cylinders = cylinders;
    return SynthesizeLoop(voice, onLoad, sampleRate);
}

DecodedAudio EngineSound::SynthesizeLoop(const EngineVoice& voice, bool onLoad, int sampleRate) {
    const int cylinders = std::max(1, voice.Cylinders);
    const int firings = FiringsPerLoop(cylinders);
    const int frames = sampleRate; // one second
    // Pulling: a bright, buzzing spectrum with a burst of exhaust noise on every firing.
    // Coasting: the same engine muffled, fewer overtones and hardly any noise.
    const int harmonics = onLoad ? 28 : 10;
    const double rolloff = std::max(0.1, static_cast<double>(voice.Rolloff)) * (onLoad ? 1.0 : 2.0);
    const double noiseLevel = std::max(0.0, static_cast<double>(voice.ExhaustNoise)) * (onLoad ? 1.0 : 0.06 / 0.35);
    const double rumble = std::clamp(static_cast<double>(voice.Rumble), 0.0, 1.0);
    const double whine = std::clamp(static_cast<double>(voice.Whine), 0.0, 1.0) * (onLoad ? 1.0 : 0.3);
    // Orders of the engine cycle (two revolutions), whole numbers so that the loop stays seamless:
    // the burble at half the firing rate, the whistle four and a half times above it.
    const int halfOrder = std::max(1, cylinders / 2);
    const int whineOrder = std::max(1, static_cast<int>(std::lround(4.5 * cylinders)));

    // A fixed generator, so that every run (and every test) hears the same engine.
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(cylinders * 2 + (onLoad ? 1 : 0));
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    };
    std::vector<double> phases(harmonics + 1), levels(harmonics + 1);
    for (double& p : phases) p = (next() + 1.0) * std::numbers::pi;
    for (int h = 1; h <= harmonics; ++h) levels[h] = 1.0 / std::pow(h, rolloff);
    // Each cylinder fires a little differently: the uneven beat under the note.
    std::vector<double> cylinderLevel(cylinders);
    for (double& level : cylinderLevel) level = 1.0 + voice.Roughness * next();

    // Each overtone is a phasor turned by its own step every sample: a multiply instead of a sine,
    // so that a car's loops are ready within a few milliseconds of its spawning. Whole periods fit
    // the loop, so every phasor comes round to where it started.
    std::vector<double> re(harmonics + 1), im(harmonics + 1), stepRe(harmonics + 1), stepIm(harmonics + 1);
    for (int h = 1; h <= harmonics; ++h) {
        re[h] = std::cos(phases[h]);
        im[h] = std::sin(phases[h]);
        const double step = 2.0 * std::numbers::pi * h * firings / frames;
        stepRe[h] = std::cos(step);
        stepIm[h] = std::sin(step);
    }
    std::vector<double> mix(frames);
    double peak = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double firingPhase = static_cast<double>(i) * firings / frames; // firings so far
        const int firing = static_cast<int>(firingPhase);
        const double p = firingPhase - firing; // 0..1 within this firing
        const double cyclePhase = firingPhase / cylinders;
        double tone = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            tone += levels[h] * im[h];
            const double turnedRe = re[h] * stepRe[h] - im[h] * stepIm[h];
            im[h] = re[h] * stepIm[h] + im[h] * stepRe[h];
            re[h] = turnedRe;
        }
        const int cylinder = firing % cylinders;
        double level = cylinderLevel[static_cast<size_t>(cylinder)];
        if (rumble > 0.0) {
            // One bank fires harder than the other and the whole cycle swells: the lope of a V8.
            tone += rumble * 0.9 * std::sin(2.0 * std::numbers::pi * halfOrder * cyclePhase + phases[0]);
            level *= (cylinder % 2 == 0 ? 1.0 + 0.5 * rumble : 1.0 - 0.5 * rumble) *
                     (1.0 + 0.4 * rumble * std::sin(2.0 * std::numbers::pi * cyclePhase));
        }
        const double pulse = std::exp(-6.0 * p);
        double sample = level * (tone * (0.65 + 0.35 * pulse) + noiseLevel * pulse * next());
        if (whine > 0.0) sample += whine * 0.5 * std::sin(2.0 * std::numbers::pi * whineOrder * cyclePhase);
        mix[static_cast<size_t>(i)] = sample;
        peak = std::max(peak, std::fabs(sample));
    }
    DecodedAudio audio;
    audio.Channels = 1;
    audio.SampleRate = sampleRate;
    audio.Samples.resize(static_cast<size_t>(frames));
    const double scale = peak > 0.0 ? 0.8 * 32767.0 / peak : 0.0;
    for (int i = 0; i < frames; ++i)
        audio.Samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(mix[static_cast<size_t>(i)] * scale));
    return audio;
}

EngineVoice EngineSound::Voice() const {
    return {std::max(1, Cylinders), Roughness, Rolloff, ExhaustNoise, Rumble, Whine};
}

void EngineSound::SetVoice(const EngineVoice& voice) {
    Cylinders = voice.Cylinders;
    Roughness = voice.Roughness;
    Rolloff = voice.Rolloff;
    ExhaustNoise = voice.ExhaustNoise;
    Rumble = voice.Rumble;
    Whine = voice.Whine;
}

AudioSource* EngineSound::MakeSource(const std::shared_ptr<AudioClip>& clip) {
    auto* source = GetGameObject()->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Loop = true;
    source->SpatialBlend = 1.0f;
    source->MinDistance = MinDistance;
    source->MaxDistance = MaxDistance;
    source->Volume = 0.0f;
    AudioSourceCreated.Raise(*source);
    return source;
}

void EngineSound::OnCreate() {
    const EngineVoice voice = Voice();
    m_LoopFrequency = static_cast<float>(FiringsPerLoop(voice.Cylinders)); // firings in one second
    m_OnLoad = MakeSource(SharedLoop(voice, true));
    m_OffLoad = MakeSource(SharedLoop(voice, false));
    m_SmoothedThrottle = std::clamp(Throttle, 0.0f, 1.0f);
}

void EngineSound::OnEnable() {
    Apply(EngineRpm, m_SmoothedThrottle);
    for (AudioSource* source : {m_OnLoad.Get(), m_OffLoad.Get()})
        if (source && !source->IsPlaying()) source->Play();
}

void EngineSound::OnDisable() {
    for (AudioSource* source : {m_OnLoad.Get(), m_OffLoad.Get()})
        if (source) source->Stop();
}

void EngineSound::OnLateUpdate() {
    const float target = std::clamp(std::isfinite(Throttle) ? Throttle : 0.0f, 0.0f, 1.0f);
    const float blend = 1.0f - std::exp(-Time::DeltaTime() / k_ThrottleSmoothingSeconds);
    m_SmoothedThrottle += (target - m_SmoothedThrottle) * blend;
    Apply(EngineRpm, m_SmoothedThrottle);
    // Sources enabled after this component (the object coming back on) missed OnEnable's Play.
    for (AudioSource* source : {m_OnLoad.Get(), m_OffLoad.Get()})
        if (source && source->IsActiveAndEnabled() && !source->IsPlaying()) source->Play();
}

void EngineSound::Apply(float rpm, float throttle) {
    const float maxRpm = std::max(MaxRpm, IdleRpm + 1.0f);
    const float clampedRpm = std::clamp(std::isfinite(rpm) ? rpm : IdleRpm, 0.0f, maxRpm);
    const float firing = FiringFrequency(clampedRpm, std::max(1, Cylinders));
    m_Pitch = m_LoopFrequency > 0.0f ? std::clamp(firing / m_LoopFrequency, k_MinPitch, k_MaxPitch) : 1.0f;
    // Louder as it revs, and louder pulling than coasting.
    const float revs = std::clamp((clampedRpm - IdleRpm) / (maxRpm - IdleRpm), 0.0f, 1.0f);
    m_OnLoadGain = Volume * throttle * (0.55f + 0.45f * revs);
    m_OffLoadGain = Volume * (1.0f - throttle) * (0.3f + 0.3f * revs);
    if (AudioSource* on = m_OnLoad.Get()) {
        on->Pitch = m_Pitch;
        on->Volume = m_OnLoadGain;
    }
    if (AudioSource* off = m_OffLoad.Get()) {
        off->Pitch = m_Pitch;
        off->Volume = m_OffLoadGain;
    }
}

} // namespace podium
