/*
 * Builds, clears and edits the closed chain of waypoints below a track. GenerateWaypoints collects
 * a list of positions, from spline points ordered by nearest neighbour and from road centre lines,
 * optionally fills wide gaps, and then replaces the old nodes with new ones linked through Next.
 * The offset and insert commands change a single place in an existing chain and need the node's
 * Next to do so. Checks come before nodes are deleted, created or shifted, so a reported failure
 * leaves the chain as it was.
 */
#include "track/authoring/WaypointAuthoring.h"

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/authoring/SceneCasts.h"
#include "track/road/RoadSection.h"

#include <algorithm>
#include <unordered_map>

namespace podium {

namespace {

std::string NameOf(const GameObject& object) { return "\"" + object.Path() + "\""; }

// The point list of generation: the ordered spline points, then the road sections' centre lines.
bool CollectPointList(const Track& track, SceneCasts* casts, std::vector<Vector3>& points, std::string& error) {
    // An empty reference is an error here, whereas GatherSplinePoints would silently skip it.
    for (size_t i = 0; i < track.SplineObjects.size(); ++i) {
        if (!track.SplineObjects[i]) {
            error = "spline object " + std::to_string(i) + " of track " + NameOf(*track.GetGameObject()) +
                    " refers to no object";
            return false;
        }
    }
    const std::vector<GameObject*> gathered = WaypointAuthoring::GatherSplinePoints(track);
    if (!gathered.empty()) {
        // Casts are demanded only when there are spline points to order; a track made of road
        // sections alone passes with null.
        if (!casts) {
            error = "ordering the spline points of track " + NameOf(*track.GetGameObject()) +
                    " needs overlap tests, and no physics scene is available";
            return false;
        }
        casts->SyncTransforms();
        for (GameObject* point : WaypointAuthoring::OrderChain(gathered, *casts))
            points.push_back(point->GetTransform().Position());
    }
    for (size_t i = 0; i < track.TrackSections.size(); ++i) {
        const Track::TrackSection& section = track.TrackSections[i];
        const RoadSection* road = section.Road ? section.Road->GetComponent<RoadSection>() : nullptr;
        if (!road) {
            error = "track section " + std::to_string(i) + " of track " + NameOf(*track.GetGameObject()) +
                    (section.Road ? " names " + NameOf(*section.Road) + ", which carries no RoadSection"
                                  : " names no road object");
            return false;
        }
        // Sections are appended in list order without sorting, so their order and ReverseWaypoints
        // must already describe one continuous run.
        std::vector<Vector3> line = road->CenterLinePoints();
        if (section.ReverseWaypoints) std::reverse(line.begin(), line.end());
        points.insert(points.end(), line.begin(), line.end());
    }
    return true;
}

} // namespace

// Collects the objects below each active entry, not the entries themselves. Only when that finds
// nothing are the entries taken as the points, and then inactive ones count too.
std::vector<GameObject*> WaypointAuthoring::GatherSplinePoints(const Track& track) {
    std::vector<GameObject*> points;
    for (const Ref<GameObject>& entry : track.SplineObjects) {
        if (!entry || !entry->ActiveSelf()) continue;
        for (const auto& child : entry->Children())
            child->Walk([&](GameObject& o) { points.push_back(&o); return true; }, false);
    }
    if (points.empty())
        for (const Ref<GameObject>& entry : track.SplineObjects)
            if (entry) points.push_back(entry.Get());
    return points;
}

// Greedy nearest-neighbour walk from the first gathered point, which therefore decides where the
// chain starts. Distances are measured between object positions, while the overlap test works on
// colliders, so a point without a collider can only appear as the start.
std::vector<GameObject*> WaypointAuthoring::OrderChain(const std::vector<GameObject*>& points, SceneCasts& casts) {
    std::vector<GameObject*> chain;
    if (points.empty()) return chain;
    std::unordered_map<const GameObject*, bool> chained;   // every gathered point, true once in the chain
    for (GameObject* p : points) chained.emplace(p, false);

    GameObject* current = points.front();
    chained[current] = true;
    chain.push_back(current);
    for (;;) {
        const Vector3 here = current->GetTransform().Position();
        GameObject* best = nullptr;
        // Widens the search until it finds an unchained point. The limit is tested after the
        // search, so the last radius tried is the first one above it: starting at 1 with a limit
        // of 10, the radii are 1, 2, 4, 8 and 16.
        for (float radius = k_FirstSearchRadiusM; !best; radius *= 2.0f) {
            float bestDistance = math::k_MaxFloat;
            for (GameObject* hit : casts.OverlapSphere(here, radius)) {
                const auto it = chained.find(hit);
                // Skips foreign objects such as walls, and points already in the chain, including
                // the current one.
                if (it == chained.end() || it->second) continue;
                const float d = math::SqrMagnitude(hit->GetTransform().Position() - here);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = hit;
                }
            }
            if (radius > k_LastDoublingRadiusM) break;
        }
        // Points out of reach of the last one are left out of the chain without an error.
        if (!best) return chain;
        chained[best] = true;
        chain.push_back(best);
        current = best;
    }
}

