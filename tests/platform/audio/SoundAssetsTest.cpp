// The game's own sounds, as the sound generator writes them into assets/.
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

} // namespace
} // namespace podium
