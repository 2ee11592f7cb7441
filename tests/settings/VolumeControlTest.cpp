/*
 * Drives a volume control through real frames and checks the decibel values that land on the
 * shared mixer. Stored settings go in through Preferences, the control carries them to the mixer,
 * and the tests read the mixer's parameters back. Expected decibels are 20 * log10(0.0001 + 0.9999
 * * value), so 0 gives -80 dB and 1 gives 0 dB. The fixture starts each test with a fresh world
 * and its own settings store.
 */
#include "settings/VolumeControl.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/vehicle/EngineSound.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"

#include <cmath>

namespace podium::testing {
namespace {

class VolumeControlTest : public EngineTest {
protected:
    VolumeControl* MakeControl() {
        auto* control = MakeScene().CreateObject("Audio")->AddComponent<VolumeControl>();
        Frames(1); // first frame: the settings reach the mixer
        return control;
    }
    static float Parameter(const char* name) {
        // Starts above 0 dB, the loudest value the mapping gives, so an untouched result cannot
        // pass for a real volume.
        float db = 1.0f;
        EXPECT_TRUE(AudioMixer::Main()->GetFloat(name, db)) << name;
        return db;
    }
    ScopedMemoryStore m_Store;
};

TEST(VolumeMappingTest, LinearValuesToDecibelsAndBack) {
    struct Case {
        float Value, Db;
    };
    // 0.25 becomes 0.250075 with the floor, hence -12.0386 dB; 1.5 and -0.2 are clamped to the
    // ends of the range.
    const Case cases[] = {{0.0f, -80.0f},      {0.25f, -12.0386f}, {0.5f, -6.0197f}, {0.75f, -2.4985f},
                          {1.0f, 0.0f},        {1.5f, 0.0f},       {-0.2f, -80.0f}};
    for (const Case& c : cases) EXPECT_NEAR(VolumeControl::Value01ToDb(c.Value), c.Db, 1e-3f) << c.Value;
    EXPECT_NEAR(VolumeControl::DbToValue01(-6.0206f), 0.5f, 1e-4f);
    EXPECT_EQ(VolumeControl::DbToValue01(12.0f), 1.0f);
    // Not exact inverses: the floor of 0.0001 stays in the value read back.
    EXPECT_NEAR(VolumeControl::DbToValue01(VolumeControl::Value01ToDb(0.5f)), 0.0001f + 0.9999f * 0.5f, 1e-6f);
}

TEST_F(VolumeControlTest, FirstFrameAppliesTheStoredSettings) {
    // Stored before the control exists, so its first frame has to pick them up without a change to
    // react to.
    Preferences::SetMusicVolume(0.25f);
    Preferences::SetSfxVolume(0.75f);
    MakeControl();
    EXPECT_NEAR(Parameter("MusicVolume"), -12.0386f, 1e-3f);
    EXPECT_NEAR(Parameter("SfxVolume"), -2.4985f, 1e-3f);
}

TEST_F(VolumeControlTest, FollowsEverySettingChangeWhileEnabled) {
    VolumeControl* control = MakeControl();
    Preferences::SetSfxVolume(0.5f);
    EXPECT_NEAR(Parameter("SfxVolume"), -6.0197f, 1e-3f);
    Preferences::SetMusicVolume(0.0f);
    EXPECT_EQ(Parameter("MusicVolume"), -80.0f);
    // The getter reads the mixer back, so 0.5 returns as 0.0001 + 0.9999 * 0.5 = 0.50005.
    EXPECT_NEAR(control->SfxVolume(), 0.50005f, 1e-5f);

    control->SetEnabled(false);
    // Would give 0 dB if the disabled control still listened; the mixer keeps the level for 0.5.
    Preferences::SetSfxVolume(1.0f);
    EXPECT_NEAR(Parameter("SfxVolume"), -6.0197f, 1e-3f);
}

TEST_F(VolumeControlTest, MutingSilencesAndRestoresWithChangesMadeMeanwhile) {
    Preferences::SetMusicVolume(0.5f);
    Preferences::SetSfxVolume(0.8f);
    VolumeControl* control = MakeControl();

    control->SetMuteAll(true);
    EXPECT_EQ(Parameter("MusicVolume"), -80.0f);
    EXPECT_EQ(Parameter("SfxVolume"), -80.0f);
    EXPECT_NEAR(Parameter("UiVolume"), -1.9380f, 1e-3f) << "the pause menu's clicks stay at the effects volume";
    control->SetMuteAll(true); // a second mute must not cache the silence
    // Changed while muted: the interface level follows at once, the effects stay silent, and
    // unmuting must apply 0.25 rather than the 0.8 from before.
    Preferences::SetSfxVolume(0.25f);
    EXPECT_EQ(Parameter("SfxVolume"), -80.0f); // not while paused
    EXPECT_NEAR(Parameter("UiVolume"), -12.0386f, 1e-3f);
    control->SetMuteAll(false);
    EXPECT_FALSE(control->IsMuted());
    // Music was not changed meanwhile, so it returns with the floor added twice, about -6.0189 dB,
    // still within the tolerance.
    EXPECT_NEAR(Parameter("MusicVolume"), -6.0197f, 1e-3f);
    EXPECT_NEAR(Parameter("SfxVolume"), -12.0386f, 1e-3f);
}

TEST_F(VolumeControlTest, MuteWithoutChangesRestoresTheVolumesItReadBack) {
    VolumeControl* control = MakeControl();
    Preferences::SetMusicVolume(0.5f);
    control->SetMuteAll(true);
    control->SetMuteAll(false);
    // The value read off the mixer keeps the 0.0001 floor, so it comes back a hair higher.
    EXPECT_NEAR(Parameter("MusicVolume"), 20.0f * std::log10(0.0001f + 0.9999f * 0.50005f), 1e-5f);
    EXPECT_GT(Parameter("MusicVolume"), VolumeControl::Value01ToDb(0.5f));
    // Full volume survives the round trip exactly: 0 dB reads back as 1, which maps to 0 dB again.
    EXPECT_EQ(Parameter("SfxVolume"), 0.0f);
}

TEST_F(VolumeControlTest, VehicleSoundsAreRoutedIntoTheEffectsGroup) {
    VolumeControl* control = MakeControl();
    // The car is made after the control and in another scene, and its sources must be routed
    // without a frame being run.
    GameObject* car = MakeScene("Car").CreateObject("Car");
    auto* engine = car->AddComponent<EngineSound>();
    ASSERT_TRUE(engine->OnLoadSource() && engine->OffLoadSource());
    const auto effects = AudioMixer::Main()->FindGroup("Effects");
    EXPECT_EQ(control->SfxGroup(), effects);
    EXPECT_EQ(engine->OnLoadSource()->OutputAudioMixerGroup(), effects);
    EXPECT_EQ(engine->OffLoadSource()->OutputAudioMixerGroup(), effects);

    // With the control's object inactive, sources made from here on get no group.
    control->GetGameObject()->SetActive(false);
    auto* later = MakeScene("Other").CreateObject("Car")->AddComponent<EngineSound>();
    EXPECT_EQ(later->OnLoadSource()->OutputAudioMixerGroup(), nullptr);
}

TEST_F(VolumeControlTest, SceneNamesTheMixerAndTheGroup) {
    auto* control = MakeScene().CreateObject("Audio")->AddComponent<VolumeControl>();
    EXPECT_EQ(control->Mixer(), AudioMixer::Main());
    control->SetSfxGroup(AudioMixer::Main()->FindGroup("Music"));
    EXPECT_EQ(control->SfxGroup()->Name(), "Music");
    // A mixer that is not there is skipped quietly: the settings cannot reach it.
    control->SetMixer(nullptr);
    control->SetSfxVolume(0.1f);
    // Without a mixer the getter gives 0, while the mixer's own parameter stays at 0 dB instead of
    // the roughly -20 dB that 0.1 would give.
    EXPECT_EQ(control->SfxVolume(), 0.0f);
    EXPECT_EQ(Parameter("SfxVolume"), 0.0f);
}

} // namespace
} // namespace podium::testing
