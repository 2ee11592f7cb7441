#pragma once
// Scene text that keeps imported models as references. The engine's writer spells out every
// object made from a model file (".glb") node by node, and such a copy no longer brings the
// model's meshes with it; here each of them is written as a reference to its model file with only
// what was added to it: its own transform, components after the model's and children after the
// model's.
#include <string>
#include <vector>

namespace podium {

class GameObject;

class ModelReferenceWriter {
public:
    // False with `error` when something inside a model's own nodes was changed or removed, which a
    // reference to the model cannot carry.
    static bool Write(const std::vector<const GameObject*>& roots, std::string& text, std::string& error);
};

} // namespace podium
