/*
 * Steps a starting scene through its start-up, which brings the scene named Common in beside it,
 * and checks which cameras draw and which overlay survives before, during and after that load. The
 * fixture writes a tiny Common scene to temporary assets and builds the Garage scene in code. One
 * test watches the load frame by frame; the other puts Common in first and expects the start-up to
 * leave everything alone.
 */
#include "scenes/LoadCommonScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "scenes/LoadingScreen.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <vector>

namespace podium {
namespace {

class LoadCommonSceneTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both scenes carry an overlay, hidden until someone shows it: the one met first stays.
        m_Assets.Write("scenes/Common.json", R"({"objects": [
            {"name": "Shared"},
            {"name": "Loading", "components": [{"type": "LoadingScreen", "Canvas": "Loading/Canvas"}],
             "children": [{"name": "Canvas", "active": false}]}]})");
    }

    // A starting scene with an overlay, a main camera, a switched-off camera and the start-up
    // component.
    Scene& MakeStartScene(std::vector<Ref<GameObject>>& cameras) {
        Scene& scene = MakeScene("Garage");
        GameObject* overlay = scene.CreateObject("Loading");
        // The object stays off while its component is added and wired, so the overlay never
        // becomes active without its Canvas.
        overlay->SetActive(false);
        overlay->AddComponent<LoadingScreen>()->Canvas = scene.CreateObject("Canvas", overlay);
        overlay->Find("Canvas")->SetActive(false);
        overlay->SetActive(true);
        GameObject* main = scene.CreateObject("Main Camera");
        main->AddComponent<Camera>();
        GameObject* spare = scene.CreateObject("Spare Camera");
        spare->AddComponent<Camera>();
        spare->SetActive(false);
        // The main camera is always first and the spare second; the first test indexes them that
        // way.
        cameras = {main, spare};
        scene.CreateObject("Startup")->AddComponent<LoadCommonScene>();
        return scene;
    }

    testing::TempAssets m_Assets;
};

TEST_F(LoadCommonSceneTest, LoadsTheSharedSceneWithOnlyAUserInterfaceCameraMeanwhile) {
    std::vector<Ref<GameObject>> cameras;
    MakeStartScene(cameras);
    Frames(1);  // the start-up runs on the first frame, after that frame's loads are completed
    ASSERT_FALSE(SceneManager::IsSceneLoaded("Common")) << "the load has only just started";
    // Searches without the true that the second test passes to count the spare camera too, so a
    // switched-off camera is not taken for a drawing one.
    auto drawing = [] {
        std::vector<Camera*> on;
        for (Camera* camera : FindObjectsOfType<Camera>())
            if (camera->Enabled()) on.push_back(camera);
        return on;
    };
    const std::vector<Camera*> meanwhile = drawing();
    ASSERT_EQ(meanwhile.size(), 1u);
    EXPECT_EQ(meanwhile[0]->CullingMask, Layers::Bit(Layers::NameToLayer("UI")));
    // Held as a Ref because the raw pointers in meanwhile are no use once the object is destroyed;
    // the Ref then tests false.
    Ref<GameObject> temporary = meanwhile[0]->GetGameObject();
    EXPECT_TRUE(LoadingScreen::IsShown());
    Ref<LoadingScreen> overlay = LoadingScreen::Instance();

    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Common"); }));
    // One more frame after the load lets the temporary camera go before the checks.
    Frames(1);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Garage")) << "the shared scene comes beside the first";
    EXPECT_FALSE(temporary);
    // A level started directly keeps its chase and minimap cameras for the race.
    ASSERT_TRUE(cameras[0] && cameras[1]);
    EXPECT_TRUE(cameras[0]->GetComponent<Camera>()->Enabled());
    EXPECT_FALSE(cameras[1]->ActiveSelf()) << "a switched-off camera stays off";
    // Just the main camera draws again: the temporary one is gone and the spare is still off.
    EXPECT_EQ(drawing().size(), 1u);
    EXPECT_TRUE(LoadingScreen::IsShown()) << "the scene that runs next hides the overlay";
    EXPECT_EQ(LoadingScreen::Instance(), overlay.Get());
    // Hidden overlays count as well, so the copy from Common must be removed, not merely switched
    // off.
    EXPECT_EQ(FindObjectsOfType<LoadingScreen>(true).size(), 1u);
}

TEST_F(LoadCommonSceneTest, WithTheSharedSceneAlreadyThereNothingChanges) {
    // Common is in before the start scene is even built, so the start-up already finds it on its
    // first frame.
    ASSERT_NE(SceneManager::LoadScene("Common", LoadSceneMode::Single), nullptr);
    std::vector<Ref<GameObject>> cameras;
    MakeStartScene(cameras);
    Frames(5);
    for (const Ref<GameObject>& camera : cameras) EXPECT_TRUE(camera);
    // Main and spare make two; a temporary camera would be a third.
    EXPECT_EQ(FindObjectsOfType<Camera>(true).size(), 2u);
    EXPECT_FALSE(LoadingScreen::IsShown());
    int commonScenes = 0;
    // Counted by name, since IsSceneLoaded could not tell one copy from two.
    for (const auto& scene : SceneManager::Scenes()) commonScenes += scene->Name() == "Common" ? 1 : 0;
    EXPECT_EQ(commonScenes, 1);
}

} // namespace
} // namespace podium
