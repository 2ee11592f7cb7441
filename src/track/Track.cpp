/*
 * Builds a ring of waypoints by following Next links, then answers which segment a position lies
 * on. OnCreate hands the chain to Build only if it closes, so the tables either all hold n entries
 * or all stay empty. The getters test for an empty table and then reduce the index with Wrap,
 * while GetNearestSegmentIdx walks the ring both ways from the caller's last index. The track
 * remembers nothing about the cars, so each caller keeps its own running index and passes it back
 * in.
 */
#include "track/Track.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "track/Waypoint.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace podium {

PODIUM_REGISTER_COMPONENT(Track)

namespace {
std::string PathOf(const Component& component) {
    const GameObject* object = component.GetGameObject();
    return object ? object->Path() : std::string("<detached>");
}
} // namespace

void Track::OnCreate() {
    std::vector<const Waypoint*> nodes;
    if (!CollectChain(nodes)) return;
    Build(nodes);
}

bool Track::CollectChain(std::vector<const Waypoint*>& nodes) const {
    const std::string self = PathOf(*this);
    const Waypoint* start = StartWaypoint.Get();
    if (!start) {
        Log::Error("Track '" + self + "' has no StartWaypoint: the level is invalid and the track stays empty");
        return false;
    }
    // The set is what ends the walk: a chain that loops without returning to the start, such as A,
    // B, C, B, stops with the nodes A, B, C, and C is then joined to A.
    std::unordered_set<const Waypoint*> seen;
    nodes.push_back(start);
    seen.insert(start);
    for (;;) {
        const Waypoint* next = nodes.back()->Next.Get();
        if (!next) {
            Log::Error("Track '" + self + "': the waypoint chain breaks at '" + PathOf(*nodes.back()) +
                       "', which has no Next: the level is invalid and the track stays empty");
            nodes.clear();
            return false;
        }
        // Closing onto any node already taken ends the walk; the ring then closes from the last
        // node back to the first, whichever node the chain actually returned to.
        if (!seen.insert(next).second) return true;
        nodes.push_back(next);
    }
}

// Needs at least one node, since the average divides by n; a chain accepted by CollectChain holds
// at least its start.
void Track::Build(const std::vector<const Waypoint*>& nodes) {
    const size_t n = nodes.size();
    m_Waypoints.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Reversal mirrors the whole list, so with four nodes waypoint 0 is node 3, the last of
        // the chain, and not StartWaypoint.
        const size_t node = RevereseOnLoad ? n - 1 - i : i;
        m_Waypoints[i] = nodes[node]->GetTransform().Position();
    }

    m_Segments.resize(n);
    m_SegmentWidths.resize(n);
    m_DistancesToFinish.resize(n);
    std::vector<float> distanceFromStart(n);
    m_Length = 0.0f;
    m_AvgDistanceBetweenWaypoints = 0.0f;
    m_MaxWidth = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 a = m_Waypoints[i];
        const Vector3 b = m_Waypoints[(i + 1) % n];
        const Vector3 d = b - a;
        const float length = glm::length(d);
        distanceFromStart[i] = m_Length;
        m_AvgDistanceBetweenWaypoints += length;
        m_Length += length;
        const Vector3 forward = math::Normalized(d);
        // Right is the forward direction turned a quarter in the level plane: forward +z gives
        // right +x. Its y stays 0 on slopes too.
        m_Segments[i] = TrackSegment{a, Vector3(forward.z, 0.0f, -forward.x), forward, length};
        // Uses the same mirrored index as the positions, so a segment has the width of the node it
        // starts from in either direction.
        const float width = nodes[RevereseOnLoad ? n - 1 - i : i]->Width;
        m_SegmentWidths[i] = width;
        m_MaxWidth = std::max(m_MaxWidth, width);
    }
    // Needs the full length, hence a second pass: segments of 6, 8 and 6 m start at 0, 6 and 14 m,
    // leaving 20, 14 and 6 m to the finish.
    for (size_t i = 0; i < n; ++i) m_DistancesToFinish[i] = m_Length - distanceFromStart[i];
    m_AvgDistanceBetweenWaypoints /= static_cast<float>(n);
}

