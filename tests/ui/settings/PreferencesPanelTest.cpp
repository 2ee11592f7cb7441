#include "platform/core/GameObject.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"
#include "ui/settings/PreferencesPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace podium {
namespace {

// The panel on an object that stays active, its widgets under the panel's own canvas.
class PreferencesPanelTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Changed = Preferences::Changed.Subscribe([this] { ++m_ChangedCount; });
        m_Opened = Preferences::Opened.Subscribe([this] { ++m_OpenedCount; });
        m_Closed = Preferences::Closed.Subscribe([this] { m_ClosedWhileShown = m_Panel->Canvas->ActiveSelf(); ++m_ClosedCount; });
    }
    void TearDown() override {
        m_Changed.Disconnect();
        m_Opened.Disconnect();
        m_Closed.Disconnect();
        EngineTest::TearDown();
    }

    void Build() {
        Scene& scene = MakeScene("Garage");
        GameObject* root = scene.CreateObject("Settings");
        root->SetActive(false);
        m_Panel = root->AddComponent<PreferencesPanel>();
        GameObject* canvas = scene.CreateObject("Panel", root);
        m_Panel->Canvas = canvas;
        auto slider = [&](const char* name) {
            Slider* s = scene.CreateObject(name, canvas)->AddComponent<Slider>();
            s->MaxValue = 10.0f;
            return s;
        };
        m_Panel->MusicVolumeSlider = slider("Music");
        m_Panel->SfxVolumeSlider = slider("Effects");
        m_Panel->ResolutionSlider = slider("Resolution");
        m_Panel->SteeringSensitivitySlider = slider("Steering");
        m_Panel->CloseButton = scene.CreateObject("Close", canvas)->AddComponent<Button>();
        m_Panel->PostProcessingToggle = scene.CreateObject("Post", canvas)->AddComponent<Toggle>();
        auto group = [&](const char* name, int count, std::vector<Toggle*>& toggles) {
            GameObject* object = scene.CreateObject(name, canvas);
            auto* g = object->AddComponent<ToggleGroup>();
            for (int i = 0; i < count; ++i) {
                Toggle* t = scene.CreateObject(name + std::to_string(i), object)->AddComponent<Toggle>();
                t->SetGroup(g);
                toggles.push_back(t);
            }
            return object;
        };
        m_Panel->QualityToggleGroup = group("Quality", 3, m_Quality);
        m_Panel->UnitsToggleGroup = group("Units", 2, m_Units);
        root->SetActive(true);
    }

    ScopedMemoryStore m_Store;
    PreferencesPanel* m_Panel = nullptr;
    std::vector<Toggle*> m_Quality;
    std::vector<Toggle*> m_Units;
    Connection m_Changed, m_Opened, m_Closed;
    int m_ChangedCount = 0, m_OpenedCount = 0, m_ClosedCount = 0;
    bool m_ClosedWhileShown = false;
};

