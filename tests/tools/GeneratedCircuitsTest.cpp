// The circuit tool writes exactly the level files and the level catalogue that are in assets/.
#include "support/Catalogue.h"
#include "support/GeneratedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace podium::testing {
namespace {

TEST(GeneratedCircuitsTest, EveryCircuitAndTheCatalogueAreWhatTheCircuitToolMakes) {
    const std::filesystem::path written = Generate("podium-circuits", "");
    ASSERT_FALSE(written.empty()) << "podium-circuits did not run";
    ExpectSameAsShipped(written, "levels/LevelManager.json");
    const std::vector<std::string> scenes = CatalogueScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) ExpectSameAsShipped(written, scene);
}

} // namespace
} // namespace podium::testing
