#include "track/road/RoadTerrain.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A lattice value in [-1, 1] from integer coordinates: the same everywhere, every run.
float Lattice(int32_t x, int32_t z, int32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// How quickly the land lets go of one stretch of road for another nearby (metres).
constexpr float k_BlendM = 12.0f;

} // namespace

RoadTerrain::RoadTerrain(const RoadCenterLine& line, float edgeM, float dropM, const RoadTerrainSettings& settings)
    : m_Points(line.Points), m_Drop(dropM), m_Settings(settings) {
    const size_t n = line.Points.size();
    m_Samples.resize(n);
    float distance = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) distance += glm::length(line.Points[i] - line.Points[i - 1]);
        const float reach = line.Widths[i] * 0.5f + edgeM;
        const float bank = i < line.Banks.size() ? std::abs(glm::radians(line.Banks[i])) : 0.0f;
        const float low = line.Points[i].y - std::sin(bank) * reach;
        bool bridge = false;
        for (const Vector2& span : settings.Bridges) bridge |= distance >= span.x && distance <= span.y;
        m_Samples[i] = {bridge ? std::min(low, settings.BridgeFloorY + dropM) : low, reach};
    }
}

float RoadTerrain::Noise(float x, float z) const {
    // Two octaves of smooth value noise.
    float sum = 0.0f, amplitude = 1.0f, scale = std::max(m_Settings.HillScaleM, 1.0f);
    for (int octave = 0; octave < 2; ++octave) {
        const float fx = x / scale, fz = z / scale;
        const float ix = std::floor(fx), iz = std::floor(fz);
        const float tx = fx - ix, tz = fz - iz;
        const float sx = tx * tx * (3.0f - 2.0f * tx), sz = tz * tz * (3.0f - 2.0f * tz);
        const int32_t x0 = static_cast<int32_t>(ix), z0 = static_cast<int32_t>(iz);
        const int32_t seed = m_Settings.Seed + octave * 101;
        const float a = Lattice(x0, z0, seed), b = Lattice(x0 + 1, z0, seed);
        const float c = Lattice(x0, z0 + 1, seed), d = Lattice(x0 + 1, z0 + 1, seed);
        sum += amplitude * ((a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz);
        amplitude *= 0.4f;
        scale *= 0.4f;
    }
    return sum / 1.4f;
}

RoadTerrain::Probe RoadTerrain::At(float x, float z) const {
    if (m_Points.empty()) return {-m_Drop, -m_Drop, math::k_MaxFloat};
    // The nearest stretch of road by its edge, then a soft blend of the stretches near it, so the
    // land has no crease halfway between two roads at different heights.
    float nearestEdge = math::k_MaxFloat;
    size_t nearest = 0;
    std::vector<float>& edge = m_Scratch;
    edge.resize(m_Points.size());
    for (size_t i = 0; i < m_Points.size(); ++i) {
        const float dx = m_Points[i].x - x, dz = m_Points[i].z - z;
        edge[i] = std::sqrt(dx * dx + dz * dz) - m_Samples[i].Reach;
        if (edge[i] < nearestEdge) {
            nearestEdge = edge[i];
            nearest = i;
        }
    }
    float weights = 0.0f, height = 0.0f;
    for (size_t i = 0; i < m_Points.size(); ++i) {
        const float apart = edge[i] - nearestEdge;
        if (apart > 4.0f * k_BlendM) continue;
        const float w = std::exp(-apart / k_BlendM);
        weights += w;
        height += w * m_Samples[i].Height;
    }
    float base = height / weights - m_Drop;
    const Sample& s = m_Samples[nearest];
    // Under the road's own works the land never rises above them; one grid cell further out
    // still, so that no triangle of the mesh reaches up through the run-off.
    const float rise = SmoothStep(m_Settings.CellM * 1.5f, m_Settings.CellM * 1.5f + m_Settings.RiseDistanceM, nearestEdge);
    float h = base + rise * (m_Settings.RiseM + m_Settings.HillM * Noise(x, z));
    if (nearestEdge < m_Settings.CellM * 1.5f) h = std::min(h, s.Height - m_Drop);
    base = std::min(base, h);
    return {h, base, nearestEdge};
}

float RoadTerrain::HeightAt(float x, float z) const { return At(x, z).Height; }
float RoadTerrain::DistanceFromEdge(float x, float z) const { return At(x, z).EdgeDistance; }

void RoadTerrain::AddMesh(MeshData& mesh, const Vector3& lo, const Vector3& hi) const {
    const float cell = std::max(m_Settings.CellM, 1.0f);
    const int cellsX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / cell)));
    const int cellsZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / cell)));
    const float range = std::max(1.0f, std::abs(m_Settings.RiseM) + m_Settings.HillM);
    const uint32_t base = static_cast<uint32_t>(mesh.Positions.size());
    for (int iz = 0; iz <= cellsZ; ++iz)
        for (int ix = 0; ix <= cellsX; ++ix) {
            const float x = lo.x + cell * static_cast<float>(ix), z = lo.z + cell * static_cast<float>(iz);
            const Probe p = At(x, z);
            mesh.Positions.emplace_back(x, p.Height, z);
            mesh.UVs.emplace_back(x * 0.05f, z * 0.05f);
            const float t = std::clamp(std::abs(p.Height - p.Base) / range, 0.0f, 1.0f);
            // A little mottling, so large flat stretches do not read as one sheet.
            const float shade = 1.0f + 0.06f * Lattice(ix, iz, m_Settings.Seed + 7);
            const Color& a = m_Settings.LowColor;
            const Color& b = m_Settings.HighColor;
            mesh.Colors.emplace_back((a.r + (b.r - a.r) * t) * shade, (a.g + (b.g - a.g) * t) * shade,
                                     (a.b + (b.b - a.b) * t) * shade, 1.0f);
        }
    AddGridTriangles(mesh, base, cellsX, cellsZ);
}

void RoadTerrain::AddGridTriangles(MeshData& mesh, uint32_t base, int cellsX, int cellsZ) {
    const uint32_t stride = static_cast<uint32_t>(cellsX + 1);
    for (int iz = 0; iz < cellsZ; ++iz)
        for (int ix = 0; ix < cellsX; ++ix) {
            const uint32_t a = base + static_cast<uint32_t>(iz) * stride + static_cast<uint32_t>(ix);
            const uint32_t b = a + 1, c = a + stride, d = a + stride + 1;
            // (a, c, b) runs +z then +x: clockwise from above, facing up.
            mesh.Indices.insert(mesh.Indices.end(), {a, c, b, b, c, d});
        }
}

} // namespace podium
