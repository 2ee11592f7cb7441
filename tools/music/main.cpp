// podium-music: composes and renders the game's music into the assets folder as Ogg Vorbis.
//   podium-music                  writes assets/music/*.ogg
//   podium-music --out DIR        writes under DIR instead
//   podium-music --wav            also writes the unencoded mix beside each piece (for listening)
// Every run writes the same bytes.
#include "music/Instruments.h"
#include "music/OggVorbis.h"
#include "music/Pieces.h"

#include "platform/audio/AudioDecoders.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace podium::music {
namespace {

constexpr int k_SampleRate = 44100;
// Vorbis at about 110 kbit/s in stereo: transparent enough for synthesised music, about 1.4 MB a piece.
constexpr float k_Quality = 0.3f;
// Headroom for the encoder, whose decoded peaks can overshoot the mix a little.
constexpr double k_PeakLevel = 0.84;

struct Mix {
    std::vector<float> Left, Right;
};

// The band into the room and the echo, then glued together: a gentle saturation evens out the
// peaks of the drums before the whole is brought to the same level as every other piece.
Mix Render(const Piece& piece, const Score& score) {
    const size_t frames = static_cast<size_t>(score.Seconds * k_SampleRate);
    Buses buses(frames);
    uint32_t seed = piece.Seed;
    for (const Part& part : score.Parts) RenderPart(part, k_SampleRate, seed++, buses);
    Stereo wet(frames);
    Reverb room(k_SampleRate, 0.55, 0.35);
    room.Process(buses.Reverb, wet, 1.0);
    const double beat = 60.0 / piece.Bpm;
    PingPongDelay(buses.Delay, wet, k_SampleRate, 0.75 * beat, 0.4, 0.6);

    double loudest = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        buses.Dry.L[i] += wet.L[i];
        buses.Dry.R[i] += wet.R[i];
        loudest = std::max({loudest, std::fabs(buses.Dry.L[i]), std::fabs(buses.Dry.R[i])});
    }
    constexpr double k_Drive = 1.6;
    const double norm = loudest > 0.0 ? 1.0 / loudest : 0.0;
    const double makeUp = k_PeakLevel / std::tanh(k_Drive);
    Mix mix;
    mix.Left.resize(frames);
    mix.Right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        mix.Left[i] = static_cast<float>(makeUp * std::tanh(k_Drive * norm * buses.Dry.L[i]));
        mix.Right[i] = static_cast<float>(makeUp * std::tanh(k_Drive * norm * buses.Dry.R[i]));
    }
    return mix;
}

DecodedAudio ToPcm(const Mix& mix) {
    DecodedAudio audio;
    audio.Channels = 2;
    audio.SampleRate = k_SampleRate;
    audio.Samples.reserve(mix.Left.size() * 2);
    for (size_t i = 0; i < mix.Left.size(); ++i)
        for (float s : {mix.Left[i], mix.Right[i]}) audio.Samples.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
    return audio;
}

bool Write(const std::string& path, std::string_view bytes) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (CreateDirectories(folder) && WriteFileAtomic(path, bytes)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace
} // namespace podium::music

int main(int argc, char** argv) {
    using namespace podium;
    using namespace podium::music;
    CLI::App app{"Podium music generator"};
    std::string out = PODIUM_SOURCE_ASSETS;
    bool wav = false;
    std::string only;
    app.add_option("--out", out, "assets folder to write into");
    app.add_flag("--wav", wav, "also write each piece as WAV beside it");
    app.add_option("--only", only, "render only the piece with this asset key");
    CLI11_PARSE(app, argc, argv);

    uint32_t serial = 0x50D10000u;
    for (const Piece& piece : Pieces()) {
        ++serial;
        if (!only.empty() && piece.Key != only) continue;
        const Score score = Compose(piece);
        const Mix mix = Render(piece, score);
        const std::string ogg = EncodeOggVorbis(mix.Left, mix.Right, k_SampleRate, k_Quality, {piece.Title, "Podium"}, serial);
        if (ogg.empty()) {
            std::fprintf(stderr, "cannot encode %s\n", piece.Key.c_str());
            return 1;
        }
        const std::string path = out + "/" + piece.Key;
        if (!Write(path, ogg)) return 1;
        if (wav && !Write(path.substr(0, path.rfind('.')) + ".wav", EncodeWav(ToPcm(mix)))) return 1;
        std::printf("%s  %.1f s  %.0f bpm  %zu kB\n", piece.Key.c_str(), score.Seconds, piece.Bpm, ogg.size() / 1024);
    }
    return 0;
}
