#pragma once
// glTF models as assets: "models/cars/Coupe.glb" instantiates as an object tree that keeps the node
// names and hierarchy: a file with one root node becomes that node, several roots gather under an
// object named after the file. Each mesh goes into the mesh library as "<key>#<mesh name>" and onto
// its node as a MeshFilter and a MeshRenderer with the base colours of its materials and the
// drawing the node's extras ask for (ModelDrawing: shadow only, no shadow, view distances).
#include "platform/assets/GltfModel.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string>

namespace podium {

class ModelAsset {
public:
    // The object tree of a model whose meshes are in the library under `key`.
    static std::unique_ptr<GameObject> BuildObjects(const Model& model, const std::string& key);

    // Makes .glb files loadable as assets (idempotent).
    static void Register();
};

} // namespace podium
