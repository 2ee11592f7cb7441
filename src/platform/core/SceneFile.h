#pragma once
// Scene and prefab files: JSON under assets/.
//
//   {"objects": [
//     {"name": "Track", "active": true, "layer": 0,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Track", "enabled": true, "StartWaypoint": "Track/Waypoints/WP 0"}],
//      "children": [ ... ]},
//     {"prefab": "prefabs/NitroPickup.json", "name": "Pickup", "position": [3, 0, 9]}
//   ]}
//
// "rotation" holds Euler angles in degrees (three numbers) or a quaternion x, y, z, w (four).
// Component fields are written beside "type" under their reflected names. A reference to an
// object or component is the object's path from the file's roots ("Track/Waypoints/WP 0"); all
// references resolve after the whole file has been read. A prefab file has exactly one root.
// Other model formats (".glb") plug in through importers.
#include "platform/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace podium {

// How a kind of file (by extension) becomes a detached object tree.
struct AssetImporter {
    // Any thread: read and decode the file so that Build can run quickly. Returns false with an
    // error on a bad file.
    std::function<bool(const std::string& key, std::string& error)> Prepare;
    // Main thread: the object tree for a prepared key.
    std::function<std::unique_ptr<GameObject>(const std::string& key, std::string& error)> Build;
};

class SceneFile {
public:
    static void RegisterImporter(const std::string& extension, AssetImporter importer);
    static const AssetImporter* ImporterFor(const std::string& key);

    // Any thread: reads the scene or prefab file `key` and prepares every file it instantiates.
    static bool Prepare(const std::string& key, std::string& error);
    // Main thread: the root objects of a prepared scene file, detached.
    static std::vector<std::unique_ptr<GameObject>> Build(const std::string& key, std::string& error);
    // Main thread: a detached copy of the template of a prefab or model key (templates are built
    // once and cloned after that).
    static std::unique_ptr<GameObject> InstantiateTemplate(const std::string& key, std::string& error);
    // Parses scene text directly (tests, tools), with references resolved.
    static std::vector<std::unique_ptr<GameObject>> BuildFromText(const std::string& text, std::string& error,
                                                                  const std::string& origin = "<text>");

    // Writes root objects to scene text; objects made from a prefab are written as a reference.
    static std::string Write(const std::vector<const GameObject*>& roots);
    // Saves to a file path (not an asset key: tools write where they are told).
    static bool Save(const std::string& filePath, const std::vector<const GameObject*>& roots, std::string& error);
    // Reads a scene from a file path with references resolved (tools).
    static std::vector<std::unique_ptr<GameObject>> LoadFile(const std::string& filePath, std::string& error);

    // Reads a data asset (a JSON object of reflected fields, such as a catalogue) into a record:
    //     SceneFile::ReadData("data/Cars.json", [&](FieldVisitor& v) { catalogue.VisitFields(v); }, error);
    static bool ReadData(const std::string& key, const std::function<void(FieldVisitor&)>& visit, std::string& error);
    // Writes a record as a data asset file (tools).
    static bool WriteData(const std::string& filePath, const std::function<void(FieldVisitor&)>& visit, std::string& error);

    // Forgets prepared files and built templates (tests that rewrite files, tools).
    static void ClearCache();
};

// Deep copy of a tree (components and field values). References to objects inside the tree are
// mapped to their copies; references outside keep pointing where they did.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

} // namespace podium
