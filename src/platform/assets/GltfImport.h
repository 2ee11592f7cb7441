#pragma once
// glTF 2.0 binary models (.glb). glTF's frame is right-handed with +x to the model's left; the
// engine's is left-handed with +x to the right, so x is mirrored on the way in and out. The shape
// stays as it was (a model's left stays its left), and so each triangle is turned round: glTF's
// fronts wind counter-clockwise, the renderer's clockwise.
#include "platform/assets/GltfModel.h"

#include <string>

namespace podium {

class GltfImport {
public:
    // Decodes .glb bytes. False with a reason for files that are not glTF 2.0 binaries or that
    // carry data the engine cannot use (non-triangle primitives are skipped with a warning).
    static bool ReadGlb(const std::string& bytes, Model& model, std::string& error);
    // Encodes a model as .glb bytes.
    static bool WriteGlb(const Model& model, std::string& bytes, std::string& error);

    // Puts the model's meshes into the mesh library under "<key>#<name>".
    static void AddMeshesToLibrary(Model& model, const std::string& key);};

} // namespace podium
