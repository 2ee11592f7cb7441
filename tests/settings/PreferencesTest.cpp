/*
 * Checks how the player's settings are read, written and announced. Most tests run on an in-memory
 * store and cover the defaults, the settings that fall back on the quality level or the device
 * language while unset, the stored keys and the Changed event. Quality level and language override
 * outlive a single test, so the fixture puts them back. The last test uses a store file instead,
 * to show what survives reopening with and without a flush.
 */
#include "settings/Preferences.h"

#include "game/TempStoreFile.h"
#include "platform/app/SystemLanguage.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace podium {
namespace {

// Tests change the quality level in force, so it is noted on construction and restored at the end.
// The destructor body runs before the members go, so the memory store is still in place during the
// restore.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() : m_QualityBefore(QualitySettings::GetQualityLevel()) {}
    ~PreferencesTest() override {
        SetSystemLanguageOverride("");
        QualitySettings::SetQualityLevel(m_QualityBefore);
    }

    ScopedMemoryStore m_Store;
    int m_QualityBefore;
};

TEST_F(PreferencesTest, FirstStartReadsTheDefaults) {
    EXPECT_EQ(Preferences::MusicVolume(), 1.0f);
    EXPECT_EQ(Preferences::SfxVolume(), 1.0f);
    EXPECT_EQ(Preferences::ResolutionMultiplier(), 0.85f);
    EXPECT_EQ(Preferences::SteeringSensitivity(), 3.0f);
    EXPECT_FALSE(Preferences::IsPostProcessingEnabled());
    // Quality has no fixed default: while unset it reads as whatever level is in force.
    EXPECT_EQ(Preferences::Quality(), QualitySettings::GetQualityLevel());
}

TEST_F(PreferencesTest, UnsetQualityFollowsTheLevelInForceWhenRead) {
    // The test uses levels 0, 1 and 2, so there must be at least three.
    ASSERT_GE(QualitySettings::Count(), 3);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(Preferences::Quality(), 0);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(Preferences::Quality(), 2);
    Preferences::SetQuality(1);
    // The stored 1 now wins: the level in force drops to 0 and Quality still reads 1.
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(Preferences::Quality(), 1);
}

// The language part alone decides: en_GB.UTF-8 reads as imperial just like en, whatever its region
// and encoding.
TEST_F(PreferencesTest, UnsetUnitsFollowTheDeviceLanguage) {
    const struct {
        const char* Language;
        bool Imperial;
    } cases[] = {{"en", true}, {"en_GB.UTF-8", true}, {"de", false}, {"fr_FR", false}, {"ru", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SetSystemLanguageOverride(c.Language)) << c.Language;
        EXPECT_EQ(Preferences::UseImperialUnits(), c.Imperial) << c.Language;
    }
}

// Each stored value is the opposite of what the language would give (en gives true, de false), so
// a getter that ignored the store would fail both halves.
TEST_F(PreferencesTest, StoredUnitsWinOverTheLanguage) {
    ASSERT_TRUE(SetSystemLanguageOverride("en"));
    Preferences::SetUseImperialUnits(false);
    EXPECT_FALSE(Preferences::UseImperialUnits());
    ASSERT_TRUE(SetSystemLanguageOverride("de"));
    Preferences::SetUseImperialUnits(true);
    EXPECT_TRUE(Preferences::UseImperialUnits());
}

TEST_F(PreferencesTest, BooleanSettingsAreOnOnlyForAStoredOne) {
    // English would make unset units imperial, so the false results for 2, 0 and -1 show that a
    // stored value is used even when it is not one. The 2 also rules out a plain non-zero test.
    ASSERT_TRUE(SetSystemLanguageOverride("en"));
    const struct {
        int Stored;
        bool On;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        Store::SetInt("postprocess", c.Stored);
        Store::SetInt("imperialUnits", c.Stored);
        EXPECT_EQ(Preferences::IsPostProcessingEnabled(), c.On) << c.Stored;
        EXPECT_EQ(Preferences::UseImperialUnits(), c.On) << c.Stored;
    }
}

