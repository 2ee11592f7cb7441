#pragma once
// Audio tests render through the loopback device: what the sources send is mixed into memory and
// measured, so every test hears exactly the same samples on every machine.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Paths.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace podium::testing {

// A sine tone, mono unless asked.
inline DecodedAudio SineSamples(float frequency, float seconds, float amplitude = 0.5f, int sampleRate = 44100,
                                int channels = 1) {
    DecodedAudio audio;
    audio.Channels = channels;
    audio.SampleRate = sampleRate;
    const int frames = static_cast<int>(seconds * static_cast<float>(sampleRate));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
        const auto sample = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(phase)));
        for (int c = 0; c < channels; ++c) audio.Samples.push_back(sample);
    }
    return audio;
}

inline std::shared_ptr<AudioClip> SineClip(float frequency, float seconds, float amplitude = 0.5f) {
    DecodedAudio audio = SineSamples(frequency, seconds, amplitude);
    return std::make_shared<AudioClip>("tone", audio.Channels, audio.SampleRate, std::move(audio.Samples));
}

struct StereoBlock {
    std::vector<float> Samples; // left, right, left, ...

    double Rms(int channel) const {
        double sum = 0.0;
        size_t n = 0;
        for (size_t i = static_cast<size_t>(channel); i < Samples.size(); i += 2, ++n) sum += Samples[i] * Samples[i];
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    double Rms() const { return std::sqrt((Rms(0) * Rms(0) + Rms(1) * Rms(1)) / 2.0); }
    double Peak() const {
        double peak = 0.0;
        for (float s : Samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
        return peak;
    }
    // Amplitude of the tone at `frequency` in one channel (Goertzel); exact for whole periods.
    double ToneAmplitude(float frequency, int channel = 0, int sampleRate = 44100) const {
        const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
        const double coefficient = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        size_t n = 0;
        for (size_t i = static_cast<size_t>(channel); i < Samples.size(); i += 2, ++n) {
            const double s0 = Samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        if (n == 0) return 0.0;
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(n);
    }
    // Sign changes of the left channel: twice the frequency times the length for a clean tone.
    int ZeroCrossings() const {
        int count = 0;
        for (size_t i = 2; i < Samples.size(); i += 2)
            if ((Samples[i - 2] < 0.0f) != (Samples[i] < 0.0f)) ++count;
        return count;
    }
};

// The pages of an Ogg file, whole.
inline std::vector<std::string> OggPages(const std::string& bytes) {
    std::vector<std::string> pages;
    size_t at = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[at + 27 + i]);
        const size_t size = 27 + segments + body;
        if (at + size > bytes.size()) break;
        pages.push_back(bytes.substr(at, size));
        at += size;
    }
    return pages;
}

// The whole pages within the first `bytes` of a shipped piece: the piece cut short, a few seconds
// long, as a file cut off at a page would be.
inline std::string FirstPages(const std::string& key, size_t bytes) {
    std::string error;
    const std::optional<std::string> piece = ReadAsset(key, error);
    std::string cut;
    if (piece)
        for (const std::string& page : OggPages(piece->substr(0, bytes))) cut += page;
    return cut;
}

class AudioTest : public EngineTest {
protected:
    static constexpr int k_SampleRate = 44100;

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(AudioDevice::Get().OpenLoopback(k_SampleRate)) << "OpenAL Soft's loopback device is required";
    }
    void TearDown() override {
        AudioDevice::Get().Close();
        AudioClip::ClearCache();
        EngineTest::TearDown();
    }

    // Runs one frame (so sources pick up the mixer and the listener), then mixes `seconds`.
    static StereoBlock FrameAndRender(float seconds) {
        Frames(1);
        return Render(seconds);
    }
    static StereoBlock Render(float seconds) {
        StereoBlock block;
        const int frames = static_cast<int>(seconds * k_SampleRate);
        block.Samples.assign(static_cast<size_t>(frames) * 2, 0.0f);
        EXPECT_TRUE(AudioDevice::Get().Render(block.Samples.data(), frames));
        return block;
    }
};

} // namespace podium::testing
