// podium-models: writes the game's low-poly car models and their prefabs.
//   podium-models [--assets assets] [--out folder | --preview cars.png [--only NAME ...]]
// Every car of the catalogue (assets/cars/CarManager.json) becomes the model its entry refers to:
// models/cars/car0.json (the prefab: body, hull, controller with the entry's figures, wheel
// colliders, identity and the game's per-car parts) over models/cars/car0.glb (the model with its
// named nodes), in the design made for the entry's name.
#include "cars/CarManager.h"
#include "models/CarDesigns.h"
#include "models/Preview.h"
#include "platform/assets/GltfImport.h"
#include "platform/core/Paths.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file name of a key without folder or extension: "models/cars/car0.json" gives "car0".
// Without a slash, npos + 1 wraps to 0 and the name starts at the front; without a dot it runs to
// the end. A dot that occurs only in a folder name makes the length wrap to a huge count, which
// substr cuts off at the end of the key.
std::string Stem(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    const size_t dot = key.rfind('.');
    return key.substr(slash + 1, dot == std::string::npos ? std::string::npos : dot - slash - 1);
}

} // namespace

// Handles the cars one after another and stops at the first failure, so cars finished before it
// stay written. Returns 2 for options that exclude each other and 1 when a step fails; CLI11_PARSE
// itself returns from here on a bad command line or --help.
int main(int argc, char** argv) {
    CLI::App app{"Podium car models"};
    std::string assets = PODIUM_SOURCE_ASSETS;
    std::string written;
    std::string preview;
    std::vector<std::string> only;
    app.add_option("--assets", assets, "assets folder: the catalogue is read from it, the cars written into it");
    app.add_option("--out", written, "write the cars under this folder instead (as into an assets folder)");
    app.add_option("--preview", preview, "also render the cars to this PNG, each from three sides");
    app.add_option("--only", only, "cars (catalogue names) to show in the preview (default: all)");
    CLI11_PARSE(app, argc, argv);
    // The preview loads its prefabs by key from the assets folder, so it would not show cars that
    // had just been written somewhere else.
    if (!written.empty() && !preview.empty()) {
        std::fprintf(stderr, "podium-models: the preview shows the cars in --assets; leave out --out\n");
        return 2;
    }
    // Has to come before the catalogue is loaded, since that is looked up by key in this folder.
    // It stays the source folder even when --out sends the cars elsewhere.
    podium::Paths::SetAssetsDir(assets);
    const std::string out = (written.empty() ? assets : written) + "/models/cars";
    if (!podium::CreateDirectories(out)) {
        std::fprintf(stderr, "podium-models: cannot create %s\n", out.c_str());
        return 1;
    }
    std::string error;
    const std::shared_ptr<podium::CarManager> catalogue = podium::CarManager::Load(podium::CarManager::k_DefaultKey, error);
    if (!catalogue) {
        std::fprintf(stderr, "podium-models: no car catalogue: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> prefabs;
    for (const podium::CarInfo& info : catalogue->Cars) {
        // Designs are matched by the catalogue name, so renaming a car there without renaming its
        // design ends the run here.
        const podium::models::CarDesign* found = podium::models::FindDesign(info.Name);
        if (!found) {
            std::fprintf(stderr, "podium-models: no design for the catalogue's car \"%s\"\n", info.Name.c_str());
            return 1;
        }
        const podium::models::CarDesign& design = *found;
        const podium::models::CatalogueCar car{info.Name, info.Guid, info.MaxSpeedKph, info.EngineTorque, info.BrakeTorque};
        const std::string& prefabKey = info.Reference;
        const std::string stem = Stem(prefabKey);
        // The key stays relative to an assets folder, also under --out, so the written tree can be
        // copied into one without changing the prefabs.
        const std::string modelKey = "models/cars/" + stem + ".glb";
        const podium::Model model = podium::models::BuildCarModel(design);
        std::string bytes;
        // The model is encoded in memory first; if that fails, neither of this car's files has
        // been touched.
        if (!podium::GltfImport::WriteGlb(model, bytes, error)) {
            std::fprintf(stderr, "podium-models: %s: %s\n", stem.c_str(), error.c_str());
            return 1;
        }
        const std::string prefab = podium::models::BuildCarPrefab(design, car, model, modelKey);
        // The model goes first and the prefab that refers to it second: if the first write fails,
        // the second is not attempted.
        if (!podium::WriteFileAtomic(out + "/" + stem + ".glb", bytes) ||
            !podium::WriteFileAtomic(out + "/" + stem + ".json", prefab)) {
            std::fprintf(stderr, "podium-models: cannot write %s into %s\n", stem.c_str(), out.c_str());
            return 1;
        }
        // --only narrows just the preview; the files of every car are written all the same.
        if (only.empty() || std::find(only.begin(), only.end(), info.Name) != only.end()) prefabs.push_back(prefabKey);
        const podium::models::CarTriangles triangles = podium::models::CountTriangles(design);
        std::printf("%s: %s, the %s, %.0f km/h, %.0f N·m, %.0f N·m brakes; %zu triangles near (shell %zu, glasshouse %zu, "
                    "small parts %zu, wheel %zu), far body %zu, shadow %zu\n",
                    prefabKey.c_str(), car.Name.c_str(), design.Kind.c_str(), car.MaxSpeedKph, car.EngineTorque,
                    car.BrakeTorque, triangles.Near(), triangles.Shell, triangles.Glasshouse, triangles.Details,
                    triangles.Wheel, triangles.FarBody, triangles.Shadow);
    }
    if (!preview.empty()) {
        // Runs after the loop because it reads back the files written there.
        if (!podium::models::RenderPreview(prefabs, preview, error)) {
            std::fprintf(stderr, "podium-models: no preview: %s\n", error.c_str());
            return 1;
        }
        std::printf("preview: %s\n", preview.c_str());
    }
    return 0;
}
