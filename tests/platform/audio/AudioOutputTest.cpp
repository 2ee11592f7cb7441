// What the sources, the mixer and the listener put into the mix, heard through the loopback device.
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"

#include <glm/gtc/quaternion.hpp>

namespace podium::testing {
namespace {

class AudioOutputTest : public AudioTest {
protected:
    // An empty group name leaves the source without an output group. The object is created in
    // m_Scene, so SetUp must have run.
    AudioSource* MakeSource(const std::string& group, Vector3 position = Vector3(0.0f)) {
        GameObject* object = m_Scene->CreateObject("Speaker");
        object->GetTransform().SetPosition(position);
        auto* source = object->AddComponent<AudioSource>();
        if (!group.empty()) source->SetOutputAudioMixerGroup(AudioMixer::Main()->FindGroup(group));
        return source;
    }
    void SetUp() override {
        AudioTest::SetUp();
        // The scene is made after the base class has set itself up.
        m_Scene = &MakeScene();
    }
    Scene* m_Scene = nullptr;
};

TEST_F(AudioOutputTest, OneShotReachesTheOutputAndEndsWithItsClip) {
    AudioSource* source = MakeSource("Effects");
    source->PlayOneShot(SineClip(440.0f, 0.3f));
    EXPECT_TRUE(source->IsPlaying());
    const StereoBlock during = FrameAndRender(0.1f);
    EXPECT_GT(during.ToneAmplitude(440.0f), 0.1);
    // With the 0.1 s already rendered this makes at least 0.4 s, past the end of the 0.3 s clip.
    // One more game frame then runs before the playing state is read.
    Render(0.3f);
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Render(0.1f).Peak(), 0.0);
}

TEST_F(AudioOutputTest, EffectsGroupAtMinus80DecibelsSilencesItsSources) {
    AudioSource* source = MakeSource("Effects");
    ASSERT_TRUE(AudioMixer::Main()->SetFloat("SfxVolume", -80.0f));
    source->PlayOneShot(SineClip(440.0f, 0.5f));
    const StereoBlock block = FrameAndRender(0.2f);
    EXPECT_LT(block.Peak(), 1e-6);
    EXPECT_TRUE(source->IsPlaying()); // silenced, not stopped
}

// Music at 440 Hz, effects at 1000 Hz, both playing at once; each group's level is read from its
// own tone in the mix, as a ratio of the level with every group at 0 dB.
TEST_F(AudioOutputTest, MusicAndEffectsGroupsAreIndependentBelowTheMaster) {
    AudioSource* music = MakeSource("Music");
    AudioSource* effects = MakeSource("Effects");
    music->SetClip(SineClip(440.0f, 1.0f, 0.3f));
    effects->SetClip(SineClip(1000.0f, 1.0f, 0.3f));
    // Looping is needed because the reference and the six cases render at least 7 * 0.15 = 1.05 s
    // in total, longer than the 1 s clips.
    music->Loop = effects->Loop = true;
    music->Play();
    effects->Play();
    FrameAndRender(0.05f);
    const StereoBlock reference = Render(0.1f);
    const double musicReference = reference.ToneAmplitude(440.0f);
    const double effectsReference = reference.ToneAmplitude(1000.0f);
    // Both references are divisors below, so a silent one must stop the test here.
    ASSERT_GT(musicReference, 0.05);
    ASSERT_GT(effectsReference, 0.05);

    struct Case {
        float MasterDb, MusicDb, SfxDb;
        double Music, Effects;
    };
    // The last two columns are the expected ratios. The master multiplies into both groups: at
    // -6.0206 dB for master and effects, music is 0.5 and effects are 0.5 * 0.5 = 0.25.
    const Case cases[] = {
        {0.0f, -80.0f, 0.0f, 0.0, 1.0},       {0.0f, 0.0f, -80.0f, 1.0, 0.0},
        {0.0f, -6.0206f, 0.0f, 0.5, 1.0},     {0.0f, 0.0f, -12.0412f, 1.0, 0.25},
        {-6.0206f, 0.0f, -6.0206f, 0.5, 0.25}, {-80.0f, 0.0f, 0.0f, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "master " << c.MasterDb << " music " << c.MusicDb << " sfx " << c.SfxDb);
        AudioMixer& mixer = *AudioMixer::Main();
        // The three levels are set in each case, so nothing carries over from the case before.
        mixer.SetFloat("MasterVolume", c.MasterDb);
        mixer.SetFloat("MusicVolume", c.MusicDb);
        mixer.SetFloat("SfxVolume", c.SfxDb);
        FrameAndRender(0.05f); // past the gain ramp
        const StereoBlock block = Render(0.1f);
        // Dividing by the reference cancels the clip's own amplitude and leaves the gain of the
        // groups.
        EXPECT_NEAR(block.ToneAmplitude(440.0f) / musicReference, c.Music, 0.02);
        EXPECT_NEAR(block.ToneAmplitude(1000.0f) / effectsReference, c.Effects, 0.02);
    }
}

TEST_F(AudioOutputTest, SourceVolumeMultipliesWithItsGroup) {
    AudioSource* source = MakeSource("Effects");
    source->SetClip(SineClip(440.0f, 1.0f));
    source->Loop = true;
    source->Play();
    FrameAndRender(0.05f);
    const double full = Render(0.1f).ToneAmplitude(440.0f);
    source->Volume = 0.5f;
    AudioMixer::Main()->SetFloat("SfxVolume", -6.0206f);
    FrameAndRender(0.05f);
    // The source's 0.5 and the group's 0.5 multiply to 0.25.
    EXPECT_NEAR(Render(0.1f).ToneAmplitude(440.0f) / full, 0.25, 0.01);
}

TEST_F(AudioOutputTest, PitchScalesTheFrequency) {
    AudioSource* source = MakeSource("");
    source->SetClip(SineClip(440.0f, 1.0f));
    source->Loop = true;
    source->Pitch = 2.0f;
    source->Play();
    FrameAndRender(0.05f);
    const StereoBlock block = Render(0.1f);
    // At pitch 2 the 440 Hz clip must be heard at 880 Hz, and its original tone must be gone, not
    // mixed in. The 0.1 s block holds whole cycles of both tones (88 and 44), which keeps one from
    // leaking into the other's reading.
    EXPECT_GT(block.ToneAmplitude(880.0f), 0.1);
    EXPECT_LT(block.ToneAmplitude(440.0f), 0.01);
}

TEST_F(AudioOutputTest, LoopingPlayOutlastsItsClipAndPlainPlayDoesNot) {
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AudioSource* source = MakeSource("Effects");
        source->SetClip(SineClip(1000.0f, 0.05f));
        source->Loop = loop;
        source->Play();
        // This is six times the clip's 0.05 s, so a source still sounding afterwards must have
        // wrapped.
        FrameAndRender(0.3f);
        Frames(1);
        EXPECT_EQ(source->IsPlaying(), loop);
        EXPECT_EQ(Render(0.1f).ToneAmplitude(1000.0f) > 0.1, loop);
        // The looping source stays in the scene for the second pass and would be heard there if it
        // were not stopped.
        source->Stop();
    }
}

