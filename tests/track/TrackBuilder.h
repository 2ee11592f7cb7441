#pragma once
// Builds tracks in code for tests: a chain of Waypoint nodes under a track object, linked and
// brought to life in a scene so that the track builds its ring on creation.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "track/Track.h"
#include "track/Waypoint.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace podium::testing {

struct ChainLayout {
    std::vector<Vector3> Points;
    // Next of node i; empty links node i to i + 1 and the last back to 0. -1 leaves Next unset.
    std::vector<int> NextOf;
    std::vector<float> Widths;  // per node; empty keeps the default
    int StartNode = 0;          // -1 leaves StartWaypoint unset
    bool Reverse = false;
    std::string Name = "Track";
};

inline Track* BuildTrack(Scene& scene, const ChainLayout& layout) {
    auto root = std::make_unique<GameObject>(layout.Name);
    Track* track = root->AddComponent<Track>();
    std::vector<Waypoint*> nodes;
    for (size_t i = 0; i < layout.Points.size(); ++i) {
        auto child = std::make_unique<GameObject>("WP " + std::to_string(i));
        child->GetTransform().LocalPosition = layout.Points[i];
        Waypoint* node = child->AddComponent<Waypoint>();
        if (i < layout.Widths.size()) node->Width = layout.Widths[i];
        nodes.push_back(node);
        root->AdoptChild(std::move(child));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int next = layout.NextOf.empty() ? static_cast<int>((i + 1) % nodes.size()) : layout.NextOf[i];
        if (next >= 0) nodes[i]->Next = nodes[static_cast<size_t>(next)];
    }
    if (layout.StartNode >= 0 && !nodes.empty()) track->StartWaypoint = nodes[static_cast<size_t>(layout.StartNode)];
    track->RevereseOnLoad = layout.Reverse;
    scene.Adopt(std::move(root));
    return track;
}

inline Track* BuildTrack(Scene& scene, std::vector<Vector3> points) {
    ChainLayout layout;
    layout.Points = std::move(points);
    return BuildTrack(scene, layout);
}

// A flat slab whose top is at height `y`, `sizeMetres` on a side about the origin: the ground a
// race needs under its track before it starts.
inline GameObject* LayGround(Scene& scene, float sizeMetres, float y = 0.0f) {
    constexpr float k_ThicknessMetres = 1.0f;
    auto ground = std::make_unique<GameObject>("Ground");
    ground->GetTransform().LocalPosition = Vector3(0.0f, y - 0.5f * k_ThicknessMetres, 0.0f);
    ground->AddComponent<BoxCollider>()->Size = Vector3(sizeMetres, k_ThicknessMetres, sizeMetres);
    return scene.Adopt(std::move(ground));
}

// n waypoints on a circle of `radius` about the origin, waypoint 0 at +z, clockwise seen from
// above (+z towards +x, the direction of travel). Mirror pairs get exactly mirrored x.
inline std::vector<Vector3> CirclePoints(int n, float radius, float y = 0.0f) {
    std::vector<Vector3> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int mirror = (n - i) % n;
        if (mirror < i) {
            const Vector3 m = points[static_cast<size_t>(mirror)];
            points[static_cast<size_t>(i)] = Vector3(-m.x, m.y, m.z);
            continue;
        }
        const double angle = 2.0 * 3.14159265358979323846 * i / n;
        points[static_cast<size_t>(i)] = Vector3(static_cast<float>(radius * std::sin(angle)), y,
                                                 static_cast<float>(radius * std::cos(angle)));
    }
    return points;
}

} // namespace podium::testing