// In C++ the remainder takes the sign of the dividend, so with n = 10 an index of -1 gives -1 and
// is raised to 9. An empty ring would divide by zero, so callers rule it out first.
int32_t Track::Wrap(int32_t idx) const {
    const int32_t n = WaypointCount();
    const int32_t r = idx % n;
    return r < 0 ? r + n : r;
}

int32_t Track::NextIdx(int32_t idx) const { return Wrap(idx + 1); }

// Deliberately no reduction of other values: only 0 needs wrapping backwards.
int32_t Track::PrevIdx(int32_t idx) const { return idx == 0 ? WaypointCount() - 1 : idx - 1; }

Vector3 Track::GetWaypoint(int32_t idx) const {
    if (m_Waypoints.empty()) return Vector3(0.0f);
    return m_Waypoints[static_cast<size_t>(Wrap(idx))];
}

TrackSegment Track::GetSegment(int32_t idx) const {
    if (m_Segments.empty()) return TrackSegment{};
    return m_Segments[static_cast<size_t>(Wrap(idx))];
}

float Track::GetWidth(int32_t idx) const {
    if (m_SegmentWidths.empty()) return 0.0f;
    return m_SegmentWidths[static_cast<size_t>(Wrap(idx))];
}

float Track::GetDistanceToFinish(int32_t idx) const {
    if (m_DistancesToFinish.empty()) return 0.0f;
    return m_DistancesToFinish[static_cast<size_t>(Wrap(idx))];
}

int32_t Track::GetNearestSegmentIdx(const Vector3& position, int32_t lastSegmentIdx, float maxCheckDist) const {
    const int32_t n = WaypointCount();
    if (n == 0) return 0;

    // The wrapped base addresses the tables while the reported indices go on from lastSegmentIdx.
    // With n = 10 and a last index of 23 the base is 3, and waypoint 9, four steps back, is
    // reported as 19. A last index of -1 also starts at waypoint 0 but reports it as -1.
    const int32_t base = std::max(0, lastSegmentIdx) % n;
    // Candidates are reported relative to lastSegmentIdx, not to the wrapped base, so that the
    // caller's running index keeps counting across waypoint 0 in either direction.
    int32_t bestWaypoint = base;
    int32_t bestReported = lastSegmentIdx;
    float bestDistance = math::SqrMagnitude(position - m_Segments[static_cast<size_t>(base)].Start);

    int32_t forward = NextIdx(base);
    int32_t forwardReported = lastSegmentIdx + 1;
    int32_t backward = PrevIdx(base);
    int32_t backwardReported = lastSegmentIdx - 1;
    int32_t step = 1;
    float accumulated = 0.0f;
    for (;;) {
        const float forwardDistance = math::SqrMagnitude(position - m_Waypoints[static_cast<size_t>(forward)]);
        const float backwardDistance = math::SqrMagnitude(position - m_Waypoints[static_cast<size_t>(backward)]);
        // Strict tests: at equal distances the earlier best stays, and forward beats backward.
        if (forwardDistance < bestDistance) {
            bestWaypoint = forward;
            bestReported = forwardReported;
            bestDistance = forwardDistance;
        }
        if (backwardDistance < bestDistance) {
            bestWaypoint = backward;
            bestReported = backwardReported;
            bestDistance = backwardDistance;
        }
        // Tested after the pair has been compared, so both neighbours are examined even with a
        // window of 0. With an average spacing of 6 m and a window of 9 m the sums are 0, 6 and
        // 12, and the search ends after the third pair.
        if (accumulated > maxCheckDist || 2 * step >= n) break;
        forward = NextIdx(forward);
        ++forwardReported;
        backward = PrevIdx(backward);
        --backwardReported;
        ++step;
        accumulated += m_AvgDistanceBetweenWaypoints;
    }

    const TrackSegment& best = m_Segments[static_cast<size_t>(bestWaypoint)];
    // The nearest waypoint may lie just ahead of the position. A negative projection onto its
    // segment's direction means the position has not reached that start yet and belongs to the
    // segment before, so 24 is returned as 23.
    const bool behind = glm::dot(position - best.Start, best.Forward) < 0.0f;
    return behind ? bestReported - 1 : bestReported;
}

} // namespace podium
