// podium-models: writes the game's low-poly car models and their prefabs.
//   podium-models [--out assets/models/cars] [--preview cars.png]
// Each car becomes <Name>.glb (the model with its named nodes) and <Name>.json (the prefab that
// adds the body, collider, controller and wheel colliders).
#include "models/CarDesigns.h"
#include "models/Preview.h"
#include "platform/assets/GltfImport.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Podium car models"};
    std::string out = std::string(PODIUM_SOURCE_ASSETS) + "/models/cars";
    std::string preview;
    app.add_option("--out", out, "folder to write the .glb and .json files to");
    app.add_option("--preview", preview, "also render the cars (from the assets folder) to this PNG");
    CLI11_PARSE(app, argc, argv);
    if (!podium::CreateDirectories(out)) {
        std::fprintf(stderr, "podium-models: cannot create %s\n", out.c_str());
        return 1;
    }
    for (const podium::models::CarDesign& design : podium::models::CarDesigns()) {
        const podium::Model model = podium::models::BuildCarModel(design);
        std::string bytes, error;
        if (!podium::GltfImport::WriteGlb(model, bytes, error)) {
            std::fprintf(stderr, "podium-models: %s: %s\n", design.Name.c_str(), error.c_str());
            return 1;
        }
        const std::string key = "models/cars/" + design.Name + ".glb";
        const std::string prefab = podium::models::BuildCarPrefab(design, model, key);
        if (!podium::WriteFileAtomic(out + "/" + design.Name + ".glb", bytes) ||
            !podium::WriteFileAtomic(out + "/" + design.Name + ".json", prefab)) {
            std::fprintf(stderr, "podium-models: cannot write %s into %s\n", design.Name.c_str(), out.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes of model, prefab %s\n", design.Name.c_str(), bytes.size(),
                    ("models/cars/" + design.Name + ".json").c_str());
    }
    if (!preview.empty()) {
        std::string error;
        if (!podium::models::RenderPreview(preview, error)) {
            std::fprintf(stderr, "podium-models: no preview: %s\n", error.c_str());
            return 1;
        }
        std::printf("preview: %s\n", preview.c_str());
    }
    return 0;
}
