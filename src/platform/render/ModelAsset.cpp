/*
 * Turns .glb files into object trees in two steps that may run on different threads. Prepare reads
 * and parses the file, puts its meshes in the library and stores the model under its key; Build
 * looks the model up and creates the objects. A stored model stays in the map, so later builds of
 * the same key skip the parsing. The map is shared state and is touched only under its mutex.
 */
#include "platform/render/ModelAsset.h"

#include "platform/assets/GltfImport.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <mutex>

namespace podium {

namespace {

// Models prepared on a worker thread, waiting for their objects to be built on the main one.
struct PreparedModels {
    // Held just for the insert or the lookup, so parsing and object building don't block other
    // threads.
    std::mutex Mutex;
    std::map<std::string, std::shared_ptr<Model>> Models;
    static PreparedModels& Get() {
        // Never destroyed, so a worker still running while the program exits can't find it gone.
        static PreparedModels* instance = new PreparedModels();
        return *instance;
    }
};

// "models/cars/Coupe.glb" gives "Coupe". Only the last dot counts, so "a.b.glb" gives "a.b"; a
// name without a dot is returned whole.
std::string FileStem(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Builds one node and, by recursion, its children, each owned by its parent. `index` must be
// valid, as it isn't checked. A node at depth 64 is still built but gets no children, which also
// ends a chain of nodes that loops back on itself.
std::unique_ptr<GameObject> BuildNode(const Model& model, int index, const std::string& key, int depth) {
    const ModelNode& node = model.Nodes[static_cast<size_t>(index)];
    auto object = std::make_unique<GameObject>(node.Name);
    object->GetTransform().LocalPosition = node.Position;
    object->GetTransform().LocalRotation = node.Rotation;
    object->GetTransform().LocalScale = node.Scale;
    // A node without a mesh has a negative index and becomes a plain object that only carries its
    // transform.
    if (node.Mesh >= 0) {
        const ModelMesh& mesh = model.Meshes[static_cast<size_t>(node.Mesh)];
        object->AddComponent<MeshFilter>()->SetMesh(mesh.Data, key + "#" + mesh.Name);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->ShadowOnly = node.Drawing.ShadowOnly;
        renderer->CastShadows = node.Drawing.CastShadows;
        renderer->MinViewDistance = node.Drawing.MinViewDistance;
        renderer->MaxViewDistance = node.Drawing.MaxViewDistance;
        // Pushes one material per entry, in order, because the renderer matches materials to
        // sub-meshes by position. An entry below zero still pushes a default material, or the
        // later ones would shift.
        for (int m : mesh.Materials) {
            Material material;
            if (m >= 0) {
                const ModelMaterial& source = model.Materials[static_cast<size_t>(m)];
                material.BaseColor = source.BaseColor;
                material.Emission = source.Emission;
                material.Metallic = source.Metallic;
                material.Smoothness = source.Smoothness;
                // An alpha just under 1 still counts as opaque, so that rounding doesn't send a
                // solid material to the blended pass.
                material.Transparent = source.BaseColor.a < 0.999f;
            }
            renderer->Materials.push_back(material);
        }
    }
    // glTF trees are shallow; a deeper one is a broken file.
    if (depth < 64)
        for (int child : node.Children) object->AdoptChild(BuildNode(model, child, key, depth + 1));
    return object;
}

} // namespace

// A model with no roots gives an empty object named after the file.
std::unique_ptr<GameObject> ModelAsset::BuildObjects(const Model& model, const std::string& key) {
    if (model.Roots.size() == 1) return BuildNode(model, model.Roots.front(), key, 0);
    auto root = std::make_unique<GameObject>(FileStem(key));
    for (int index : model.Roots) root->AdoptChild(BuildNode(model, index, key, 0));
    return root;
}

void ModelAsset::Register() {
    // The static's initializer runs once, even with several threads calling, so repeated calls
    // register nothing new.
    static const bool registered = [] {
        AssetImporter importer;
        auto prepare = [](const std::string& key, std::string& error) {
            const std::optional<std::string> bytes = ReadAsset(key, error);
            if (!bytes) return false;
            auto model = std::make_shared<Model>();
            if (!GltfImport::ReadGlb(*bytes, *model, error)) {
                error = key + ": " + error;
                return false;
            }
            // Done before the model is published in the map, so a Build that finds the model can
            // count on its meshes being in the library.
            GltfImport::AddMeshesToLibrary(*model, key);
            PreparedModels& prepared = PreparedModels::Get();
            std::lock_guard lock(prepared.Mutex);
            // Preparing a key again replaces its model; a build under way keeps the old one alive
            // through its own shared pointer.
            prepared.Models[key] = std::move(model);
            return true;
        };
        importer.Prepare = prepare;
        importer.Build = [prepare](const std::string& key, std::string& error) -> std::unique_ptr<GameObject> {
            std::shared_ptr<Model> model;
            // The first pass only looks the model up. If it is absent, the second prepares it on
            // the calling thread and looks again.
            for (int attempt = 0; attempt < 2 && !model; ++attempt) {
                // Must run before the lock below is taken: prepare locks the same mutex, which is
                // not recursive.
                if (attempt == 1 && !prepare(key, error)) return nullptr;
                PreparedModels& prepared = PreparedModels::Get();
                std::lock_guard lock(prepared.Mutex);
                auto it = prepared.Models.find(key);
                if (it != prepared.Models.end()) model = it->second;
            }
            if (!model) {
                error = "not prepared: " + key;
                return nullptr;
            }
            return BuildObjects(*model, key);
        };
        SceneFile::RegisterImporter(".glb", std::move(importer));
        return true;
    }();
    (void)registered;
}

} // namespace podium