TEST_F(PreferencesTest, BooleanSettingsAreWrittenAsOneOrZero) {
    Preferences::SetIsPostProcessingEnabled(true);
    Preferences::SetUseImperialUnits(true);
    // The fallback of -5 is neither 1 nor 0, so a key that was never written cannot pass. Off has
    // to be stored as 0 too, because missing units would follow the language again.
    EXPECT_EQ(Store::GetInt("postprocess", -5), 1);
    EXPECT_EQ(Store::GetInt("imperialUnits", -5), 1);
    Preferences::SetIsPostProcessingEnabled(false);
    Preferences::SetUseImperialUnits(false);
    EXPECT_EQ(Store::GetInt("postprocess", -5), 0);
    EXPECT_EQ(Store::GetInt("imperialUnits", -5), 0);
}

// Each setter: its key and kind in the store, and one Changed raised after the write (a
// subscriber already reads the new value), also when the value does not change.
TEST_F(PreferencesTest, EverySetterWritesItsKeyThenRaisesChanged) {
    // Stored checks both the raw key and the getter, so a setter and getter that agree on a wrong
    // key still fail.
    struct Case {
        const char* Name;
        std::function<void()> Set;
        std::function<bool()> Stored;
    };
    const std::vector<Case> cases = {
        {"music", [] { Preferences::SetMusicVolume(0.25f); },
         [] { return Store::GetFloat("musicVol", -1.0f) == 0.25f && Preferences::MusicVolume() == 0.25f; }},
        {"sfx", [] { Preferences::SetSfxVolume(0.5f); },
         [] { return Store::GetFloat("sfxVol", -1.0f) == 0.5f && Preferences::SfxVolume() == 0.5f; }},
        {"quality", [] { Preferences::SetQuality(2); },
         [] { return Store::GetInt("quality", -1) == 2 && Preferences::Quality() == 2; }},
        {"resolution", [] { Preferences::SetResolutionMultiplier(0.6f); },
         [] { return Store::GetFloat("resolution", -1.0f) == 0.6f && Preferences::ResolutionMultiplier() == 0.6f; }},
        {"sensitivity", [] { Preferences::SetSteeringSensitivity(4.5f); },
         [] { return Store::GetFloat("sensitivity", -1.0f) == 4.5f && Preferences::SteeringSensitivity() == 4.5f; }},
        {"postprocess", [] { Preferences::SetIsPostProcessingEnabled(true); },
         [] { return Store::GetInt("postprocess", -1) == 1 && Preferences::IsPostProcessingEnabled(); }},
        {"units", [] { Preferences::SetUseImperialUnits(false); },
         [] { return Store::GetInt("imperialUnits", -1) == 0 && !Preferences::UseImperialUnits(); }},
    };
    for (const Case& c : cases) {
        int raised = 0;
        bool storedWhenRaised = false;
        // The connection ends with each pass of the loop, before the locals its callback refers
        // to, so one case's subscriber never hears the next case's setter.
        ScopedConnection connection = Preferences::Changed.Subscribe([&] {
            ++raised;
            // Read inside the callback: if Changed came before the write, this would be false even
            // though the value is right afterwards.
            storedWhenRaised = c.Stored();
        });
        c.Set();
        EXPECT_EQ(raised, 1) << c.Name;
        EXPECT_TRUE(storedWhenRaised) << c.Name;
        c.Set();
        EXPECT_EQ(raised, 2) << c.Name << ": an unchanged value still raises Changed";
    }
}

// A slider reports many values while dragged; the panel flushes once when it closes.
TEST(PreferencesStoreTest, SettersLeaveTheFlushToThePanel) {
    // A real file is needed here, since the fixture's memory store could not show what a reopen
    // loses.
    testing::TempStoreFile file;
    Preferences::SetMusicVolume(0.3f);
    Preferences::SetSteeringSensitivity(2.0f);
    file.Reopen();
    // The unflushed 0.3 and 2.0 are gone, and both settings read their defaults again.
    EXPECT_EQ(Preferences::MusicVolume(), 1.0f);
    EXPECT_EQ(Preferences::SteeringSensitivity(), 3.0f);

    // The same volume once more, this time flushed, so the flush alone explains why it survives
    // the second reopen.
    Preferences::SetMusicVolume(0.3f);
    ASSERT_TRUE(Store::Flush());
    file.Reopen();
    EXPECT_EQ(Preferences::MusicVolume(), 0.3f);
}

} // namespace
} // namespace podium
