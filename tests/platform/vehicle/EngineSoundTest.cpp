/*
 * Checks an engine sound that blends an on-load and an off-load loop, partly by measuring rendered
 * audio and partly by reading the pitch and gains it reports. The fixture places a listener and a
 * car, sets revs and throttle, runs frames so the smoothed values settle, and then measures a
 * rendered block. The loop tests need no scene: they analyse the synthesized samples directly, for
 * a clean repeat and for the strength of single frequencies. The last test lets a car controller
 * supply the revs and the pedal instead.
 */
#include "platform/vehicle/EngineSound.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/vehicle/CarController.h"

#include <cmath>
#include <functional>
#include <numbers>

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
        // This first 0.05 s is thrown away, so the half second returned below holds the settled
        // sound and not the change from the earlier inputs.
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
        // Dividing by 30 fits only the four cylinders a new engine has here: 3000 rpm is 50
        // revolutions a second and so 100 firings.
        EXPECT_NEAR(firing, rpm / 30.0f, 1e-3f); // four cylinders: two firings a revolution
        // The comparison tone lies an eighth above the note. At 1000 rpm that is 37.5 Hz against
        // 33.3 Hz, and half a second of sound separates tones about 2 Hz apart, so even this
        // closest pair can be told apart.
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
    // The last Listen left the throttle open, so these gains belong to the idle case: at full
    // throttle the off-load loop has faded to almost nothing even at low revs.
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
    // Numbers outside the range are held to its ends, 7000 and 0 rpm here. NaN has no nearest end,
    // so it counts as 800 rpm with the throttle closed.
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
        // Both engines go through the same frames and the same earlier cases, so their smoothing
        // has the same history and the values can be compared directly.
        Frames(60);
        EXPECT_FLOAT_EQ(wild->Pitch(), sane->Pitch());
        EXPECT_NEAR(wild->OnLoadGain(), sane->OnLoadGain(), 1e-4f);
        EXPECT_NEAR(wild->OffLoadGain(), sane->OffLoadGain(), 1e-4f);
        // The second case ends at 0 rpm, and even there the pitch has to stay above zero.
        EXPECT_TRUE(std::isfinite(wild->Pitch()) && wild->Pitch() > 0.0f);
    }
}

TEST_F(EngineSoundTest, SwitchedOffItIsSilentAndComesBack) {
    EngineSound* engine = MakeEngine();
    // Without this check an engine that never made a sound would pass the silence test below.
    ASSERT_GT(Listen(*engine, 2500.0f, 0.5f).Rms(), 0.001);
    engine->GetGameObject()->SetActive(false);
    // Gives the sound already under way time to die out, since the next block must be exactly
    // zero.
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
            // Compares two separate syntheses sample by sample, so any noise in the loop has to
            // come out the same on each run.
            EXPECT_EQ(loop.Samples, EngineSound::SynthesizeLoop(cylinders, onLoad, 22050).Samples);
            int largestStep = 0;
            for (size_t i = 1; i < loop.Samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(loop.Samples[i] - loop.Samples[i - 1]));
            // Wrapping from the end to the start is no bigger a jump than any step inside.
            EXPECT_LE(std::abs(loop.Samples.front() - loop.Samples.back()), largestStep);
            // A flat loop would pass the seam check with steps of zero, so the loop must also have
            // some real movement in it.
            EXPECT_GT(largestStep, 1000);
        }
    }
}

// A loop is one second long, so a component of n Hz runs exactly n whole periods in it.
double Amplitude(const DecodedAudio& loop, int hz) {
    // One bin of a discrete Fourier transform: the two sums gather how well the samples match a
    // cosine and a sine of hz periods. The factor 2 / n turns their length into an amplitude and
    // 32768 scales it to full scale, so a sine with a peak of 16384 gives 0.5.
    double re = 0.0, im = 0.0;
    const double n = static_cast<double>(loop.Samples.size());
    for (size_t i = 0; i < loop.Samples.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / n;
        re += loop.Samples[i] * std::cos(angle);
        im += loop.Samples[i] * std::sin(angle);
    }
    return 2.0 * std::sqrt(re * re + im * im) / n / 32768.0;
}

// Each character field changes the part of the sound it is named for, measured against the
// firing note of the same loop: turning the field up makes that part stronger.
TEST(EngineSoundLoopTest, EachCharacterFieldShapesItsOwnPartOfTheSound) {
    const int cylinders = 4;
    // The firing rate divided by the cylinders is the number of engine cycles a second. As a whole
    // number it makes each multiple used below fit the loop exactly, as Amplitude requires.
    const int cycles = static_cast<int>(std::lround(EngineSound::FiringFrequency(EngineSound::k_LoopRpm, cylinders) / cylinders));
    const int firing = cycles * cylinders; // Hz in the one-second loop
    auto sum = [](const DecodedAudio& loop, std::initializer_list<int> frequencies) {
        double total = 0.0;
        for (int hz : frequencies) total += Amplitude(loop, hz);
        return total;
    };
    struct Case {
        const char* Field;
        void (*Raise)(EngineVoice&);
        // A std::function, unlike the plain pointer in Raise, because these lambdas capture
        // firing, cycles or sum.
        std::function<double(const DecodedAudio&)> Part;
    };
    const Case cases[] = {
        {"Rumble", [](EngineVoice& v) { v.Rumble = 0.9f; }, [&](const DecodedAudio& l) { return Amplitude(l, firing / 2); }},
        {"Whine", [](EngineVoice& v) { v.Whine = 0.5f; }, [&](const DecodedAudio& l) { return Amplitude(l, 18 * cycles); }},
        {"Rolloff", [](EngineVoice& v) { v.Rolloff = 0.5f; },
         [&](const DecodedAudio& l) { return sum(l, {10 * firing, 12 * firing, 15 * firing, 20 * firing}); }},
        {"Roughness", [](EngineVoice& v) { v.Roughness = 0.6f; },
         [&](const DecodedAudio& l) { return sum(l, {cycles, 2 * cycles, 3 * cycles}); }},
        // Between every order of the engine: only the exhaust's noise is there.
        {"ExhaustNoise", [](EngineVoice& v) { v.ExhaustNoise = 1.0f; },
         [&](const DecodedAudio& l) { return sum(l, {cycles * 20 + 6, cycles * 40 + 6, cycles * 60 + 6, cycles * 80 + 6}); }},
    };
    EngineVoice plain;
    plain.Cylinders = cylinders;
    const DecodedAudio base = EngineSound::SynthesizeLoop(plain, true, 22050);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        EngineVoice voice = plain;
        c.Raise(voice);
        const DecodedAudio raised = EngineSound::SynthesizeLoop(voice, true, 22050);
        // Taking the part relative to the firing note cancels a change in the loudness of the
        // whole loop, so only a shift in its balance counts.
        const double before = c.Part(base) / Amplitude(base, firing);
        const double after = c.Part(raised) / Amplitude(raised, firing);
        EXPECT_GT(after, 1.5 * before) << before << " -> " << after;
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
    // The sound sits on a child of the car while the controller sits on the car itself, so the
    // sound has to find it from there.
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
    // The pedal is still up, so the value set by hand is replaced once the frame has run. A push
    // that should last must be set again for each frame.
    EXPECT_EQ(engine->Throttle, 0.0f);
}

} // namespace
} // namespace podium::testing
