#include "platform/vehicle/EngineSound.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/vehicle/CarController.h"

#include <cmath>

namespace podium::testing {
namespace {

class EngineSoundTest : public AudioTest {
protected:
    EngineSound* MakeEngine() {
        Scene& scene = MakeScene();
        scene.CreateObject("Camera")->AddComponent<AudioListener>();
        GameObject* car = scene.CreateObject("Car");
        car->GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
        return car->AddComponent<EngineSound>();
    }
    // Holds the engine at `rpm` and `throttle` long enough for the smoothing, then listens.
    StereoBlock Listen(EngineSound& engine, float rpm, float throttle) {
        engine.EngineRpm = rpm;
        engine.Throttle = throttle;
        Frames(30);
        Render(0.05f);
        return Render(0.5f);
    }
};

TEST_F(EngineSoundTest, TheNoteFollowsTheRevs) {
    EngineSound* engine = MakeEngine();
    for (const float rpm : {1000.0f, 3000.0f, 6000.0f}) {
        SCOPED_TRACE(rpm);
        const StereoBlock block = Listen(*engine, rpm, 1.0f);
        const float firing = EngineSound::FiringFrequency(rpm, engine->Cylinders);
        EXPECT_NEAR(firing, rpm / 30.0f, 1e-3f); // four cylinders: two firings a revolution
        const double atNote = block.ToneAmplitude(firing), offNote = block.ToneAmplitude(firing * 1.125f);
        EXPECT_GT(atNote, 0.005);
        EXPECT_GT(atNote, 4.0 * offNote);
    }
}

TEST_F(EngineSoundTest, ThrottleAndRevsMakeItLouder) {
    EngineSound* engine = MakeEngine();
    const double coasting = Listen(*engine, 3000.0f, 0.0f).Rms();
    const double pulling = Listen(*engine, 3000.0f, 1.0f).Rms();
    const double idle = Listen(*engine, engine->IdleRpm, 1.0f).Rms();
    EXPECT_GT(coasting, 0.001);
    EXPECT_GT(pulling, 1.5 * coasting);
    EXPECT_GT(pulling, 1.2 * idle);
    EXPECT_GT(engine->OnLoadGain(), 0.0f);
    EXPECT_LT(engine->OffLoadGain(), 1e-3f);
}

// Wild inputs from a car sound like the nearest sane ones.
TEST_F(EngineSoundTest, OutOfRangeInputsSoundLikeTheNearestInRange) {
    EngineSound* wild = MakeEngine();
    EngineSound* sane = MakeEngine();
    struct Case {
        float Rpm, Throttle;
        float SaneRpm, SaneThrottle;
    };
    const Case cases[] = {
        {20000.0f, 2.0f, 7000.0f, 1.0f},
        {-500.0f, -1.0f, 0.0f, 0.0f},
        {NAN, NAN, 800.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rpm);
        wild->EngineRpm = c.Rpm;
        wild->Throttle = c.Throttle;
        sane->EngineRpm = c.SaneRpm;
        sane->Throttle = c.SaneThrottle;
        Frames(60);
        EXPECT_FLOAT_EQ(wild->Pitch(), sane->Pitch());
        EXPECT_NEAR(wild->OnLoadGain(), sane->OnLoadGain(), 1e-4f);
        EXPECT_NEAR(wild->OffLoadGain(), sane->OffLoadGain(), 1e-4f);
        EXPECT_TRUE(std::isfinite(wild->Pitch()) && wild->Pitch() > 0.0f);
    }
}

TEST_F(EngineSoundTest, SwitchedOffItIsSilentAndComesBack) {
    EngineSound* engine = MakeEngine();
    ASSERT_GT(Listen(*engine, 2500.0f, 0.5f).Rms(), 0.001);
    engine->GetGameObject()->SetActive(false);
    Render(0.05f);
    EXPECT_EQ(Render(0.1f).Peak(), 0.0);
    engine->GetGameObject()->SetActive(true);
    EXPECT_GT(Listen(*engine, 2500.0f, 0.5f).Rms(), 0.001);
}

TEST(EngineSoundLoopTest, LoopsAreSeamlessAndTheSameEveryTime) {
    for (const bool onLoad : {true, false}) {
        for (const int cylinders : {3, 4, 8}) {
            SCOPED_TRACE(::testing::Message() << cylinders << (onLoad ? " on load" : " off load"));
            const DecodedAudio loop = EngineSound::SynthesizeLoop(cylinders, onLoad, 22050);
            ASSERT_EQ(loop.Samples.size(), 22050u);
            EXPECT_EQ(loop.Samples, EngineSound::SynthesizeLoop(cylinders, onLoad, 22050).Samples);
            int largestStep = 0;
            for (size_t i = 1; i < loop.Samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(loop.Samples[i] - loop.Samples[i - 1]));
            // Wrapping from the end to the start is no bigger a jump than any step inside.
            EXPECT_LE(std::abs(loop.Samples.front() - loop.Samples.back()), largestStep);
            EXPECT_GT(largestStep, 1000);
        }
    }
}

} // namespace
} // namespace podium::testing

namespace podium::testing {
namespace {

// On a car the sound reads the controller: its revs set the note, its pedal the pulling loop.
TEST_F(EngineSoundTest, OnACarItFollowsTheController) {
    Scene& scene = MakeScene();
    scene.CreateObject("Camera")->AddComponent<AudioListener>();
    GameObject* car = scene.CreateObject("Car");
    CarController* controller = car->AddComponent<CarController>();
    EngineSound* engine = scene.CreateObject("Engine", car)->AddComponent<EngineSound>();
    controller->CanControl = true;
    controller->EngineRpm = 4500.0f;
    controller->GasInput = 1.0f;
    Frames(1);
    EXPECT_EQ(engine->EngineRpm, 4500.0f);
    EXPECT_EQ(engine->MaxRpm, controller->MaxEngineRpm);
    Frames(30);
    const float pitchAtSpeed = engine->Pitch();
    EXPECT_GT(engine->OnLoadGain(), engine->OffLoadGain());
    controller->GasInput = 0.0f;
    controller->EngineRpm = controller->MinEngineRpm;
    Frames(30);
    EXPECT_LT(engine->Pitch(), pitchAtSpeed);
    EXPECT_LT(engine->OnLoadGain(), engine->OffLoadGain()) << "off the pedal it coasts";
    engine->Throttle = 1.0f;  // a nitro burn pushes the engine for the frame
    Frames(1);
    EXPECT_EQ(engine->Throttle, 0.0f);
}

} // namespace
} // namespace podium::testing
