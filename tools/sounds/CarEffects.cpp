#include "Sounds.h"

namespace podium::sounds {

namespace {
std::vector<double> NoiseSamples(size_t frames, uint32_t seed) {
    Noise noise(seed);
    std::vector<double> raw(frames);
    for (double& s : raw) s = noise.Next();
    return raw;
}
} // namespace

// Rubber sliding on tarmac: a wavering high tone with a rough, chattering edge. Every modulation
// runs a whole number of times in the second, so the loop joins without a seam.
DecodedAudio TyreSqueal() {
    const size_t frames = k_EffectsRate; // one second
    const std::vector<double> raw = NoiseSamples(frames, 0x5C0EAu);
    Svf edge;
    return LoopToPcm(SettledLoop(frames, [&](size_t i) {
        const double t = static_cast<double>(i) / k_EffectsRate;
        // 1150 Hz wavering by 3.5 % three times and 2 % seven times a second. The phase is the
        // integral of that frequency: the wobbles integrate to nothing over the second, so the
        // phase comes round to where it started.
        const double phase = k_Tau * (1150.0 * t - 1150.0 * 0.035 * std::cos(k_Tau * 3.0 * t) / (k_Tau * 3.0) -
                                      1150.0 * 0.02 * std::cos(k_Tau * 7.0 * t + 1.3) / (k_Tau * 7.0));
        const double tone = std::sin(phase) + 0.45 * std::sin(2.0 * phase + 0.4) + 0.2 * std::sin(3.0 * phase + 1.1);
        const double chatter = 1.0 + 0.35 * std::sin(k_Tau * 23.0 * t) * std::sin(k_Tau * 5.0 * t);
        const double rough = edge.Process(raw[i], 2600.0, 0.55, k_EffectsRate).Band;
        return chatter * (0.7 * tone + 1.6 * rough);
    }), 0.7);
}

// Steel on concrete: grinding noise with the ringing modes of a guard rail, in short bursts as the
// contact catches and lets go.
DecodedAudio BarrierScrape() {
    const size_t frames = static_cast<size_t>(1.2 * k_EffectsRate);
    const std::vector<double> raw = NoiseSamples(frames, 0x5C4A9Eu);
    // Where in the loop the contact catches: fixed bursts, wrapped around the end.
    Noise dice(0xCA7C4u);
    std::vector<double> grip(frames, 0.35);
    for (int burst = 0; burst < 26; ++burst) {
        const double at = (dice.Next() + 1.0) * 0.5 * static_cast<double>(frames);
        const double length = (0.015 + 0.03 * (dice.Next() + 1.0)) * k_EffectsRate;
        const double strength = 0.6 + 0.4 * dice.Next();
        for (long k = 0; k < static_cast<long>(length); ++k) {
            const size_t i = static_cast<size_t>(static_cast<long>(at) + k) % frames;
            grip[i] += strength * std::exp(-static_cast<double>(k) / (0.3 * length));
        }
    }
    const double modes[] = {870.0, 1430.0, 2210.0, 3340.0};
    Svf rails[4], grind;
    return LoopToPcm(SettledLoop(frames, [&](size_t i) {
        const double excite = raw[i] * grip[i];
        double ring = 0.0;
        for (int m = 0; m < 4; ++m) ring += rails[m].Process(excite, modes[m], 0.9, k_EffectsRate).Band / (1.0 + 0.4 * m);
        const double low = grind.Process(raw[i], 380.0, 0.3, k_EffectsRate).Band;
        return 1.2 * ring + 0.9 * low * (0.5 + 0.5 * grip[i]);
    }), 0.7);
}

// Air rushing past the car: a low roar with a faint whistle and slow gusts (once and three times
// in the two seconds of the loop).
DecodedAudio Wind() {
    const size_t frames = 2 * k_EffectsRate;
    const std::vector<double> raw = NoiseSamples(frames, 0x3141Du);
    Svf roar, whistle;
    return LoopToPcm(SettledLoop(frames, [&](size_t i) {
        const double t = static_cast<double>(i) / k_EffectsRate;
        const double gust = 1.0 + 0.25 * std::sin(k_Tau * 0.5 * t) + 0.12 * std::sin(k_Tau * 1.5 * t + 2.0);
        const double low = roar.Process(raw[i], 420.0, 0.15, k_EffectsRate).Low;
        const double high = whistle.Process(raw[i], 1700.0 + 300.0 * std::sin(k_Tau * 0.5 * t), 0.75, k_EffectsRate).Band;
        return gust * (2.2 * low + 0.25 * high * gust);
    }), 0.6);
}

namespace {
// A hit: a falling low thump for the mass, a burst of crunch for the panels, ringing metal and,
// for the hardest, bits rattling after it. `weight` 0..1 sets how much of each there is.
DecodedAudio Impact(double seconds, double weight, uint32_t seed) {
    Buffer b(seconds, k_EffectsRate, false);
    double phase = 0.0;
    const double startHz = 150.0 - 50.0 * weight, endHz = 55.0 - 20.0 * weight;
    b.Add(0.0, seconds, [&](double t) {
        const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.045);
        phase += k_Tau * hz / k_EffectsRate;
        return (0.6 + 0.6 * weight) * Envelope(t, 0.001, 0.06 + 0.16 * weight, seconds) * std::sin(phase);
    });
    Noise noise(seed);
    Svf crunch;
    const double crunchSeconds = 0.06 + 0.2 * weight;
    b.Add(0.0, crunchSeconds + 0.05, [&](double t) {
        const double s = crunch.Process(noise.Next(), 2600.0 - 1200.0 * weight, 0.2, k_EffectsRate).Low;
        return (0.9 + 0.5 * weight) * Envelope(t, 0.0005, crunchSeconds / 3.0, crunchSeconds + 0.05) * s;
    });
    const double metal[] = {610.0, 1130.0, 1870.0};
    for (int m = 0; m < 3; ++m) {
        const double hz = metal[m] * (1.0 - 0.08 * weight);
        b.Add(0.002 * m, seconds * 0.8, [=](double t) {
            return 0.25 * weight * Envelope(t, 0.001, 0.09 + 0.1 * weight, seconds * 0.8) * std::sin(k_Tau * hz * t);
        });
    }
    // Debris: short high ticks scattered after the hit.
    const int pieces = static_cast<int>(14.0 * weight * weight);
    Noise dice(seed ^ 0xD1CEu);
    for (int p = 0; p < pieces; ++p) {
        const double at = 0.05 + (dice.Next() + 1.0) * 0.5 * (seconds * 0.6);
        const double hz = 2500.0 + 1500.0 * dice.Next();
        const double level = 0.15 + 0.1 * dice.Next();
        b.Add(at, 0.04, [=](double t) { return level * Envelope(t, 0.0005, 0.008, 0.04) * std::sin(k_Tau * hz * t); });
    }
    return b.ToPcm(0.6 + 0.3 * weight);
}
} // namespace

// A nudge: a door-to-door tap or a brush of a tyre wall.
DecodedAudio ImpactLight() { return Impact(0.3, 0.0, 0x11u); }
// A solid knock into another car or a barrier.
DecodedAudio ImpactMedium() { return Impact(0.55, 0.5, 0x22u); }
// A crash: the whole car into a wall.
DecodedAudio ImpactHeavy() { return Impact(1.0, 1.0, 0x33u); }

} // namespace podium::sounds
