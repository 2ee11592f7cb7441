// podium-models: writes the game's low-poly car models and their prefabs.
//   podium-models [--assets assets] [--preview cars.png]
// Every car of the catalogue (assets/cars/CarManager.json) becomes the model its entry refers to:
// models/cars/car0.json (the prefab: body, hull, controller with the entry's figures, wheel
// colliders, identity and the game's per-car parts) over models/cars/car0.glb (the model with its
// named nodes), in the design whose top speed suits the entry.
#include "cars/CarId.h"
#include "cars/CarManager.h"
#include "models/CarDesigns.h"
#include "models/Preview.h"
#include "platform/assets/GltfImport.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The cars to build: the catalogue's, or every design under its own name without one.
std::vector<std::pair<std::string, podium::models::CatalogueCar>> CarsToBuild(const std::string& catalogueKey) {
    std::vector<std::pair<std::string, podium::models::CatalogueCar>> cars;
    std::string error;
    std::shared_ptr<podium::CarManager> catalogue = podium::CarManager::Load(catalogueKey, error);
    if (catalogue) {
        for (const podium::CarInfo& info : catalogue->Cars)
            cars.push_back({info.Reference, {info.Name, info.Guid, info.MaxSpeedKph, info.EngineTorque, info.BrakeTorque}});
        return cars;
    }
    std::fprintf(stderr, "podium-models: no catalogue (%s): building every design\n", error.c_str());
    for (const podium::models::CarDesign& d : podium::models::CarDesigns())
        cars.push_back({"models/cars/" + d.Name + ".json",
                        {d.Name, podium::CarId::NewGuid(), d.MaxSpeed, d.EngineTorque, d.BrakeTorque}});
    return cars;
}

std::string Stem(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    const size_t dot = key.rfind('.');
    return key.substr(slash + 1, dot == std::string::npos ? std::string::npos : dot - slash - 1);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Podium car models"};
    std::string assets = PODIUM_SOURCE_ASSETS;
    std::string preview;
    app.add_option("--assets", assets, "assets folder: the catalogue is read from it, the cars written into it");
    app.add_option("--preview", preview, "also render the cars to this PNG");
    CLI11_PARSE(app, argc, argv);
    podium::Paths::SetAssetsDir(assets);
    const std::string out = assets + "/models/cars";
    if (!podium::CreateDirectories(out)) {
        std::fprintf(stderr, "podium-models: cannot create %s\n", out.c_str());
        return 1;
    }
    std::vector<bool> taken;
    std::vector<std::string> prefabs;
    for (const auto& [prefabKey, car] : CarsToBuild(podium::CarManager::k_DefaultKey)) {
        const podium::models::CarDesign& design = podium::models::DesignFor(car, taken);
        const std::string stem = Stem(prefabKey);
        const std::string modelKey = "models/cars/" + stem + ".glb";
        const podium::Model model = podium::models::BuildCarModel(design);
        std::string bytes, error;
        if (!podium::GltfImport::WriteGlb(model, bytes, error)) {
            std::fprintf(stderr, "podium-models: %s: %s\n", stem.c_str(), error.c_str());
            return 1;
        }
        const std::string prefab = podium::models::BuildCarPrefab(design, car, model, modelKey);
        if (!podium::WriteFileAtomic(out + "/" + stem + ".glb", bytes) ||
            !podium::WriteFileAtomic(out + "/" + stem + ".json", prefab)) {
            std::fprintf(stderr, "podium-models: cannot write %s into %s\n", stem.c_str(), out.c_str());
            return 1;
        }
        prefabs.push_back(prefabKey);
        std::printf("%s: %s, the %s design, %.0f km/h, %.0f N·m, %.0f N·m brakes\n", prefabKey.c_str(), car.Name.c_str(),
                    design.Name.c_str(), car.MaxSpeed, car.EngineTorque, car.BrakeTorque);
    }
    if (!preview.empty()) {
        std::string error;
        if (!podium::models::RenderPreview(prefabs, preview, error)) {
            std::fprintf(stderr, "podium-models: no preview: %s\n", error.c_str());
            return 1;
        }
        std::printf("preview: %s\n", preview.c_str());
    }
    return 0;
}
