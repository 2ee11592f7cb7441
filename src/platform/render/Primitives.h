#pragma once
// Generated meshes for scenery, tests and placeholders, in the mesh library under
// "primitives/Cube" (1 m, centred), "primitives/Plane" (1 m square in x-z, facing up),
// "primitives/Sphere" (1 m across) and "primitives/Cylinder" (1 m across and tall, along y), with
// "primitives/RoundCylinder" of 48 sides, and "primitives/Tube": the walls of a round room.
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
    // A cylinder's side seen from inside (facing its axis), without caps: a room's walls that
    // are drawn only where they are seen, with nothing hidden under the floor.
    static std::shared_ptr<MeshData> Tube(int segments = 48);
    // Puts the meshes above into the mesh library unless they are there already.
    static void Register();
};

} // namespace podium
