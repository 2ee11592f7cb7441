// The interface's sounds heard through the loopback device: which clip a click plays, that the
// effects volume sets its loudness and the race's pause does not silence it, that pedals and
// sliders stay quiet, and the coin ticks of a count.
#include "ui/sound/CountTicker.h"
#include "ui/sound/UiSounds.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountingText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/TouchButton.h"
#include "settings/Preferences.h"
#include "settings/VolumeControl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace podium {
namespace {

class UiSoundsTest : public testing::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        m_Scene = &MakeScene("Menu");
        ResetMixer();
    }
    void TearDown() override {
        ResetMixer();
        AudioTest::TearDown();
    }
    static void ResetMixer() {
        for (const char* parameter : {"SfxVolume", "MusicVolume", "UiVolume"}) AudioMixer::Main()->SetFloat(parameter, 0.0f);
    }

    GameObject* Make(const std::string& name) { return m_Scene->Adopt(std::make_unique<GameObject>(name)); }

    static AudioSource* EffectsSource(GameObject& object) {
        AudioSource* source = object.AddComponent<AudioSource>();
        source->SetOutputAudioMixerGroup(AudioMixer::Main()->FindGroup("Effects"));
        return source;
    }

    UiSounds* MakeUiSounds() {
        GameObject* object = Make("Interface Sounds");
        object->AddComponent<AudioSource>()->SetOutputAudioMixerGroup(AudioMixer::Main()->FindGroup("Interface"));
        return object->AddComponent<UiSounds>();
    }

    // The settings' volumes put onto the mixer, as in the shipped scenes: full volume, so that a
    // click is as loud as its clip.
    VolumeControl* MakeVolumeControl() {
        Preferences::SetSfxVolume(1.0f);
        Preferences::SetMusicVolume(1.0f);
        VolumeControl* control = Make("Audio")->AddComponent<VolumeControl>();
        Frames(1);
        return control;
    }

    // A finger down and up over the widget: the real path of a tap.
    static void Tap(Selectable& widget) {
        widget.HandlePointerDown({1.0f, 1.0f});
        widget.HandlePointerUp({1.0f, 1.0f}, true);
    }

    // What `clip` sounds like played once through the effects group, for comparison.
    testing::StereoBlock Reference(const std::string& clip, float seconds) {
        GameObject* object = Make("Reference");
        AudioSource* source = EffectsSource(*object);
        Frames(1);
        source->PlayOneShot(AudioClip::Load(clip));
        testing::StereoBlock block = FrameAndRender(seconds);
        DestroyImmediate(object);
        Frames(1);
        return block;
    }

    static double MaxDifference(const testing::StereoBlock& a, const testing::StereoBlock& b) {
        double worst = 0.0;
        const size_t n = std::min(a.Samples.size(), b.Samples.size());
        for (size_t i = 0; i < n; ++i) worst = std::max(worst, static_cast<double>(std::fabs(a.Samples[i] - b.Samples[i])));
        return worst;
    }

    ScopedMemoryStore m_Store;
    Scene* m_Scene = nullptr;
};

TEST_F(UiSoundsTest, EachTapPlaysTheClipItsButtonAsksForAtTheEffectsVolume) {
    struct Case {
        const char* Name;
        std::function<Selectable*(GameObject&)> MakeWidget;
        const char* Clip;
    };
    const Case cases[] = {
        {"plain button", [](GameObject& o) { return o.AddComponent<Button>(); }, "sounds/UiClick.wav"},
        {"forward button",
         [](GameObject& o) {
             o.AddComponent<ButtonSound>()->Kind = "Confirm";
             return o.AddComponent<Button>();
         },
         "sounds/UiConfirm.wav"},
        {"return button",
         [](GameObject& o) {
             o.AddComponent<ButtonSound>()->Kind = "Back";
             return o.AddComponent<Button>();
         },
         "sounds/UiBack.wav"},
        {"toggle", [](GameObject& o) { return o.AddComponent<Toggle>(); }, "sounds/UiClick.wav"},
    };
    const float seconds = 0.3f;
    VolumeControl* volume = MakeVolumeControl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const testing::StereoBlock expected = Reference(c.Clip, seconds);
        ASSERT_GT(expected.Rms(), 0.005) << "the clip itself is heard";

        UiSounds* sounds = MakeUiSounds();
        GameObject* widgetObject = Make(c.Name);
        Selectable* widget = c.MakeWidget(*widgetObject);
        Frames(1);
        Tap(*widget);
        const testing::StereoBlock heard = FrameAndRender(seconds);
        EXPECT_LT(MaxDifference(heard, expected), 1e-3) << "the tap plays " << c.Clip << " once at its own level";

        // With the effects volume down the same tap is silent; the music volume plays no part.
        volume->SetSfxVolume(0.0f);
        volume->SetMusicVolume(0.0f);
        Tap(*widget);
        EXPECT_LT(FrameAndRender(seconds).Peak(), 1e-4);
        volume->SetSfxVolume(1.0f);
        Tap(*widget);
        EXPECT_GT(FrameAndRender(seconds).Rms(), 0.5 * expected.Rms());
        volume->SetMusicVolume(1.0f);

        DestroyImmediate(widgetObject);
        DestroyImmediate(sounds->GetGameObject());
        Frames(1);
    }
}