TEST_F(AudioOutputTest, StopSilencesPlayAndOneShots) {
    AudioSource* source = MakeSource("Effects");
    source->SetClip(SineClip(440.0f, 1.0f));
    source->Play();
    source->PlayOneShot(SineClip(1000.0f, 1.0f));
    // Proves there was sound to silence before the stop is tested.
    ASSERT_GT(FrameAndRender(0.05f).Peak(), 0.1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Render(0.02f); // the source's own fade-out
    EXPECT_EQ(Render(0.1f).Peak(), 0.0);
}

// A sound on the listener's right comes out of the right channel, whichever way the listener
// faces; this holds the conversion between the game's frame and the audio library's.
TEST_F(AudioOutputTest, PositionIsHeardRelativeToTheListener) {
    GameObject* ears = m_Scene->CreateObject("Camera");
    ears->AddComponent<AudioListener>();
    struct Case {
        const char* Name;
        float ListenerYawDegrees;
        Vector3 Source;
        int LouderChannel; // 0 left, 1 right, -1 balanced
    };
    // At yaw 0 the listener faces +z with +x on the right. A yaw of 90 degrees about y turns +z to
    // +x and +x to -z, so a source at +z is then on the left.
    const Case cases[] = {
        {"right of a listener facing +z", 0.0f, {5.0f, 0.0f, 0.0f}, 1},
        {"left of a listener facing +z", 0.0f, {-5.0f, 0.0f, 0.0f}, 0},
        {"+x seen by a listener facing -z", 180.0f, {5.0f, 0.0f, 0.0f}, 0},
        {"+z seen by a listener facing +x", 90.0f, {0.0f, 0.0f, 5.0f}, 0},
        {"straight ahead", 0.0f, {0.0f, 0.0f, 5.0f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ears->GetTransform().SetRotation(glm::angleAxis(glm::radians(c.ListenerYawDegrees), Vector3(0, 1, 0)));
        AudioSource* source = MakeSource("Effects", c.Source);
        // Full spatial blend lets the position shape the two channels.
        source->SpatialBlend = 1.0f;
        source->SetClip(SineClip(440.0f, 1.0f));
        source->Loop = true;
        source->Play();
        FrameAndRender(0.05f);
        const StereoBlock block = Render(0.1f);
        const double left = block.ToneAmplitude(440.0f, 0), right = block.ToneAmplitude(440.0f, 1);
        // Silence in both channels would make the balanced case divide zero by zero.
        ASSERT_GT(left + right, 0.01);
        if (c.LouderChannel == 1) { EXPECT_GT(right, 2.0 * left); }
        if (c.LouderChannel == 0) { EXPECT_GT(left, 2.0 * right); }
        if (c.LouderChannel == -1) { EXPECT_NEAR(left / right, 1.0, 0.05); }
        source->Stop();
        // Lets the stopped source fade out, so that it does not colour the next case.
        Render(0.05f);
    }
}

TEST_F(AudioOutputTest, LoudnessFallsWithDistanceBeyondTheMinimum) {
    // Each distance gets its own source, stopped and faded out before the next one starts. The
    // scene has no listener, so the ears are at the origin and the z coordinate is the distance.
    auto amplitudeAt = [&](float distance) {
        AudioSource* source = MakeSource("Effects", {0.0f, 0.0f, distance});
        source->SpatialBlend = 1.0f;
        source->MinDistance = 1.0f;
        source->SetClip(SineClip(440.0f, 1.0f));
        source->Loop = true;
        source->Play();
        FrameAndRender(0.05f);
        const double amplitude = Render(0.1f).ToneAmplitude(440.0f);
        source->Stop();
        Render(0.05f);
        return amplitude;
    };
    // With a minimum of 1 the gain is 1 / max(distance, 1): 1 at 0.5, 0.5 at 2 and 0.05 at 20. The
    // ratios checked are therefore 0.5 and 0.1.
    const double near = amplitudeAt(0.5f), two = amplitudeAt(2.0f), twenty = amplitudeAt(20.0f);
    EXPECT_GT(near, 0.05);
    EXPECT_NEAR(two / near, 0.5, 0.02);     // inside the minimum distance it is at full level
    EXPECT_NEAR(twenty / two, 0.1, 0.01);   // then it falls with the inverse of the distance
}

TEST_F(AudioOutputTest, ClosingTheDeviceKeepsPlayingStateAndTimeline) {
    AudioSource* source = MakeSource("Effects");
    source->PlayOneShot(SineClip(440.0f, 0.5f));
    FrameAndRender(0.25f);
    AudioDevice::Get().Close();
    EXPECT_TRUE(source->IsPlaying());
    Frames(12); // 0.2 s: 0.45 s into the 0.5 s clip
    EXPECT_TRUE(source->IsPlaying());
    // Six more frames add 0.1 s and bring the timeline to 0.55 s, past the end of the clip.
    Frames(6);
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
} // namespace podium::testing
