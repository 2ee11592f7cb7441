// podium-sounds: synthesises the game's sound effects into the assets folder (the music has its
// own generator, podium-music).
//   podium-sounds                 writes assets/sounds/*.wav
//   podium-sounds --out DIR       writes under DIR instead
// Every run writes the same bytes.
#include "Synth.h"

#include "platform/audio/AudioDecoders.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>

namespace podium::sounds {
namespace {

constexpr int k_EffectsRate = 44100;

// A beep with a soft attack and an overtone at `overtoneRatio`.
DecodedAudio Beep(double hz, double overtoneRatio, double seconds, double decay, double peak) {
    Buffer b(seconds, k_EffectsRate, false);
    b.Add(0.0, seconds, [=](double t) {
        const double env = Envelope(t, 0.004, decay, seconds);
        return env * (std::sin(k_Tau * hz * t) + 0.25 * std::sin(k_Tau * hz * overtoneRatio * t));
    });
    return b.ToPcm(peak);
}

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

// A car hitting a barrier: a falling low thump with a burst of crunch.
DecodedAudio CollisionThud() {
    Buffer b(0.45, k_EffectsRate, false);
    double phase = 0.0;
    b.Add(0.0, 0.45, [&phase](double t) {
        const double hz = 40.0 + 90.0 * std::exp(-t / 0.05);
        phase += k_Tau * hz / k_EffectsRate;
        return Envelope(t, 0.001, 0.1, 0.45) * std::sin(phase);
    });
    Noise noise(0x7Du);
    LowPass crunch(2500.0, k_EffectsRate);
    b.Add(0.0, 0.12, [&](double t) { return 0.6 * Envelope(t, 0.0005, 0.025, 0.12) * crunch.Process(noise.Next()); });
    return b.ToPcm(0.9);
}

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

struct Output {
    const char* Key;
    std::function<DecodedAudio()> Make;
};

} // namespace
} // namespace podium::sounds

int main(int argc, char** argv) {
    using namespace podium;
    CLI::App app{"Podium sound and music synthesiser"};
    std::string out = PODIUM_SOURCE_ASSETS;
    app.add_option("--out", out, "assets folder to write into");
    CLI11_PARSE(app, argc, argv);

    const sounds::Output outputs[] = {
        {"sounds/CountdownBeep.wav", sounds::CountdownBeep}, {"sounds/StartBeep.wav", sounds::StartBeep},
        {"sounds/NitroPickup.wav", sounds::NitroPickup},     {"sounds/NitroBurn.wav", sounds::NitroBurn},
        {"sounds/CollisionThud.wav", sounds::CollisionThud}, {"sounds/UiClick.wav", sounds::UiClick},
    };
    for (const sounds::Output& output : outputs) {
        const std::string path = out + "/" + output.Key;
        const std::string folder = path.substr(0, path.rfind('/'));
        const DecodedAudio audio = output.Make();
        if (!CreateDirectories(folder) || !WriteFileAtomic(path, EncodeWav(audio))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", output.Key, static_cast<double>(audio.Samples.size()) / audio.SampleRate);
    }
    return 0;
}