// The race's pause silences the race (its effects and music) but the pause menu's buttons click,
// at the effects volume, which the settings panel over the pause can change.
TEST_F(UiSoundsTest, ThePauseMenuClicksWhileTheRaceIsMuted) {
    const float seconds = 0.3f;
    const testing::StereoBlock click = Reference("sounds/UiClick.wav", seconds);
    VolumeControl* volume = MakeVolumeControl();
    MakeUiSounds();
    Button* resume = Make("Resume")->AddComponent<Button>();
    GameObject* race = Make("Race sounds");
    AudioSource* engine = EffectsSource(*race);
    engine->SetClip(AudioClip::Load("sounds/Wind.wav"));
    engine->Loop = true;
    AudioSource* music = race->AddComponent<AudioSource>();
    music->SetOutputAudioMixerGroup(AudioMixer::Main()->FindGroup("Music"));
    music->SetClip(AudioClip::Load("sounds/TyreSqueal.wav"));
    music->Loop = true;
    Frames(1);
    engine->Play();
    music->Play();
    ASSERT_GT(FrameAndRender(seconds).Rms(), 0.005) << "the race is heard before the pause";

    volume->SetMuteAll(true);
    FrameAndRender(0.05f); // the device glides to a new gain over a few milliseconds
    EXPECT_LT(Render(seconds).Peak(), 1e-4) << "the paused race is silent";
    Tap(*resume);
    EXPECT_LT(MaxDifference(FrameAndRender(seconds), click), 1e-3) << "the pause menu's click at full level";

    Preferences::SetSfxVolume(0.0f); // the settings panel opened over the pause
    Tap(*resume);
    EXPECT_LT(FrameAndRender(seconds).Peak(), 1e-4) << "the click follows the effects volume";
    Preferences::SetSfxVolume(1.0f);

    volume->SetMuteAll(false);
    EXPECT_GT(FrameAndRender(seconds).Rms(), 0.005) << "the race is heard again";
}

TEST_F(UiSoundsTest, PedalsSlidersAndWidgetsThatAreOffMakeNoSound) {
    MakeUiSounds();
    TouchButton* pedal = Make("Gas")->AddComponent<TouchButton>();
    Slider* slider = Make("Music")->AddComponent<Slider>();
    Button* off = Make("Buy")->AddComponent<Button>();
    off->Interactable = false;
    Frames(1);
    for (Selectable* widget : std::initializer_list<Selectable*>{pedal, slider, off}) Tap(*widget);
    off->Click();
    EXPECT_LT(FrameAndRender(0.3f).Peak(), 1e-4);
}

TEST_F(UiSoundsTest, ASecondSharedSceneDoesNotDoubleTheClick) {
    const testing::StereoBlock once = Reference("sounds/UiClick.wav", 0.2f);
    MakeUiSounds();
    Frames(1);
    MakeUiSounds();   // the shared scene brought in again beside the next one
    Button* button = Make("Next")->AddComponent<Button>();
    Frames(2);
    EXPECT_EQ(FindObjectsOfType<UiSounds>().size(), 1u);
    button->Click();   // a keyboard shortcut clicks from code: heard as a tap is
    EXPECT_LT(MaxDifference(FrameAndRender(0.2f), once), 1e-3);
}

