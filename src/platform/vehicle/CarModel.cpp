#include "platform/vehicle/CarModel.h"

#include "platform/render/ModelAsset.h"

namespace podium {
namespace {
// Car models are .glb files: make them loadable before any scene asks for one. This runs after
// the scene-file tables exist (the engine layer's core is initialised before its vehicle part).
const bool s_ModelsLoadable = [] {
    ModelAsset::Register();
    return true;
}();
} // namespace
} // namespace podium
