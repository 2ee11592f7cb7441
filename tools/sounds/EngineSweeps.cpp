/*
 * Renders a mono five-second clip per engine family by resampling two synthesised loops, one on
 * the throttle and one off it. For each output frame the time gives the rpm, the rpm gives a
 * playback pitch, and one of two readers steps through its loop by that pitch. Gain, fades and
 * conversion to 16 bits follow.
 */
#include "EngineSweeps.h"

#include "cars/EngineFamilies.h"

#include <algorithm>
#include <cmath>

namespace podium::sounds {

namespace {
constexpr int k_Rate = 44100;
constexpr float k_IdleRpm = 900.0f;
constexpr float k_MaxRpm = 7000.0f;

// Reads `loop` at a varying rate with linear interpolation, as the sound device does with a pitched
// source.
struct LoopReader {
    const std::vector<int16_t>* Samples;
    double At = 0.0;
    double Next(double pitch) {
        const size_t n = Samples->size();
        // The modulo on i + 1 blends the last sample into the first across the join; n must not be
        // zero.
        const size_t i = static_cast<size_t>(At);
        const double f = At - static_cast<double>(i);
        const double s = (1.0 - f) * (*Samples)[i % n] + f * (*Samples)[(i + 1) % n];
        At = std::fmod(At + pitch, static_cast<double>(n));
        return s / 32768.0;
    }
};
} // namespace

std::vector<EngineSweep> EngineSweeps() {
    std::vector<EngineSweep> sweeps;
    for (const EngineFamily& family : EngineFamilies::All()) {
        const DecodedAudio pulling = EngineSound::SynthesizeLoop(family.Voice, true, k_Rate);
        const DecodedAudio coasting = EngineSound::SynthesizeLoop(family.Voice, false, k_Rate);
        const float loopFiring = EngineSound::FiringFrequency(EngineSound::k_LoopRpm, family.Voice.Cylinders);
        // The loop holds whole engine cycles: its firing rate is the whole number nearest.
        const double loopRate = std::max(1.0, std::round(static_cast<double>(loopFiring) / family.Voice.Cylinders)) * family.Voice.Cylinders;
        // The readers only point at the samples, so both loops must outlive them.
        LoopReader on{&pulling.Samples}, off{&coasting.Samples};
        // Three seconds up on the throttle, two seconds back down off it.
        const int frames = 5 * k_Rate;
        DecodedAudio out;
        out.Channels = 1;
        out.SampleRate = k_Rate;
        out.Samples.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / k_Rate;
            const bool up = t < 3.0;
            // At t = 4 this gives 1 - 1/2 = 0.5, so rpm is 900 + 6100 * 0.5 = 3950.
            const double progress = up ? t / 3.0 : 1.0 - (t - 3.0) / 2.0;
            const double rpm = k_IdleRpm + (k_MaxRpm - k_IdleRpm) * progress;
            const double pitch = EngineSound::FiringFrequency(static_cast<float>(rpm), family.Voice.Cylinders) / loopRate;
            const double revs = progress;
            // Each reader advances only in its own phase, so the coasting loop starts from its
            // first sample at 3 s.
            const double s = up ? on.Next(pitch) * (0.55 + 0.45 * revs) : off.Next(pitch) * (0.3 + 0.3 * revs);
            const double fade = std::min({1.0, t / 0.02, (5.0 - t) / 0.05});
            // Clamping before scaling bounds the result to 30000 either way, within int16_t.
            out.Samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s * fade, -1.0, 1.0) * 30000.0)));
        }
        sweeps.push_back({std::string(family.Name), std::move(out)});
    }
    return sweeps;
}

} // namespace podium::sounds
