// What a piece of music costs: reading it into a clip (on a worker, but a headless frame waits for
// it), the main thread's work on the frame the track starts playing, and the frame work that keeps
// it playing, with the sound device open (a loopback device, so no sound card is needed).
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Paths.h"

#include <vector>

#include <benchmark/benchmark.h>

namespace podium {
namespace {

constexpr const char* k_Track = "music/Coastline.ogg";

std::string TrackBytes(benchmark::State& state) {
    std::string error;
    std::optional<std::string> bytes = ReadAsset(k_Track, error);
    if (!bytes) state.SkipWithError(error.c_str());
    return bytes ? *bytes : std::string();
}

// Opens the loopback device; false, and the run skipped, without one.
bool OpenDevice(benchmark::State& state) {
    if (AudioDevice::Get().OpenLoopback()) return true;
    state.SkipWithError("no loopback sound device");
    return false;
}

void BM_MusicTrackLoad(benchmark::State& state) {
    const std::string bytes = TrackBytes(state);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Decode(bytes, k_Track, error));
    state.SetLabel(k_Track);
}
BENCHMARK(BM_MusicTrackLoad)->Unit(benchmark::kMillisecond);

void BM_MusicTrackStart(benchmark::State& state) {
    const std::string bytes = TrackBytes(state);
    if (!OpenDevice(state)) return;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        // A clip of its own each time: the device keeps one upload per clip.
        std::shared_ptr<AudioClip> clip = AudioClip::Decode(bytes, k_Track, error);
        AudioVoice voice;
        state.ResumeTiming();
        voice.Start(std::move(clip), false, 1.0f, VoiceParams{});
        state.PauseTiming();
        voice.Stop();
        state.ResumeTiming();
    }
    AudioDevice::Get().Close();
}
BENCHMARK(BM_MusicTrackStart)->Unit(benchmark::kMillisecond);

// One frame's update each time a quarter of a second has been mixed: what the music costs a frame
// once it plays (nothing for a sound decoded whole).
void BM_MusicPlayingFrame(benchmark::State& state) {
    const std::string bytes = TrackBytes(state);
    if (!OpenDevice(state)) return;
    std::string error;
    AudioVoice voice;
    voice.Start(AudioClip::Decode(bytes, k_Track, error), true, 1.0f, VoiceParams{});
    std::vector<float> mixed(2 * 11025);
    for (auto _ : state) {
        state.PauseTiming();
        AudioDevice::Get().Render(mixed.data(), 11025);
        state.ResumeTiming();
        voice.Update(VoiceParams{}, 0.25f);
    }
    voice.Stop();
    AudioDevice::Get().Close();
}
BENCHMARK(BM_MusicPlayingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace podium
