#include "Sounds.h"

namespace podium::sounds {

namespace {
// A beep with a soft attack and an overtone at `overtoneRatio`.
DecodedAudio Beep(double hz, double overtoneRatio, double seconds, double decay, double peak) {
    Buffer b(seconds, k_EffectsRate, false);
    b.Add(0.0, seconds, [=](double t) {
        const double env = Envelope(t, 0.004, decay, seconds);
        return env * (std::sin(k_Tau * hz * t) + 0.25 * std::sin(k_Tau * hz * overtoneRatio * t));
    });
    return b.ToPcm(peak);
}
} // namespace

// The countdown's 3, 2, 1.
DecodedAudio CountdownBeep() { return Beep(880.0, 2.0, 0.22, 0.09, 0.8); }

// The start signal: an octave higher and held longer.
DecodedAudio StartBeep() { return Beep(1760.0, 1.5, 0.7, 0.35, 0.85); }

// Nitro pick-up: a quick rising arpeggio of bell tones.
DecodedAudio NitroPickup() {
    Buffer b(0.6, k_EffectsRate, false);
    const int notes[] = {76, 81, 85, 88}; // E, A, C#, E: a bright major chord going up
    for (int i = 0; i < 4; ++i) {
        const double hz = NoteHz(notes[i]);
        b.Add(0.06 * i, 0.6 - 0.06 * i, [hz](double t) {
            const double env = Envelope(t, 0.002, 0.12, 0.6);
            // A bell: the fundamental with an inharmonic partial that dies faster.
            return env * (std::sin(k_Tau * hz * t) + 0.4 * std::exp(-t / 0.04) * std::sin(k_Tau * hz * 2.76 * t));
        });
    }
    return b.ToPcm(0.8);
}

// Nitro burning: a looping roar of filtered noise with a slow flutter; seamless.
DecodedAudio NitroBurn() {
    constexpr double seconds = 1.0;
    Buffer b(seconds, k_EffectsRate, true);
    Noise noise(0xB0057u);
    LowPass body(900.0, k_EffectsRate), hiss(4000.0, k_EffectsRate);
    // Two passes through the filters so that the loop's start already has the filters' state.
    std::vector<double> raw(b.Size());
    for (double& s : raw) s = noise.Next();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = static_cast<double>(i) / k_EffectsRate;
            const double flutter = 1.0 + 0.25 * std::sin(k_Tau * 6.0 * t / seconds);
            const double low = body.Process(raw[i]);
            const double high = hiss.Process(raw[i]) - low;
            b.Samples()[i] = flutter * (1.6 * low + 0.5 * high);
        }
    return b.ToPcm(0.7);
}

} // namespace podium::sounds
