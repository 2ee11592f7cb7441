// podium-sounds: synthesises the game's sound effects into the assets folder (the music has its
// own generator, podium-music).
//   podium-sounds                 writes assets/sounds/*.wav
//   podium-sounds --out DIR       writes under DIR instead
//   podium-sounds --engines DIR   writes a rev sweep of every engine family to DIR (for listening)
// Every run writes the same bytes.
#include "EngineSweeps.h"
#include "Sounds.h"

#include "platform/audio/AudioDecoders.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>

namespace podium::sounds {
namespace {

struct Output {
    const char* Key;
    std::function<DecodedAudio()> Make;
};

bool Write(const std::string& path, const DecodedAudio& audio) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (CreateDirectories(folder) && WriteFileAtomic(path, EncodeWav(audio))) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace
} // namespace podium::sounds

int main(int argc, char** argv) {
    using namespace podium;
    CLI::App app{"Podium sound synthesiser"};
    std::string out = PODIUM_SOURCE_ASSETS;
    std::string engines;
    app.add_option("--out", out, "assets folder to write into");
    app.add_option("--engines", engines, "folder to write engine sweeps into instead");
    CLI11_PARSE(app, argc, argv);

    if (!engines.empty()) {
        for (const sounds::EngineSweep& sweep : sounds::EngineSweeps()) {
            if (!sounds::Write(engines + "/" + sweep.Name + ".wav", sweep.Audio)) return 1;
            std::printf("%s\n", sweep.Name.c_str());
        }
        return 0;
    }

    const sounds::Output outputs[] = {
        {"sounds/CountdownBeep.wav", sounds::CountdownBeep}, {"sounds/StartBeep.wav", sounds::StartBeep},
        {"sounds/NitroPickup.wav", sounds::NitroPickup},     {"sounds/NitroBurn.wav", sounds::NitroBurn},
        {"sounds/TyreSqueal.wav", sounds::TyreSqueal},       {"sounds/BarrierScrape.wav", sounds::BarrierScrape},
        {"sounds/Wind.wav", sounds::Wind},                   {"sounds/ImpactLight.wav", sounds::ImpactLight},
        {"sounds/ImpactMedium.wav", sounds::ImpactMedium},   {"sounds/ImpactHeavy.wav", sounds::ImpactHeavy},
        {"sounds/UiClick.wav", sounds::UiClick},             {"sounds/UiConfirm.wav", sounds::UiConfirm},
        {"sounds/UiBack.wav", sounds::UiBack},               {"sounds/CoinTick.wav", sounds::CoinTick},
    };
    for (const sounds::Output& output : outputs) {
        const DecodedAudio audio = output.Make();
        if (!sounds::Write(out + "/" + output.Key, audio)) return 1;
        std::printf("%s  %.2f s\n", output.Key, static_cast<double>(audio.Samples.size()) / audio.SampleRate);
    }
    return 0;
}
