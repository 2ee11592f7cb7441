// The game's own sounds, as the sound generator writes them into assets/.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoders.h"
#include "platform/core/Paths.h"

// The decoder the game used before, kept here as the reference for the shipped music only.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace podium {
namespace {

TEST(SoundAssetsTest, EverySoundDecodesIsAudibleAndUnclipped) {
    struct Case {
        const char* Key;
        bool Loops;
    };
    const Case cases[] = {
        {"sounds/CountdownBeep.wav", false}, {"sounds/StartBeep.wav", false},    {"sounds/NitroPickup.wav", false},
        {"sounds/NitroBurn.wav", true},      {"sounds/TyreSqueal.wav", true},    {"sounds/BarrierScrape.wav", true},
        {"sounds/Wind.wav", true},           {"sounds/ImpactLight.wav", false},  {"sounds/ImpactMedium.wav", false},
        {"sounds/ImpactHeavy.wav", false},   {"sounds/UiClick.wav", false},      {"sounds/UiConfirm.wav", false},
        {"sounds/UiBack.wav", false},        {"sounds/CoinTick.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        std::string error;
        const auto clip = AudioClip::Load(c.Key, error);
        ASSERT_TRUE(clip) << error;
        const std::vector<int16_t>& s = clip->Samples();
        double sum = 0.0;
        int peak = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < s.size(); ++i) {
            sum += static_cast<double>(s[i]) * s[i];
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            if (i > 0) steps.push_back(std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(std::sqrt(sum / static_cast<double>(s.size())) / 32768.0, 0.02);
        EXPECT_LT(peak, 32000) << "no sample at full scale";
        if (c.Loops) {
            // Played end to start, the join is no harsher than the sound's own rough edges.
            std::sort(steps.begin(), steps.end());
            EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
        } else {
            EXPECT_LT(std::abs(s.back()), 200) << "one-shots fade out instead of stopping on a click";
        }
    }
}

// The game now decodes Ogg Vorbis with a decoder that is safe on bad files. Every shipped piece
// comes out as long, as wide and at the same rate as before; the two decoders' own rounding
// differs by at most one step in a few samples in ten thousand.
TEST(SoundAssetsTest, ThePiecesDecodeAsTheyDidBefore) {
    size_t pieces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::AssetsDir() + "/music")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        ++pieces;
        const std::optional<std::string> bytes = ReadFile(entry.path().string());
        ASSERT_TRUE(bytes);
        DecodedAudio now;
        std::string error;
        ASSERT_TRUE(DecodeAudio(*bytes, now, error)) << error;
        int channels = 0, rate = 0;
        short* before = nullptr;
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &channels, &rate, &before);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(now.Channels, channels);
        EXPECT_EQ(now.SampleRate, rate);
        ASSERT_EQ(now.Samples.size(), static_cast<size_t>(frames) * static_cast<size_t>(channels));
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < now.Samples.size(); ++i) {
            const int step = std::abs(now.Samples[i] - before[i]);
            differing += step != 0;
            largest = std::max(largest, step);
        }
        std::free(before);
        EXPECT_LE(largest, 1);
        EXPECT_LT(static_cast<double>(differing) / static_cast<double>(now.Samples.size()), 1e-3);
    }
    EXPECT_GE(pieces, 5u);
}

} // namespace
} // namespace podium