// Halves gaps until a full pass inserts nothing. With a maxGap of 4, a gap from 0 to 10 gets 5 and
// 7.5 in the first pass and 2.5 in the second. The gap from the last point back to the first is
// treated the same way.
void WaypointAuthoring::Densify(std::vector<Vector3>& points, float maxGap) {
    if (points.size() < 2) return;
    const float limit = maxGap * maxGap;
    bool inserted = true;
    while (inserted) {
        inserted = false;
        for (size_t i = 0; i < points.size(); ++i) {
            // Copied by value, because the insertion below may move the vector's storage.
            const Vector3 p = points[i];
            const Vector3 q = points[(i + 1) % points.size()];
            if (math::SqrMagnitude(p - q) > limit) {
                points.insert(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, (p + q) * 0.5f);
                inserted = true;
            }
        }
    }
}

bool WaypointAuthoring::GenerateWaypoints(Track& track, SceneCasts* casts, std::string& error) {
    GameObject& trackObject = *track.GetGameObject();
    Scene* scene = trackObject.GetScene();
    if (!scene) {
        error = "track " + NameOf(trackObject) + " is not in a scene";
        return false;
    }
    // Done before the points are read, so spline points parented below the track are read at the
    // positions they have after the reset.
    trackObject.GetTransform().SetPositionAndRotation(Vector3(0.0f), math::Identity());

    // The points are gathered before the old nodes go, so a failure leaves them in place.
    std::vector<Vector3> points;
    if (!CollectPointList(track, casts, points, error)) return false;
    if (track.CanInsertControlPoints) Densify(points, track.DistanceBetweenWaypoints + 0.5f);
    if (points.size() < 2) {
        error = "track " + NameOf(trackObject) + " has " + std::to_string(points.size()) +
                " spline and road points; a chain of waypoints needs at least two";
        return false;
    }
    DeleteWaypoints(track);

    // Starts at the maximum so that the very first gap passes the distance test. That guarantees
    // at least one node, which the closing lines after the loop depend on.
    float accumulated = math::k_MaxFloat;
    float side = track.Offset;
    int number = 1;
    Waypoint* first = nullptr;
    Waypoint* previous = nullptr;
    for (size_t j = 1; j < points.size(); ++j) {
        const Vector3 gap = points[j] - points[j - 1];
        accumulated += glm::length(gap);
        // Thins the points by path length. With a distance of 5 and points 2 m apart, a node at
        // point 1 is followed by sums of 2, 4 and 6, so the next node is at point 4. Point 0 gets
        // no node of its own.
        if (!(accumulated > track.DistanceBetweenWaypoints)) continue;
        // A jump longer than FlipOffsetDistance moves the nodes to the other side of the line from
        // here on, until the next such jump.
        if (glm::length(gap) > track.FlipOffsetDistance) side = -side;
        // Normalized so that the shift has the full size of `side`; coincident points give a zero
        // vector and no shift.
        const Vector3 right = math::Normalized(math::RightOf(gap));
        GameObject* object = scene->CreateObject(Format(k_NodeNameFormat, number), &trackObject);
        object->GetTransform().SetPosition(points[j] + right * side);
        Waypoint* node = object->AddComponent<Waypoint>();
        node->Width = track.DefaultWidth;
        if (previous) {
            previous->Next = node;
            object->GetTransform().LookAt(previous->GetTransform().Position());
        } else {
            first = node;
        }
        ++number;
        accumulated = 0.0f;
        previous = node;
    }
    // Closes the ring. Two points yield a single node, which becomes its own Next.
    previous->Next = first;
    first->GetTransform().LookAt(previous->GetTransform().Position());
    return true;
}

