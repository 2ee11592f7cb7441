/*
 * Checks the arithmetic and the naming of mixer groups without playing sound. A parameter name
 * leads to a group's level in decibels, DbToGain turns that into a factor, and EffectiveGain
 * multiplies the factors from the group up to the master. AudioMixer::Main() is shared state, so
 * the test that uses it resets it before and after; the tree test builds its own mixers.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(AudioMixerTest, DecibelsToGain) {
    struct Case {
        float Db;
        float Gain;
    };
    // Gain is 10^(dB / 20), so -20 gives 0.1. From -80 down it is exactly zero, and above +20 it
    // is held at 10.
    const Case cases[] = {
        {0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-79.0f, 1.122e-4f},
        {-80.0f, 0.0f}, {-200.0f, 0.0f}, {20.0f, 10.0f}, {40.0f, 10.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AudioMixerGroup::DbToGain(c.Db), c.Gain, c.Gain * 1e-3f + 1e-7f) << c.Db;
}

TEST(AudioMixerTest, MainMixerExposesTheVolumeParametersOfItsGroups) {
    AudioMixer& mixer = *AudioMixer::Main();
    mixer.ResetToDefaults();
    EXPECT_EQ(mixer.ExposedParameters(), (std::vector<std::string>{"MasterVolume", "MusicVolume", "SfxVolume", "UiVolume"}));
    const auto music = mixer.FindGroup("Music");
    const auto effects = mixer.FindGroup("Master/Effects");
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(mixer.FindGroup("Effects"), effects);
    EXPECT_EQ(music->Parent(), mixer.Master());
    EXPECT_EQ(effects->Path(), "Master/Effects");
    EXPECT_EQ(mixer.FindGroup("Master/Interface"), mixer.FindGroup("Interface"));
    EXPECT_EQ(mixer.FindGroup("Master/Nothing"), nullptr);

    EXPECT_TRUE(mixer.SetFloat("SfxVolume", -12.0f));
    EXPECT_FLOAT_EQ(effects->VolumeDb(), -12.0f);
    EXPECT_FLOAT_EQ(music->VolumeDb(), 0.0f);
    float value = 1.0f;
    EXPECT_TRUE(mixer.GetFloat("SfxVolume", value));
    EXPECT_FLOAT_EQ(value, -12.0f);
    // Parameter names are case-sensitive, and a failed GetFloat leaves the caller's value as it
    // was.
    EXPECT_FALSE(mixer.SetFloat("sfxvolume", -3.0f));
    EXPECT_FALSE(mixer.GetFloat("Volume", value));
    EXPECT_FLOAT_EQ(value, -12.0f);

    // Levels are held within the mixer's range; below it is silence.
    mixer.SetFloat("MusicVolume", -300.0f);
    mixer.GetFloat("MusicVolume", value);
    EXPECT_FLOAT_EQ(value, AudioMixerGroup::k_SilenceDb);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    EXPECT_FLOAT_EQ(music->VolumeDb(), 0.0f);
    mixer.ResetToDefaults();
    EXPECT_FLOAT_EQ(effects->VolumeDb(), 0.0f);
}

TEST(AudioMixerTest, GroupGainsMultiplyDownTheTreeAndMuteCutsTheBranch) {
    AudioMixer mixer("Test");
    const auto bus = mixer.CreateGroup("Cars");
    const auto engines = mixer.CreateGroup("Engines", bus);
    ASSERT_TRUE(engines);
    EXPECT_EQ(engines->Path(), "Master/Cars/Engines");
    EXPECT_EQ(mixer.CreateGroup("Engines"), engines); // names are unique
    // A slash separates the parts of a path, so a name cannot contain one.
    EXPECT_EQ(mixer.CreateGroup("a/b"), nullptr);

    mixer.ExposeParameter("Cars", bus);
    mixer.Master()->SetVolumeDb(-6.0206f);
    mixer.SetFloat("Cars", -6.0206f);
    engines->SetVolumeDb(-20.0f);
    EXPECT_NEAR(engines->EffectiveGain(), 0.5f * 0.5f * 0.1f, 1e-4f);
    bus->SetMuted(true);
    // Muting works downwards: the child falls to zero while the master above keeps its 0.5.
    EXPECT_EQ(engines->EffectiveGain(), 0.0f);
    EXPECT_NEAR(mixer.Master()->EffectiveGain(), 0.5f, 1e-4f);

    // Another mixer's group cannot be exposed here.
    AudioMixer other("Other");
    EXPECT_FALSE(mixer.ExposeParameter("Foreign", other.CreateGroup("X")));
}

} // namespace
} // namespace podium
