#pragma once
// Generated meshes for scenery, tests and placeholders, in the mesh library under
// "primitives/Cube" (1 m, centred), "primitives/Plane" (1 m square in x-z, facing up),
// "primitives/Sphere" (1 m across) and "primitives/Cylinder" (1 m across and tall, along y).
#include "platform/assets/MeshData.h"

#include <memory>

namespace podium {

class Primitives {
public:
    static std::shared_ptr<MeshData> Cube();
    static std::shared_ptr<MeshData> Plane();
    // A low-poly sphere: `segments` around, segments / 2 from pole to pole.
    static std::shared_ptr<MeshData> Sphere(int segments = 16);
    static std::shared_ptr<MeshData> Cylinder(int segments = 16);
    // Puts the meshes above into the mesh library unless they are there already.
    static void Register();
};

} // namespace podium
