#pragma once
// Low-poly scenery made in code (trees, rocks, cacti, houses, city blocks, street lights,
// grandstands, the start gantry and the paint of the grid, tyre walls, water, bridge piers),
// built once per kind and size and shared through the mesh library. The component fills its
// object's MeshFilter on creation, so a level places scenery by kind and position alone. Kinds
// that glow (lamps, lit windows, start lights) put the glowing faces in a second sub-mesh.
#include "platform/assets/MeshData.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace podium {

class PropMesh : public Component {
    PODIUM_COMPONENT(PropMesh)
public:
    std::string Kind = "Tree";   // one of the kinds MeshFor knows
    float Span = 0.0f;           // metres across for the kinds that fit a road or an area (0: their own); a building's height

    template <class V> void VisitFields(V& v) {
        v("Kind", Kind);
        v("Span", Span);
    }

    void OnCreate() override;

    // The shared mesh of a kind, or null for an unknown kind.
    static std::shared_ptr<MeshData> MeshFor(const std::string& kind, float span = 0.0f);
    static std::string KeyFor(const std::string& kind, float span);
};

} // namespace podium