TEST_F(PreferencesPanelTest, WidgetsStartFromTheStoreWithoutWritingAnything) {
    Store::SetFloat(Preferences::k_MusicVolumeKey, 0.25f);
    Store::SetFloat(Preferences::k_SensitivityKey, 4.5f);
    Store::SetInt(Preferences::k_PostProcessKey, 2); // not 1: off
    Store::SetInt(Preferences::k_QualityKey, 2);
    Store::SetInt(Preferences::k_ImperialUnitsKey, 0);
    Build();
    EXPECT_FALSE(m_Panel->Canvas->ActiveSelf()) << "the panel starts closed";
    EXPECT_FLOAT_EQ(m_Panel->MusicVolumeSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(m_Panel->SfxVolumeSlider->Value(), 1.0f);
    EXPECT_FLOAT_EQ(m_Panel->ResolutionSlider->Value(), 0.85f);
    EXPECT_FLOAT_EQ(m_Panel->SteeringSensitivitySlider->Value(), 4.5f);
    EXPECT_FALSE(m_Panel->PostProcessingToggle->IsOn());
    EXPECT_EQ(std::vector<bool>({m_Quality[0]->IsOn(), m_Quality[1]->IsOn(), m_Quality[2]->IsOn()}),
              std::vector<bool>({false, false, true}));
    EXPECT_FALSE(m_Units[0]->IsOn());
    EXPECT_TRUE(m_Units[1]->IsOn());
    EXPECT_EQ(m_ChangedCount, 0);
    Frames(1);
    EXPECT_FALSE(m_Panel->TogglesDirty()) << "changes made while the panel is hidden are dropped";
    EXPECT_EQ(m_ChangedCount, 0);
}

TEST_F(PreferencesPanelTest, EverySliderValueIsWrittenAtOnceAndAnnounced) {
    Build();
    m_Panel->Open();
    m_Panel->MusicVolumeSlider->SetValue(0.5f);
    m_Panel->MusicVolumeSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(Store::GetFloat(Preferences::k_MusicVolumeKey, -1.0f), 0.75f);
    EXPECT_EQ(m_ChangedCount, 2);
    m_Panel->SteeringSensitivitySlider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(Preferences::SteeringSensitivity(), 2.0f);
    m_Panel->PostProcessingToggle->SetIsOn(true);
    EXPECT_TRUE(Preferences::IsPostProcessingEnabled());
}

TEST_F(PreferencesPanelTest, AQualityPickIsStoredTheNextFrameOnlyWithThePanelShownAndSettled) {
    Build();
    Frames(1); // the enabling steps' own toggle changes are dropped while the panel is hidden
    m_Panel->Open();
    Frames(1);
    const int changedBefore = m_ChangedCount;
    m_Quality[2]->SetIsOn(true);
    EXPECT_FALSE(Store::HasKey(Preferences::k_QualityKey)) << "nothing is written before the frame's commit";
    EXPECT_EQ(m_ChangedCount, changedBefore);
    Frames(1);
    EXPECT_EQ(Store::GetInt(Preferences::k_QualityKey, -1), 2);
    EXPECT_EQ(m_ChangedCount, changedBefore + 2) << "quality and units are both written";

    // None on in the quality group: the commit waits.
    m_Quality[2]->SetIsOnWithoutNotify(false);
    m_Panel->OnToggleChanged(false);
    Frames(2);
    EXPECT_TRUE(m_Panel->TogglesDirty());
    m_Quality[0]->SetIsOn(true);
    Frames(1);
    EXPECT_FALSE(m_Panel->TogglesDirty());
    EXPECT_EQ(Store::GetInt(Preferences::k_QualityKey, -1), 0);
}

TEST_F(PreferencesPanelTest, UnitsFollowTheFirstToggle) {
    Build();
    m_Panel->Open();
    m_Units[0]->SetIsOn(true);
    Frames(1);
    EXPECT_TRUE(Preferences::UseImperialUnits());
    m_Units[1]->SetIsOn(true);
    Frames(1);
    EXPECT_FALSE(Preferences::UseImperialUnits());
}

TEST_F(PreferencesPanelTest, CloseAnnouncesBeforeHidingAndDropsAnUncommittedToggle) {
    Build();
    m_Panel->Open();
    EXPECT_EQ(m_OpenedCount, 1);
    EXPECT_TRUE(m_Panel->IsOpen());
    m_Quality[1]->SetIsOn(true);
    m_Panel->CloseButton->Click();
    EXPECT_EQ(m_ClosedCount, 1);
    EXPECT_TRUE(m_ClosedWhileShown) << "listeners hear it before the panel goes";
    EXPECT_FALSE(m_Panel->IsOpen());
    EXPECT_FALSE(m_Panel->TogglesDirty());
    Frames(1);
    EXPECT_FALSE(Store::HasKey(Preferences::k_QualityKey));
}

TEST_F(PreferencesPanelTest, ADisabledPanelHearsItsWidgetsNoMore) {
    Build();
    m_Panel->Open();
    m_Panel->SetEnabled(false);
    m_Panel->MusicVolumeSlider->SetValue(0.1f);
    m_Panel->CloseButton->Click();
    EXPECT_FALSE(Store::HasKey(Preferences::k_MusicVolumeKey));
    EXPECT_EQ(m_ClosedCount, 0);
}

} // namespace
} // namespace podium
