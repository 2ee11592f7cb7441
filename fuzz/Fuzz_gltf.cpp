// Binary glTF models: read into the engine's model, then the meshes' derived data.
#include "platform/assets/GltfImport.h"
#include "platform/assets/GltfModel.h"

#include "QuietLog.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    podium::Model model;
    std::string error;
    if (!podium::GltfImport::ReadGlb(bytes, model, error)) return 0;
    for (const podium::ModelMesh& mesh : model.Meshes)
        if (mesh.Data) mesh.Data->RecalculateBounds();
    return 0;
}
