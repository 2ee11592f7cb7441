#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "track/TrackSegment.h"

#include <cstdint>
#include <vector>

namespace podium {

class GameObject;
class Waypoint;

// The run-time geometry of one closed circuit: a ring of n waypoints with road widths. Segment i
// runs from waypoint i to waypoint (i + 1) mod n, so the last segment ends at waypoint 0, the
// start and finish line.
//
// The ring is built once, on creation, from the chain of Waypoint nodes that starts at
// StartWaypoint; after that the track only answers queries from its precomputed tables. Queries
// take running indices (they keep counting past n - 1 as a car laps) and wrap them onto the ring.
//
// A level whose chain is broken or that names no StartWaypoint is reported as invalid in the log,
// and the track stays empty: WaypointCount() is 0 and every query returns zeros. No race is run
// on an empty track.
class Track : public Component {
    PODIUM_COMPONENT(Track)
public:
    // Input of waypoint generation: a road section whose centre-line points are appended.
    struct TrackSection {
        Ref<GameObject> Road;
        bool ReverseWaypoints = false;

        template <class V> void VisitFields(V& v) {
            v("Road", Road);
            v("ReverseWaypoints", ReverseWaypoints);
        }
    };

    bool CarsShouldAvoidCenter = false;  // opponents on this track keep off the middle of the road
    std::vector<TrackSection> TrackSections;
    std::vector<Ref<GameObject>> SplineObjects;
    float Offset = 0.0f;                     // metres, generation's sideways shift (positive: right)
    float FlipOffsetDistance = 20.0f;        // metres
    Ref<Waypoint> StartWaypoint;             // becomes waypoint 0 unless the ring is reversed
    float DistanceBetweenWaypoints = 6.0f;   // metres, generation's spacing
    float DefaultWidth = 12.0f;              // metres, width given to generated nodes
    bool RevereseOnLoad = false;             // build the ring against the chain's order
    bool CanInsertControlPoints = true;      // generation densifies the point list first

    template <class V> void VisitFields(V& v) {
        v("CarsShouldAvoidCenter", CarsShouldAvoidCenter);
        v("TrackSections", TrackSections);
        v("SplineObjects", SplineObjects);
        v("Offset", Offset);
        v("FlipOffsetDistance", FlipOffsetDistance);
        v("StartWaypoint", StartWaypoint);
        v("DistanceBetweenWaypoints", DistanceBetweenWaypoints);
        v("DefaultWidth", DefaultWidth);
        v("RevereseOnLoad", RevereseOnLoad);
        v("CanInsertControlPoints", CanInsertControlPoints);
    }

    void OnCreate() override;

    int32_t WaypointCount() const { return static_cast<int32_t>(m_Waypoints.size()); }
    float AvgDistanceBetweenWaypoints() const { return m_AvgDistanceBetweenWaypoints; }
    float Length() const { return m_Length; }  // metres around the ring
    float MaxWidth() const { return m_MaxWidth; }

    // Every index is taken modulo n. Callers pass indices of 0 or more; a negative one is wrapped
    // onto the ring as well rather than read outside the tables.
    Vector3 GetWaypoint(int32_t idx) const;
    TrackSegment GetSegment(int32_t idx) const;
    float GetWidth(int32_t idx) const;
    // Metres along the ring from waypoint idx forward to waypoint 0 (Length() at waypoint 0).
    float GetDistanceToFinish(int32_t idx) const;

    // The running index of the segment that holds `position`, searched outward from the car's
    // last running index one waypoint forward and one backward per step. The window bounds the
    // search: steps stop once (k - 1) x AvgDistanceBetweenWaypoints exceeds maxCheckDist, and
    // never go past half the ring. Indices are reported relative to lastSegmentIdx, so the
    // result may be below 0 or at least n; the caller brings it into range.
    int32_t GetNearestSegmentIdx(const Vector3& position, int32_t lastSegmentIdx, float maxCheckDist) const;

private:
    // Walks the chain from StartWaypoint; false (with the error logged) when it does not close.
    bool CollectChain(std::vector<const Waypoint*>& nodes) const;
    void Build(const std::vector<const Waypoint*>& nodes);
    int32_t Wrap(int32_t idx) const;
    int32_t NextIdx(int32_t idx) const;
    int32_t PrevIdx(int32_t idx) const;

    float m_AvgDistanceBetweenWaypoints = 0.0f;
    float m_Length = 0.0f;
    float m_MaxWidth = 0.0f;
    std::vector<float> m_DistancesToFinish;
    std::vector<float> m_SegmentWidths;
    std::vector<Vector3> m_Waypoints;
    std::vector<TrackSegment> m_Segments;
};

} // namespace podium
