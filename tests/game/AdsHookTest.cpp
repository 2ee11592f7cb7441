/*
 * Checks that a single ads hook outlives scene changes and that its controls can be used without
 * harm. The fixture writes small scenes to a temporary asset folder, and two of them contain the
 * same hook, so loading both makes a later hook meet the first. The first one becomes the shared
 * instance, and the later one is removed together with its whole root object. The other tests
 * count subscribers to the scene-loaded event while the hook is switched off and on, and capture
 * the log around the rewarded ad.
 */
#include "game/AdsHook.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

// A scene whose hook sits below a root, with a sibling that goes with the root.
constexpr const char* k_SceneWithHook = R"({"objects": [
    {"name": "Services", "children": [
        {"name": "Ads", "components": [{"type": "AudioSource"}, {"type": "AdsHook"}]},
        {"name": "Other"}]}]})";

class AdsHookTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Assets.Write("scenes/Garage.json", k_SceneWithHook);
        m_Assets.Write("scenes/Common.json", k_SceneWithHook);
        m_Assets.Write("scenes/Plain.json", R"({"objects": [{"name": "Plain"}]})");
    }
    // Waits until the load is done, then runs one more frame so that objects marked for removal
    // during it are gone before the test looks.
    void Load(const char* name, LoadSceneMode mode = LoadSceneMode::Single) {
        const AsyncOperation op = SceneManager::LoadSceneAsync(name, mode);
        ASSERT_TRUE(FramesUntil([&] { return op.IsDone(); })) << name;
        ASSERT_TRUE(op.Succeeded()) << op.Error();
        Frames(1);
    }
    testing::TempAssets m_Assets;
};

TEST_F(AdsHookTest, TheFirstHookLivesOnAndALaterOneTakesItsWholeTreeAway) {
    Load("Garage");
    // Held as a Ref so that the check after the last load would notice if the hook had been
    // destroyed.
    Ref<AdsHook> first = AdsHook::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->AdsAppID, AdsHook::k_AppId);
    EXPECT_FALSE(first->RekDis);
    EXPECT_EQ(first->Audio(), first->GetGameObject()->GetComponent<AudioSource>());
    EXPECT_NE(first->Audio(), nullptr);

    // Loaded on top of the garage, so both scenes are present when the second hook wakes.
    Load("Common", LoadSceneMode::Additive);
    EXPECT_EQ(AdsHook::Instance(), first.Get());
    EXPECT_EQ(FindObjectsOfType<AdsHook>(true).size(), 1u);
    Scene* common = SceneManager::GetSceneByName("Common");
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->RootObjects().empty()) << "the second hook's root and its siblings are gone";

    Load("Plain");
    ASSERT_TRUE(first) << "scene changes do not unload the hook";
    EXPECT_EQ(AdsHook::Instance(), first.Get());
}

TEST_F(AdsHookTest, HearsSceneLoadsOnlyWhileEnabled) {
    Load("Garage");
    AdsHook* hook = AdsHook::Instance();
    ASSERT_NE(hook, nullptr);
    // Other parts may listen to this event too, so the test compares with the count at this moment
    // and not with a fixed number.
    const size_t enabled = SceneManager::SceneLoaded.SubscriberCount();
    hook->SetEnabled(false);
    EXPECT_EQ(SceneManager::SceneLoaded.SubscriberCount(), enabled - 1);
    hook->SetEnabled(true);
    EXPECT_EQ(SceneManager::SceneLoaded.SubscriberCount(), enabled);
    Load("Plain"); // the handler runs and does nothing
    EXPECT_EQ(AdsHook::Instance(), hook);
}

TEST_F(AdsHookTest, ControlsDoNoHarmAndTheRewardedAdIsLogged) {
    Load("Garage");
    AdsHook* hook = AdsHook::Instance();
    ASSERT_NE(hook, nullptr);
    // Set to true first, so that the call that clears it has a visible effect.
    hook->RekDis = true;
    hook->ReklamaOn();
    EXPECT_FALSE(hook->RekDis);
    hook->reklamka();
    // Capturing starts after the earlier calls, so the count covers the lines of the rewarded ad
    // alone.
    LogCapture log;
    hook->ShowRewardedAd();
    if constexpr (k_IsDevelopmentBuild) {
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(AdsHook::k_RewardedAdLine));
    } else {
        EXPECT_TRUE(log.Lines().empty()) << "device builds drop debug lines";
    }
}

} // namespace
} // namespace podium
