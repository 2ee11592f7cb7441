#pragma once
// The level catalogue the game ships, read straight from the source assets, so that tests can be
// instantiated once per circuit.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace podium::testing {

inline std::vector<std::string> CatalogueScenes() {
    std::ifstream in(std::string(PODIUM_SOURCE_ASSETS) + "/levels/LevelManager.json");
    const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> scenes;
    if (catalogue.is_object())
        for (const auto& level : catalogue.value("Levels", nlohmann::json::array())) scenes.push_back(level.value("SceneAssetPath", ""));
    return scenes;
}

// "levels/circuit3.json" -> "circuit3", for test names.
inline std::string SceneStem(const std::string& scene) {
    std::string name = scene.substr(scene.find('/') + 1);
    return name.substr(0, name.find('.'));
}

} // namespace podium::testing
