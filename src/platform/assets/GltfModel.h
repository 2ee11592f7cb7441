#pragma once
// A model as glTF files carry it, in the engine's frame: a tree of named nodes with local poses,
// meshes made of sub-meshes, and one material per sub-mesh. The importer reads .glb files into it
// and builds object trees from it; the content tools build one in code and write it out.
#include "platform/assets/MeshData.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace podium {

struct ModelMaterial {
    std::string Name;
    Color BaseColor{1.0f, 1.0f, 1.0f, 1.0f};   // gamma-encoded, as the renderer's materials take it
    Color Emission{0.0f, 0.0f, 0.0f, 1.0f};
    float Metallic = 0.0f;
    float Smoothness = 0.2f;
};

struct ModelMesh {
    std::string Name;
    std::shared_ptr<MeshData> Data;            // sub-mesh i uses Materials[i]
    std::vector<int> Materials;                // indices into Model::Materials (-1: none)
};

// How a node's mesh is drawn, kept in the node's glTF extras under these keys (absent keys keep
// the defaults): {"shadowOnly": true} casts the shadow of detailed meshes that cast none
// ({"castShadows": false}); {"minViewDistance": m} and {"maxViewDistance": m} draw the mesh only
// that far from the camera and nearer (a model's levels of detail).
struct ModelDrawing {
    bool ShadowOnly = false;
    bool CastShadows = true;
    float MinViewDistance = 0.0f;   // m, 0: no limit
    float MaxViewDistance = 0.0f;
    bool operator==(const ModelDrawing&) const = default;
};

struct ModelNode {
    ModelNode() = default;
    explicit ModelNode(std::string name) : Name(std::move(name)) {}

    std::string Name;
    Vector3 Position{0.0f};
    Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 Scale{1.0f};
    int Mesh = -1;                             // index into Model::Meshes
    ModelDrawing Drawing;
    std::vector<int> Children;                 // indices into Model::Nodes
};

struct Model {
    std::vector<ModelNode> Nodes;
    std::vector<int> Roots;
    std::vector<ModelMesh> Meshes;
    std::vector<ModelMaterial> Materials;

    // Adds a node under `parent` (-1: a root) and returns its index.
    int AddNode(ModelNode node, int parent = -1);
    int FindNode(const std::string& name) const;
};

} // namespace podium