// Finds nodes by walking the track's hierarchy, not by following Next, so unlinked nodes below the
// track go as well.
void WaypointAuthoring::DeleteWaypoints(Track& track) {
    // Gathered first and destroyed after: a node below another node goes with its parent.
    std::vector<Ref<GameObject>> doomed;
    GameObject& trackObject = *track.GetGameObject();
    trackObject.Walk(
        [&](GameObject& o) {
            // The track's own object stays even if it carries a node: the command clears its chain.
            if (&o != &trackObject && o.GetComponent<Waypoint>()) doomed.emplace_back(&o);
            return true;
        },
        false);
    for (const Ref<GameObject>& object : doomed)
        if (object) DestroyImmediate(object.Get());
}

// `side` is -1 for left and 1 for right, seen in the direction of Next. Only the position changes;
// links and rotation stay. A node that coincides with its Next does not move.
bool WaypointAuthoring::ShiftNode(Waypoint& node, float side, std::string& error) {
    if (!node.Next) {
        error = "waypoint " + NameOf(*node.GetGameObject()) + " has no Next: its chain cannot close";
        return false;
    }
    Transform& transform = node.GetTransform();
    const Vector3 d = math::Normalized(node.Next->GetTransform().Position() - transform.Position());
    transform.SetPosition(transform.Position() + math::RightOf(d) * (k_NodeShiftM * side));
    return true;
}

bool WaypointAuthoring::OffsetLeft(Waypoint& node, std::string& error) { return ShiftNode(node, -1.0f, error); }

bool WaypointAuthoring::OffsetRight(Waypoint& node, std::string& error) { return ShiftNode(node, 1.0f, error); }

bool WaypointAuthoring::InsertWaypoint(Waypoint& node, std::string& error) {
    GameObject& self = *node.GetGameObject();
    if (!node.Next) {
        error = "waypoint " + NameOf(self) + " has no Next: there is no segment to split";
        return false;
    }
    Scene* scene = self.GetScene();
    if (!scene) {
        error = "waypoint " + NameOf(self) + " is not in a scene";
        return false;
    }
    Waypoint* next = node.Next.Get();
    // Nodes at (0, 0, 0) and (10, 0, 4) get the new one at (5, 0, 2).
    const Vector3 middle = (self.GetTransform().Position() + next->GetTransform().Position()) * 0.5f;
    GameObject* object = scene->CreateObject(k_InsertedName, self.Parent());
    object->SetSiblingIndex(self.SiblingIndex() + 1);   // beside its predecessor in the hierarchy
    object->GetTransform().SetPosition(middle);
    // Its Width stays at the component's default of 12 m and is not taken from the neighbours.
    Waypoint* inserted = object->AddComponent<Waypoint>();
    // `next` was read before node.Next is overwritten, so A to B becomes A to new to B and the
    // ring stays closed.
    inserted->Next = next;
    node.Next = inserted;
    self.GetTransform().LookAt(middle);
    object->GetTransform().LookAt(next->GetTransform().Position());
    return true;
}

} // namespace podium
