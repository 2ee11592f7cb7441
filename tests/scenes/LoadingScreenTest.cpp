#include "scenes/LoadingScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace podium {
namespace {

// A scene holding one overlay whose canvas starts hidden, and a marker object named after it.
std::string SceneWithOverlay(const std::string& marker) {
    return R"({"objects": [
        {"name": ")" + marker + R"("},
        {"name": "Loading", "components": [{"type": "LoadingScreen", "Canvas": "Loading/Canvas"}],
         "children": [{"name": "Canvas", "active": false}]}]})";
}

class LoadingScreenTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Assets.Write("scenes/First.json", SceneWithOverlay("FirstMarker"));
        m_Assets.Write("scenes/Second.json", SceneWithOverlay("SecondMarker"));
        m_Assets.Write("scenes/Plain.json", R"({"objects": [{"name": "PlainMarker"}]})");
    }

    void Load(const std::string& name) {
        const AsyncOperation op = SceneManager::LoadSceneAsync(name);
        ASSERT_TRUE(FramesUntil([&] { return op.IsDone(); })) << name;
        ASSERT_TRUE(op.Succeeded()) << name << ": " << op.Error();
        Frames(1); // deferred destroys of the frame run
    }

    testing::TempAssets m_Assets;
};

TEST_F(LoadingScreenTest, WithoutAnOverlayShowAndHideShowNothing) {
    MakeScene().CreateObject("Anything");
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
    LoadingScreen::Show();
    EXPECT_FALSE(LoadingScreen::IsShown());
    LoadingScreen::Hide();
    EXPECT_FALSE(LoadingScreen::IsShown());
}

// The shared scene, with the overlay, may come in after a change began (a level started on its
// own): the overlay takes on what was last asked for meanwhile.
TEST_F(LoadingScreenTest, TheFirstOverlayToComeTakesTheStateAskedForBeforeIt) {
    LoadingScreen::Show();
    Load("First");
    EXPECT_TRUE(LoadingScreen::IsShown());
    LoadingScreen::Hide();
    Destroy(LoadingScreen::Instance()->GetGameObject());
    Frames(1);
    LoadingScreen::Show();
    LoadingScreen::Hide();  // the garage's car screen hides it before the shared scene is in
    Load("Second");
    ASSERT_NE(LoadingScreen::Instance(), nullptr);
    EXPECT_FALSE(LoadingScreen::IsShown());
}

// Showing the overlay for a new change starts the bar from empty, not from the last change's end.
TEST_F(LoadingScreenTest, ANewChangeStartsTheBarFromEmpty) {
    Load("First");
    EXPECT_EQ(LoadingScreen::Progress(), 1.0f);
    LoadingScreen::Show();
    EXPECT_EQ(LoadingScreen::Progress(), 0.0f);
    LoadingScreen::Show();
    LoadingScreen::ReportSetUp(1, 4);  // no load tracked: the set-up is all there is to wait for
    EXPECT_FLOAT_EQ(LoadingScreen::Progress(), LoadingScreen::k_SceneLoadShare + (1.0f - LoadingScreen::k_SceneLoadShare) / 4.0f);
    LoadingScreen::Hide();
}

TEST_F(LoadingScreenTest, ShowTwiceIsShowOnceAndHideHidesIt) {
    Load("First");
    LoadingScreen* overlay = LoadingScreen::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->Canvas->ActiveSelf());
    LoadingScreen::Show();
    LoadingScreen::Show();
    EXPECT_TRUE(overlay->Canvas->ActiveSelf());
    LoadingScreen::Hide();
    EXPECT_FALSE(overlay->Canvas->ActiveSelf());
}

// The overlay outlives the scene it came in; the copy in the next scene removes itself.
TEST_F(LoadingScreenTest, TheFirstOverlaySurvivesSceneChangesAndLaterOnesGo) {
    Load("First");
    Ref<LoadingScreen> first = LoadingScreen::Instance();
    ASSERT_TRUE(first);
    LoadingScreen::Show();

    Load("Second");
    EXPECT_FALSE(SceneManager::IsSceneLoaded("First"));
    ASSERT_NE(FindGameObject("SecondMarker"), nullptr);
    EXPECT_EQ(FindGameObject("FirstMarker"), nullptr);
    ASSERT_TRUE(first) << "the first overlay was unloaded with its scene";
    EXPECT_EQ(LoadingScreen::Instance(), first.Get());
    EXPECT_EQ(FindObjectsOfType<LoadingScreen>(true).size(), 1u);
    EXPECT_TRUE(LoadingScreen::IsShown()) << "the overlay stays shown through the change";

    Load("Plain");
    LoadingScreen::Hide();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Canvas->ActiveSelf());
}

TEST_F(LoadingScreenTest, ALaterOverlayTakesOverOnceTheFirstIsDestroyed) {
    Load("First");
    GameObject* firstObject = LoadingScreen::Instance()->GetGameObject();
    Destroy(firstObject);
    Frames(1);
    EXPECT_EQ(LoadingScreen::Instance(), nullptr);
    Load("Second");
    LoadingScreen* second = LoadingScreen::Instance();
    ASSERT_NE(second, nullptr);
    LoadingScreen::Show();
    EXPECT_TRUE(second->Canvas->ActiveSelf());
}

TEST_F(LoadingScreenTest, ProgressFollowsTheTrackedLoadThenTheSetUpReportedAfterIt) {
    constexpr float share = LoadingScreen::k_SceneLoadShare;
    EXPECT_EQ(LoadingScreen::Progress(), 1.0f) << "nothing tracked";
    AsyncOperation load;
    LoadingScreen::Track(load);
    EXPECT_EQ(LoadingScreen::Progress(), 0.0f);
    load.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(LoadingScreen::Progress(), 0.5f * share);
    LoadingScreen::ReportSetUp(0, 7);  // the next scene is already in and starts its own count
    EXPECT_FLOAT_EQ(LoadingScreen::Progress(), 0.5f * share) << "the load still fills its part first";
    load.Complete(true);
    EXPECT_FLOAT_EQ(LoadingScreen::Progress(), share);
    LoadingScreen::ReportSetUp(3, 7);
    EXPECT_FLOAT_EQ(LoadingScreen::Progress(), share + (1.0f - share) * 3.0f / 7.0f);
    LoadingScreen::ReportSetUp(9, 7);
    EXPECT_EQ(LoadingScreen::Progress(), 1.0f) << "a count past its total is full, not beyond";

    // A new load starts the count again; a scene without set-up is full once it is in.
    const AsyncOperation sceneLoad = SceneManager::LoadSceneAsync("Plain");
    LoadingScreen::Track(sceneLoad);
    EXPECT_LT(LoadingScreen::Progress(), share);
    ASSERT_TRUE(FramesUntil([&] { return sceneLoad.IsDone(); }));
    EXPECT_EQ(LoadingScreen::Progress(), 1.0f);
}

} // namespace
} // namespace podium