TEST_F(UiSoundsTest, TheSharedSceneCarriesTheSoundsOnTheInterfaceGroup) {
    ASSERT_NE(SceneManager::LoadScene("Common", LoadSceneMode::Additive), nullptr);
    const auto found = FindObjectsOfType<UiSounds>();
    ASSERT_EQ(found.size(), 1u);
    const UiSounds& sounds = *found.front();
    AudioSource* source = sounds.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->OutputAudioMixerGroup(), AudioMixer::Main()->FindGroup("Interface"));
    for (const std::string* clip : {&sounds.ClickSound, &sounds.ConfirmSound, &sounds.BackSound})
        EXPECT_NE(AudioClip::Load(*clip), nullptr) << *clip;
}

// A misspelt kind in a scene would quietly fall back to the plain click.
TEST_F(UiSoundsTest, ShippedButtonsNameOnlyKnownKinds) {
    const std::set<std::string> known{"Click", "Confirm", "Back"};
    std::set<std::string> seen;
    for (const char* file : {"scenes/Garage.json", "scenes/Common.json", "prefabs/Race.json", "prefabs/SettingsPanel.json"}) {
        SCOPED_TRACE(file);
        std::string error;
        const std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build(file, error);
        ASSERT_FALSE(roots.empty()) << error;
        for (const auto& root : roots)
            for (const ButtonSound* mark : root->GetComponentsInChildren<ButtonSound>(true)) {
                EXPECT_TRUE(known.count(mark->Kind)) << mark->GetGameObject()->Name << ": " << mark->Kind;
                EXPECT_NE(mark->GetComponent<Button>(), nullptr) << mark->GetGameObject()->Name;
                seen.insert(mark->Kind);
            }
    }
    EXPECT_TRUE(seen.count("Confirm") && seen.count("Back"));
}

TEST_F(UiSoundsTest, CoinsCountingUpTickAtAPaceAndLandOnATick) {
    GameObject* label = Make("Coins");
    label->AddComponent<Text>();
    CountingText* counter = label->AddComponent<CountingText>();
    counter->CountSeconds = 1.2f;
    EffectsSource(*label);
    CountTicker* ticker = label->AddComponent<CountTicker>();
    Frames(2);
    EXPECT_EQ(ticker->TickCount(), 0) << "a label that stands still is quiet";

    counter->CountFrom(0, 1500);
    Frames(1);
    const testing::StereoBlock during = Render(0.5f);
    EXPECT_GT(during.Rms(), 0.002) << "the count is heard";
    std::vector<float> tickTimes;
    int lastTicks = ticker->TickCount();
    for (int frame = 0; frame < 120 && counter->IsCounting(); ++frame) {
        Frames(1);
        if (ticker->TickCount() != lastTicks) tickTimes.push_back(Time::UnscaledTime());
        lastTicks = ticker->TickCount();
    }
    ASSERT_FALSE(counter->IsCounting());
    ASSERT_GE(ticker->TickCount(), 8) << "a reward of 1500 is a run of ticks, not one";
    EXPECT_LE(ticker->TickCount(), static_cast<int>(1.2f / ticker->IntervalSeconds) + 2);
    ASSERT_GE(tickTimes.size(), 2u);
    // Ticks are spaced by the interval, except the one that lands on the final value.
    for (size_t i = 1; i + 1 < tickTimes.size(); ++i) EXPECT_GE(tickTimes[i] - tickTimes[i - 1], ticker->IntervalSeconds - 1e-4f);
    EXPECT_EQ(counter->Shown(), 1500);
    EXPECT_FLOAT_EQ(tickTimes.back(), Time::UnscaledTime()) << "the last tick is the landing";

    const int landed = ticker->TickCount();
    Frames(30);
    EXPECT_EQ(ticker->TickCount(), landed);
    Render(0.2f);
    EXPECT_LT(FrameAndRender(0.2f).Peak(), 1e-4) << "quiet once the number stands";

    // Nothing paid (fifth place), nothing counted, no tick.
    counter->CountFrom(0, 0);
    Frames(10);
    EXPECT_EQ(ticker->TickCount(), landed);
}

} // namespace
} // namespace podium
