#pragma once
// Every sound effect of the game as a function that synthesises it, the same on every run.
#include "Synth.h"

#include <vector>

namespace podium::sounds {

constexpr int k_EffectsRate = 44100;

// The race: countdown, start signal, nitro.
DecodedAudio CountdownBeep();
DecodedAudio StartBeep();
DecodedAudio NitroPickup();
DecodedAudio NitroBurn();

// On the car: loops faded by how hard the car slides, scrapes or cuts the air, and hits of three
// strengths.
DecodedAudio TyreSqueal();
DecodedAudio BarrierScrape();
DecodedAudio Wind();
DecodedAudio ImpactLight();
DecodedAudio ImpactMedium();
DecodedAudio ImpactHeavy();

// Menus and the finish panel.
DecodedAudio UiClick();
DecodedAudio UiConfirm();
DecodedAudio UiBack();
DecodedAudio CoinTick();

// `frames` samples of a loop from `sample(i)`, run twice over and the second pass kept: filters
// and resonances start the loop ringing as they are at its end, so the join has no seam.
template <class F>
std::vector<double> SettledLoop(size_t frames, F&& sample) {
    std::vector<double> out(frames);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < frames; ++i) out[i] = sample(i);
    return out;
}

inline DecodedAudio LoopToPcm(std::vector<double> samples, double peak) {
    Buffer b(static_cast<double>(samples.size()) / k_EffectsRate, k_EffectsRate, true);
    b.Samples() = std::move(samples);
    return b.ToPcm(peak);
}

} // namespace podium::sounds
