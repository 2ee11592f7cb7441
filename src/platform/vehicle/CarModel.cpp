#include "platform/vehicle/CarModel.h"

#include "platform/assets/GltfImport.h"

namespace podium {
namespace {
// Car models are .glb files: make them loadable before any scene asks for one. This runs after
// the scene-file tables exist (the engine layer's core is initialised before its vehicle part).
const bool s_ModelsLoadable = [] {
    GltfImport::Register();
    return true;
}();
} // namespace
} // namespace podium
