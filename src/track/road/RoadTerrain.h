#pragma once
// The land round a road: a height field that lies just below the road and its run-off wherever it
// comes near, and away from it rises (a canyon, a mountainside) or falls (a shore), with rolling
// hills on top. Over the stretches marked as bridges it sinks to a floor (a river or a bay) instead
// of carrying the road. Heights and colours are pure functions of the position, so scenery can be
// stood on the same ground the mesh shows.
#include "platform/assets/MeshData.h"
#include "platform/core/Math.h"
#include "track/road/RoadSpline.h"

#include <cstdint>
#include <vector>

namespace podium {

struct RoadTerrainSettings {
    float CellM = 10.0f;           // grid spacing of the mesh
    float RiseM = 0.0f;            // height gained (or lost, below 0) away from the road
    float RiseDistanceM = 80.0f;   // over how far from the run-off's edge the rise happens
    float HillM = 0.0f;            // amplitude of the hills, where the rise is complete
    float HillScaleM = 150.0f;     // their size across
    float BridgeFloorY = 0.0f;     // height of the ground under a bridge
    std::vector<Vector2> Bridges;  // stretches (from, to) in metres along the line with no ground under them
    Color LowColor{0.25f, 0.50f, 0.18f, 1.0f};    // by the road
    Color HighColor{0.36f, 0.42f, 0.24f, 1.0f};   // where the land has risen or fallen the most
    int32_t Seed = 1;

    template <class V> void VisitFields(V& v) {
        v("CellM", CellM);
        v("RiseM", RiseM);
        v("RiseDistanceM", RiseDistanceM);
        v("HillM", HillM);
        v("HillScaleM", HillScaleM);
        v("BridgeFloorY", BridgeFloorY);
        v("Bridges", Bridges);
        v("LowColor", LowColor);
        v("HighColor", HighColor);
        v("Seed", Seed);
    }
};

class RoadTerrain {
public:
    // `edgeM` is how far beyond half the road's width the road's own works reach (kerbs, run-off,
    // barriers): the ground stays `dropM` below the road out to there.
    RoadTerrain(const RoadCenterLine& line, float edgeM, float dropM, const RoadTerrainSettings& settings);

    float HeightAt(float x, float z) const;
    // Horizontal distance from the run-off's edge (negative on the road's side of it).
    float DistanceFromEdge(float x, float z) const;

    // A grid over the rectangle lo..hi (x and z), coloured by how far the land has risen.
    void AddMesh(MeshData& mesh, const Vector3& lo, const Vector3& hi) const;
    // The triangles of a grid of (cellsX + 1) x (cellsZ + 1) vertices from `base`, row by row
    // along +x, facing up.
    static void AddGridTriangles(MeshData& mesh, uint32_t base, int cellsX, int cellsZ);

private:
    struct Sample {
        float Height;   // what the land rests on: below its whole cross-section, banks included, or the floor under a bridge
        float Reach;    // half width + edge
    };
    struct Probe {
        float Height;        // the land
        float Base;          // the land before the rise and hills
        float EdgeDistance;  // from the run-off's edge
    };
    Probe At(float x, float z) const;
    float Noise(float x, float z) const;

    std::vector<Vector3> m_Points;
    std::vector<Sample> m_Samples;
    float m_Drop;
    RoadTerrainSettings m_Settings;
    mutable std::vector<float> m_Scratch;   // edge distances of one probe
};

} // namespace podium
