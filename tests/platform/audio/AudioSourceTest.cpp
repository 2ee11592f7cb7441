// Sources without a sound device, from scene files, and clips through the asset loader.
#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/TempAssets.h"

namespace podium::testing {
namespace {

// The device is closed after the base class has set up, so the sources in these tests advance with
// the game's frames and not with rendered output.
class SilentAudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::Get().Close();
    }
    void TearDown() override {
        // A cached clip would otherwise outlive the temporary folder it was read from and could
        // answer for the same name in a later test.
        AudioClip::ClearCache();
        EngineTest::TearDown();
    }
};

// The game must behave the same with no sound card: sounds take their time, unheard.
TEST_F(SilentAudioTest, WithoutADeviceSoundsRunTheirLengthAtTheirPitch) {
    struct Case {
        float Pitch;
        int FramesStillPlaying, FramesEnded; // at 60 frames a second, for a 0.5 s clip
    };
    // Half a second is 30 frames at pitch 1 and 15 at pitch 2. The counts lie two frames either
    // side, leaving room for rounding of the frame time.
    for (const Case& c : {Case{1.0f, 28, 32}, Case{2.0f, 13, 17}}) {
        SCOPED_TRACE(c.Pitch);
        World::Reset();
        AudioSource* source = MakeScene().CreateObject("Speaker")->AddComponent<AudioSource>();
        source->Pitch = c.Pitch;
        source->PlayOneShot(SineClip(440.0f, 0.5f));
        Frames(c.FramesStillPlaying);
        EXPECT_TRUE(source->IsPlaying());
        // Runs the remaining frames, since the first count has already passed.
        Frames(c.FramesEnded - c.FramesStillPlaying);
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(SilentAudioTest, SilentLoopsWrapAndStopEndsThem) {
    AudioSource* source = MakeScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(SineClip(440.0f, 0.25f));
    source->Loop = true;
    source->Play();
    Frames(40);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.25f);
    // After 40 frames, 0.667 s have passed; two full laps of 0.25 s are taken off, leaving about
    // 0.167 s.
    EXPECT_NEAR(source->Time(), 40.0f / 60.0f - 0.5f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

// A paused race slows game time to almost nothing; sounds go on in real time.
TEST_F(SilentAudioTest, SoundsFollowRealTimeNotTheTimeScale) {
    AudioSource* source = MakeScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    Time::SetTimeScale(0.0001f);
    source->PlayOneShot(SineClip(440.0f, 0.5f));
    // 40 frames are 0.667 s of real time but under 0.0001 s of scaled time, so a source that
    // followed the scale would still be playing.
    Frames(40);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentAudioTest, DisabledSourcesDoNotPlayAndDisablingStops) {
    GameObject* object = MakeScene().CreateObject("Speaker");
    AudioSource* source = object->AddComponent<AudioSource>();
    source->SetClip(SineClip(440.0f, 1.0f));
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Both ways of starting a sound must be ignored while the object is inactive.
    source->Play();
    source->PlayOneShot(SineClip(440.0f, 1.0f));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentAudioTest, SceneFilesNameTheClipAndTheOutputGroup) {
    TempAssets assets;
    assets.Write("sounds/Beep.wav", EncodeWav(SineSamples(880.0f, 0.2f)));
    // Horn names its group by short name and Radio by full path, so both forms are covered. Broken
    // names a clip and a group that do not exist, and must not keep the rest of the scene from
    // loading.
    assets.Write("scenes/Sound.json", R"({"objects": [
        {"name": "Horn", "components": [{"type": "AudioSource", "Clip": "sounds/Beep.wav",
          "Output": "Effects", "Volume": 0.5, "Loop": true, "PlayOnCreate": true}]},
        {"name": "Radio", "components": [{"type": "AudioSource", "Output": "Master/Music"}]},
        {"name": "Broken", "components": [{"type": "AudioSource", "Clip": "sounds/Missing.wav",
          "Output": "Nowhere", "PlayOnCreate": true}]}
    ]})");
    // Must exist before the scene loads, because the messages checked at the end are logged during
    // loading.
    LogCapture log;
    ASSERT_NE(SceneManager::LoadScene("Sound"), nullptr);
    auto* horn = FindGameObject("Horn")->GetComponent<AudioSource>();
    auto* radio = FindGameObject("Radio")->GetComponent<AudioSource>();
    auto* broken = FindGameObject("Broken")->GetComponent<AudioSource>();
    EXPECT_TRUE(horn->IsPlaying());
    ASSERT_TRUE(horn->Clip());
    EXPECT_NEAR(horn->Clip()->LengthSeconds(), 0.2f, 1e-3f);
    EXPECT_EQ(horn->OutputAudioMixerGroup(), AudioMixer::Main()->FindGroup("Effects"));
    EXPECT_EQ(radio->OutputAudioMixerGroup(), AudioMixer::Main()->FindGroup("Music"));

    AudioMixer::Main()->SetFloat("SfxVolume", -6.0206f);
    // The source's volume of 0.5 times the group's 0.5 gives 0.25.
    EXPECT_NEAR(horn->EffectiveGain(), 0.25f, 1e-3f);
    horn->Mute = true;
    EXPECT_EQ(horn->EffectiveGain(), 0.0f);

    // A missing clip or group leaves the component in place, silent and without an output group,
    // and the log names what was not found.
    EXPECT_FALSE(broken->IsPlaying());
    EXPECT_EQ(broken->OutputAudioMixerGroup(), nullptr);
    EXPECT_TRUE(log.Contains("sounds/Missing.wav"));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SilentAudioTest, TheAssetLoaderLoadsClipsAndSharesThem) {
    TempAssets assets;
    assets.Write("music/Loop.wav", EncodeWav(SineSamples(220.0f, 0.3f, 0.5f, 22050, 2)));
    // Both requests are made before either is waited for, so sharing has to hold even when the
    // first may still be loading.
    AssetHandle first = AssetLoader::LoadAssetAsync("music/Loop.wav");
    AssetHandle second = AssetLoader::LoadAssetAsync("music/Loop.wav");
    ASSERT_TRUE(AssetLoader::WaitForCompletion(first));
    ASSERT_TRUE(AssetLoader::WaitForCompletion(second));
    ASSERT_TRUE(first.Succeeded()) << first.Error();
    const auto clip = first.Get<AudioClip>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Compares the clip pointers, so two equal copies would fail.
    EXPECT_EQ(second.Get<AudioClip>(), clip);
    // The two handles are released separately although they share one clip.
    AssetLoader::Release(first);
    AssetLoader::Release(second);
}

TEST_F(SilentAudioTest, TheFirstEnabledListenerIsHeard) {
    Scene& scene = MakeScene();
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    a->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    b->GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    a->AddComponent<AudioListener>();
    b->AddComponent<AudioListener>();
    // Both listeners are enabled here, and the one added first wins. The distinct x positions, 1
    // and 2, tell which one is heard.
    EXPECT_EQ(AudioEngine::Get().ListenerPose().Position.x, 1.0f);
    a->SetActive(false);
    EXPECT_EQ(AudioEngine::Get().ListenerPose().Position.x, 2.0f);
    b->SetActive(false);
    // With no enabled listener and no camera yet, the pose falls back to the origin.
    EXPECT_EQ(AudioEngine::Get().ListenerPose().Position, Vector3(0.0f));

    // Without a listener the ears ride on the main camera.
    GameObject* camera = scene.CreateObject("Chase Camera");
    camera->GetTransform().SetPosition({0.0f, 3.0f, -6.0f});
    camera->AddComponent<Camera>();
    EXPECT_EQ(AudioEngine::Get().ListenerPose().Position, Vector3(0.0f, 3.0f, -6.0f));
    // An enabled listener takes precedence over the camera again as soon as its object is active.
    a->SetActive(true);
    EXPECT_EQ(AudioEngine::Get().ListenerPose().Position.x, 1.0f);
}

} // namespace
} // namespace podium::testing
