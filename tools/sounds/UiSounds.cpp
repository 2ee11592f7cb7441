#include "Sounds.h"

namespace podium::sounds {

// A menu button: a very short tick.
DecodedAudio UiClick() {
    Buffer b(0.05, k_EffectsRate, false);
    Noise noise(0xC11Cu);
    b.Add(0.0, 0.05, [&](double t) {
        const double env = Envelope(t, 0.0005, 0.006, 0.05);
        return env * (std::sin(k_Tau * 2200.0 * t) + 0.3 * noise.Next());
    });
    return b.ToPcm(0.6);
}

namespace {
// Two soft tones one after the other: up says yes, down says back.
DecodedAudio TwoTones(int first, int second) {
    Buffer b(0.22, k_EffectsRate, false);
    for (int i = 0; i < 2; ++i) {
        const double hz = NoteHz(i == 0 ? first : second);
        b.Add(0.07 * i, 0.22 - 0.07 * i, [hz](double t) {
            const double env = Envelope(t, 0.002, 0.05, 0.15);
            return env * (std::sin(k_Tau * hz * t) + 0.2 * std::sin(k_Tau * 2.0 * hz * t));
        });
    }
    return b.ToPcm(0.6);
}
} // namespace

DecodedAudio UiConfirm() { return TwoTones(84, 91); } // C, then the G above
DecodedAudio UiBack() { return TwoTones(79, 72); }    // G, then the C below

// One coin counted onto the total: a bright, very short ping, quick enough to repeat many times a
// second without smearing.
DecodedAudio CoinTick() {
    Buffer b(0.09, k_EffectsRate, false);
    b.Add(0.0, 0.09, [](double t) {
        const double env = Envelope(t, 0.0008, 0.025, 0.09);
        return env * (std::sin(k_Tau * 2637.0 * t) + 0.6 * std::sin(k_Tau * 3951.0 * t) +
                      0.3 * std::exp(-t / 0.006) * std::sin(k_Tau * 6200.0 * t));
    });
    return b.ToPcm(0.55);
}

} // namespace podium::sounds
