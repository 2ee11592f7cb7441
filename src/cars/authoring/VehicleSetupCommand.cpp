/*
 * Loads a scene file, picks the car in it, runs the set-up helper on that car and replaces the
 * file with the result. Each failure returns false with a message before the write, which comes
 * last, so a set-up that stops halfway changes only the tree in memory. The loaded roots own that
 * tree for the whole run; the car, the helper and the list to save are plain pointers into it.
 */
#include "cars/authoring/VehicleSetupCommand.h"

#include "cars/authoring/ModelReferenceWriter.h"
#include "cars/authoring/VehicleSetupHelper.h"
#include "platform/core/Paths.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/vehicle/CarController.h"

#include <memory>
#include <vector>

namespace podium {

namespace {

using Roots = std::vector<std::unique_ptr<GameObject>>;

// "Car/Body/Door" looks for "Body/Door" below each root named "Car", going on to the next root of
// that name if the first lacks it. A path without a slash is tried as a root's name first, then as
// the name of an object at any depth.
GameObject* FindByPathOrName(const Roots& roots, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (const auto& root : roots)
        if (root->Name == rootName) {
            if (slash == std::string::npos) return root.get();
            if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    // A path with a slash never falls back to the search by bare name.
    if (slash != std::string::npos) return nullptr;
    GameObject* named = nullptr;
    for (const auto& root : roots) {
        root->Walk([&](GameObject& o) {
            if (o.Name == path) named = &o;
            return named == nullptr;
        });
        if (named) break;
    }
    return named;
}

GameObject* FindCar(const Roots& roots) {
    // A lone root is taken without looking for a CarController, so a model that has none yet can
    // still be set up. Among several roots, the first with a controller in its tree wins.
    if (roots.size() == 1) return roots.front().get();
    for (const auto& root : roots)
        if (root->GetComponentInChildren<CarController>(true)) return root.get();
    return nullptr;
}

// Objects made from another scene file are saved as a reference to it, so changes inside them
// would be lost on saving.
const GameObject* PrefabInstanceAround(const GameObject& object) {
    // Starts at the object itself and climbs, so the nearest enclosing instance is the one named
    // in the message.
    for (const GameObject* o = &object; o; o = o->Parent()) {
        const std::string& key = o->SourceKey;
        if (key.size() >= 5 && key.compare(key.size() - 5, 5, ".json") == 0) return o;
    }
    return nullptr;
}

} // namespace

bool VehicleSetupCommand::RunOnFile(const std::string& filePath, const std::string& objectPath, std::string& message) {
    std::string error;
    Roots roots = SceneFile::LoadFile(filePath, error);
    // A failed load and a file without objects both end here; only the error text tells them
    // apart.
    if (roots.empty()) {
        message = filePath + ": " + (error.empty() ? "the file holds no objects" : error) + "; nothing written";
        return false;
    }
    GameObject* car = objectPath.empty() ? FindCar(roots) : FindByPathOrName(roots, objectPath);
    if (!car) {
        message = filePath + ": " +
                  (objectPath.empty() ? std::string("no car in the file (name one with --object)")
                                      : "no object \"" + objectPath + "\" in the file") +
                  "; nothing written";
        return false;
    }
    if (const GameObject* instance = PrefabInstanceAround(*car)) {
        message = filePath + ": \"" + car->Name + "\" comes from " + instance->SourceKey +
                  "; run the set-up on that file; nothing written";
        return false;
    }

    // The tree is detached from any scene: the car's own components stay asleep while it is
    // rebuilt, so nothing they would make for themselves ends up in the file.
    auto* helper = car->GetComponent<VehicleSetupHelper>();
    // A helper already on the car is reused, not joined by a second.
    if (!helper) helper = car->AddComponent<VehicleSetupHelper>();
    VehicleSetupHelper::Report report;
    if (!helper->Setup(error, &report)) {
        message = filePath + ": the set-up of \"" + car->Name + "\" stopped: " + error + "; nothing written";
        return false;
    }
    std::vector<const GameObject*> saved;
    // Every root is saved, not just the car's, because the text replaces the whole file.
    for (const auto& root : roots) saved.push_back(root.get());
    std::string text;
    // A change made by the set-up inside a model's own nodes comes to light only here, since the
    // references are compared with the model while the text is built.
    if (!ModelReferenceWriter::Write(saved, text, error)) {
        message = filePath + ": the set-up of \"" + car->Name + "\" cannot be saved: " + error + "; nothing written";
        return false;
    }
    if (!WriteFileAtomic(filePath, text, error)) {
        message = error;
        return false;
    }
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a chain starting with a literal.
    message.assign(1, '"');
    message.append(k_Label).append("\" done on \"").append(car->Name).append("\" in ").append(filePath);
    for (const std::string& line : report.Lines) message += "\n  " + line;
    return true;
}

} // namespace podium
