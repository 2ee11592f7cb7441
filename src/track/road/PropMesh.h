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
    // The sides of a building, each a bit of WindowSides.
    static constexpr int k_SideMinusZ = 1, k_SidePlusZ = 2, k_SideMinusX = 4, k_SidePlusX = 8, k_AllSides = 15;
    static constexpr float k_BuildingHalfM = 8.0f;   // half a building's footprint, along x and z
    // Each side's bit, its outward normal and the direction along it, in the building's frame.
    struct BuildingSide {
        int Bit;
        Vector3 Normal, Across;
    };
    static constexpr BuildingSide k_BuildingSides[] = {{k_SideMinusZ, {0, 0, -1}, {1, 0, 0}},
                                                       {k_SidePlusZ, {0, 0, 1}, {1, 0, 0}},
                                                       {k_SideMinusX, {-1, 0, 0}, {0, 0, 1}},
                                                       {k_SidePlusX, {1, 0, 0}, {0, 0, 1}}};

    std::string Kind = "Tree";   // one of the kinds MeshFor knows
    float Span = 0.0f;           // metres across for the kinds that fit a road or an area (0: their own); a building's height
    // The sides of a building that have windows: the circuit tool leaves them off the sides that
    // nobody on the road sees, which in a city are most of the windows.
    int WindowSides = k_AllSides;

    template <class V> void VisitFields(V& v) {
        v("Kind", Kind);
        v("Span", Span);
        v("WindowSides", WindowSides);
    }

    void OnCreate() override;

    // Whether the segment from a to b passes through the block of a building standing at `at`,
    // turned by `rotation`, `height` tall, its faces moved in by `insetM`.
    static bool SegmentCrossesBuilding(const Vector3& a, const Vector3& b, const Vector3& at, const Quaternion& rotation,
                                       float height, float insetM = 0.0f);

    // The shared mesh of a kind, or null for an unknown kind.
    static std::shared_ptr<MeshData> MeshFor(const std::string& kind, float span = 0.0f, int windowSides = k_AllSides);
    static std::string KeyFor(const std::string& kind, float span, int windowSides = k_AllSides);
};

} // namespace podium
