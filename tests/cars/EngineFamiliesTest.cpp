#include "cars/EngineFamilies.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace podium::testing {
namespace {

// The loop's firing note and its overtones in halves of that note, up to the tenth: the shape of
// the sound whatever its pitch. A one-second loop holds whole periods of every order.
std::vector<double> Character(const EngineVoice& voice) {
    const DecodedAudio loop = EngineSound::SynthesizeLoop(voice, true, 22050);
    const int cycles =
        static_cast<int>(std::lround(EngineSound::FiringFrequency(EngineSound::k_LoopRpm, voice.Cylinders) / voice.Cylinders));
    const double firing = cycles * voice.Cylinders;
    std::vector<double> shape;
    double norm = 0.0;
    for (int half = 1; half <= 20; ++half) {
        const double hz = firing * half / 2.0;
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < loop.Samples.size(); ++i) {
            const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / static_cast<double>(loop.Samples.size());
            re += loop.Samples[i] * std::cos(angle);
            im += loop.Samples[i] * std::sin(angle);
        }
        shape.push_back(std::sqrt(re * re + im * im));
        norm += shape.back() * shape.back();
    }
    for (double& v : shape) v /= std::sqrt(norm);
    return shape;
}

TEST(EngineFamiliesTest, EveryFamilySoundsUnlikeEveryOther) {
    const auto families = EngineFamilies::All();
    ASSERT_GE(families.size(), 12u);
    std::vector<std::vector<double>> shapes;
    for (const EngineFamily& family : families) shapes.push_back(Character(family.Voice));
    // Different cylinder counts differ in pitch already; the same count must differ in tone.
    int pairs = 0;
    for (size_t a = 0; a < families.size(); ++a)
        for (size_t b = a + 1; b < families.size(); ++b) {
            if (families[a].Voice.Cylinders != families[b].Voice.Cylinders) continue;
            double similarity = 0.0;
            for (size_t k = 0; k < shapes[a].size(); ++k) similarity += shapes[a][k] * shapes[b][k];
            EXPECT_LT(similarity, 0.99) << families[a].Name << " and " << families[b].Name;
            ++pairs;
        }
    EXPECT_GE(pairs, 3);
}

double Rms(const DecodedAudio& audio) {
    double sum = 0.0;
    for (int16_t s : audio.Samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(audio.Samples.size())) / 32768.0;
}

// Seamless, and as loud as the plain engine of a car with no family within 3 dB once the
// family's volume is applied: no pack of cars where one drowns the rest.
TEST(EngineFamiliesTest, EveryFamilyLoopsWithoutASeamAtAnEvenLoudness) {
    EngineSound plain;
    const double reference = Rms(EngineSound::SynthesizeLoop(plain.Voice(), true, 22050)) * plain.Volume;
    for (const EngineFamily& family : EngineFamilies::All())
        for (const bool onLoad : {true, false}) {
            SCOPED_TRACE(::testing::Message() << family.Name << (onLoad ? " pulling" : " coasting"));
            const DecodedAudio loop = EngineSound::SynthesizeLoop(family.Voice, onLoad, 22050);
            int largestStep = 0;
            for (size_t i = 1; i < loop.Samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(loop.Samples[i] - loop.Samples[i - 1]));
            EXPECT_LE(std::abs(loop.Samples.front() - loop.Samples.back()), largestStep);
            if (onLoad) {
                EXPECT_NEAR(20.0 * std::log10(Rms(loop) * family.Volume / reference), 0.0, 3.0);
            }
        }
}

TEST_F(EngineTest, AFamilyNameGivesTheCarsEngineItsVoice) {
    GameObject* car = MakeScene().CreateObject("Car");
    EngineSound* engine = car->AddComponent<EngineSound>();
    ASSERT_TRUE(EngineFamilies::Apply("muscle car", *engine));
    EXPECT_EQ(engine->Voice(), EngineFamilies::Find("muscle car")->Voice);
    EXPECT_EQ(engine->Cylinders, 8);
    const EngineVoice before = engine->Voice();
    EXPECT_FALSE(EngineFamilies::Apply("steam roller", *engine));
    EXPECT_EQ(engine->Voice(), before);
    std::set<std::string_view> names;
    for (const EngineFamily& family : EngineFamilies::All()) names.insert(family.Name);
    EXPECT_EQ(names.size(), EngineFamilies::All().size()) << "one voice per name";
}

} // namespace
} // namespace podium::testing
