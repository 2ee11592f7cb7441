/*
 * Checks a level list that is read from a JSON asset and turned into scene loads by index. The
 * fixture writes tiny scenes as temporary assets, runs frames until a load is done, and tells
 * which level arrived by the name of its root object. The last test reads the default catalogue
 * instead and checks that the scene files it names exist.
 */
#include "progress/LevelManager.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace podium {
namespace {

class LevelCatalogue : public testing::EngineTest {
protected:
    // Three level scenes, each with one root object named after its level.
    LevelManager ThreeLevels() {
        LevelManager levels;
        for (int i = 0; i < 3; ++i) {
            const std::string key = "levels/level" + std::to_string(i) + ".json";
            // For i = 0 the raw strings and the index join to {"objects": [{"name": "Level0"}]}.
            m_Assets.Write(key, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            levels.Levels.push_back(Level{key, "images/level" + std::to_string(i) + ".png"});
        }
        return levels;
    }

    // Runs the load to its end; the name of the root of the one scene left, or "" on failure.
    std::string LoadedLevel(const AsyncOperation& op) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(FramesUntil([&] { return op.IsDone(); }));
        if (!op.Succeeded()) return "";
        EXPECT_EQ(SceneManager::Scenes().size(), 1u) << "a level replaces every loaded scene";
        Scene* scene = SceneManager::ActiveScene();
        return scene && !scene->RootObjects().empty() ? scene->RootObjects()[0]->Name : "";
    }

    // Belongs to the fixture and not to ThreeLevels, because the scene files are read only later,
    // when a test loads a level.
    testing::TempAssets m_Assets;
};

TEST_F(LevelCatalogue, LevelsKeepTheirCareerOrder) {
    const LevelManager levels = ThreeLevels();
    EXPECT_EQ(levels.LevelCount(), 3);
    EXPECT_EQ(levels.GetLevel(0).ScenePath(), "levels/level0.json");
    EXPECT_EQ(levels.GetLevel(2).ScenePath(), "levels/level2.json");
    EXPECT_EQ(levels.GetLevel(2).PreviewImageReference, "images/level2.png");
}

// The career index keeps growing past the list: seasons come round to the first level again.
TEST_F(LevelCatalogue, LoadingWrapsTheIndexAroundTheList) {
    const LevelManager levels = ThreeLevels();
    // The remainder by three picks the level: 3 gives 0, 7 gives 1 and 302 gives 2.
    const struct {
        int32_t Idx;
        const char* Root;
    } cases[] = {{0, "Level0"}, {2, "Level2"}, {3, "Level0"}, {7, "Level1"}, {302, "Level2"}};
    for (const auto& c : cases) {
        // Made anew in each round, since the load before has replaced every scene and there must
        // be one to replace again.
        MakeScene("Garage").CreateObject("Menu");
        EXPECT_EQ(LoadedLevel(levels.LoadLevelAsync(c.Idx)), c.Root) << c.Idx;
        EXPECT_FALSE(SceneManager::IsSceneLoaded("Garage")) << c.Idx;
    }
}

TEST_F(LevelCatalogue, AnIndexThatNamesNoLevelFailsAndLeavesTheSceneAlone) {
    const LevelManager three = ThreeLevels();
    const LevelManager none;
    const struct {
        const LevelManager* Levels;
        int32_t Idx;
    } cases[] = {{&three, -1}, {&three, -4}, {&none, 0}, {&none, 5}};
    // Negative indexes are refused and not wrapped, and an empty list has no level for any index,
    // not even 0.
    for (const auto& c : cases) {
        MakeScene("Garage");
        LogCapture log;
        const AsyncOperation op = c.Levels->LoadLevelAsync(c.Idx);
        // No frame has run yet, so the failure must already be known when the call returns.
        EXPECT_TRUE(op.IsDone()) << c.Idx;
        EXPECT_FALSE(op.Succeeded()) << c.Idx;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.Idx;
        // Gives a load that was started in spite of the failure a chance to show itself by
        // replacing the garage.
        Frames(2);
        EXPECT_TRUE(SceneManager::IsSceneLoaded("Garage")) << c.Idx;
        // Removes this round's garage, so the next round cannot pass on an old one.
        World::Reset();
    }
}

TEST_F(LevelCatalogue, LoadReadsTheCatalogueAsset) {
    // The second entry has no preview image and must still load.
    m_Assets.Write("levels/Levels.json", R"({"Levels": [
        {"SceneAssetPath": "levels/a.json", "PreviewImageReference": "images/a.png"},
        {"SceneAssetPath": "levels/b.json"}]})");
    std::string error;
    std::shared_ptr<LevelManager> levels = LevelManager::Load("levels/Levels.json", error);
    ASSERT_NE(levels, nullptr) << error;
    ASSERT_EQ(levels->LevelCount(), 2);
    EXPECT_EQ(levels->GetLevel(0).PreviewImageReference, "images/a.png");
    EXPECT_EQ(levels->GetLevel(1).ScenePath(), "levels/b.json");
    EXPECT_EQ(LevelManager::Load("levels/Missing.json", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(LevelCatalogueAsset, TheCareerOpensOnTheFirstCircuit) {
    SceneFile::ClearCache();
    std::string error;
    std::shared_ptr<LevelManager> levels = LevelManager::Load(LevelManager::k_DefaultKey, error);
    ASSERT_NE(levels, nullptr) << error;
    ASSERT_GE(levels->LevelCount(), 1);
    EXPECT_EQ(levels->GetLevel(0).ScenePath(), "levels/circuit1.json");
    for (const Level& level : levels->Levels) {
        const std::optional<std::string> path = Paths::AssetPath(level.ScenePath());
        ASSERT_TRUE(path.has_value()) << level.ScenePath();
        EXPECT_TRUE(FileExists(*path)) << level.ScenePath();
    }
}

} // namespace
} // namespace podium
