#include "track/PositionTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace podium {

PODIUM_REGISTER_COMPONENT(PositionTracker)

namespace {

// The projection of v onto axis; zero for an axis too short to project onto.
Vector3 Project(const Vector3& v, const Vector3& axis) {
    const float axisSq = glm::dot(axis, axis);
    if (axisSq < std::numeric_limits<float>::denorm_min()) return Vector3(0.0f);
    return axis * (glm::dot(v, axis) / axisSq);
}

// Running indices come back from the search up to about half a ring below 0; a single step
// brings them into range, the same as adding n until the value is no longer negative.
int32_t RaiseToZeroOrMore(int32_t idx, int32_t n) {
    if (idx >= 0 || n <= 0) return idx;
    const int64_t rings = (-static_cast<int64_t>(idx) + n - 1) / n;
    return static_cast<int32_t>(idx + rings * n);
}

int32_t WrapOntoRing(int32_t idx, int32_t n) {
    const int32_t r = idx % n;
    return r < 0 ? r + n : r;
}

} // namespace

void PositionTracker::OnCreate() {
    // An empty track was reported as invalid when it was built and is never raced on.
    for (Track* track : FindObjectsOfType<Track>())
        if (track->WaypointCount() > 0) m_Tracks.emplace_back(track);
    if (m_Tracks.empty()) {
        Destroy(this);
        return;
    }
    m_CurrentTrack = m_Tracks[static_cast<size_t>(Random::Range(0, static_cast<int>(m_Tracks.size())))];
    for (const Ref<Track>& track : m_Tracks) m_MaxTrackWidth = std::max(m_MaxTrackWidth, track->MaxWidth());
}

void PositionTracker::OnStart() {
    Track* track = m_CurrentTrack.Get();
    if (!track) return;
    // Waypoint 0 comes back as -1 from this search, so a car on the grid, behind the line, lands
    // one below its true segment; the first update corrects that.
    const int32_t a = RaiseToZeroOrMore(
        track->GetNearestSegmentIdx(GetTransform().Position(), -1, math::k_MaxFloat), track->WaypointCount());
    m_CurrentSegmentIdx = a;
    m_LastSegmentIdx = a;
    m_NextLapWaypointIdx = 2 * track->WaypointCount();
}

void PositionTracker::OnUpdate() {
    Track* const previousTrack = m_CurrentTrack.Get();
    if (!previousTrack) return;

    const Vector3 position = GetTransform().Position();
    const float moved = glm::length(position - m_LastPos);

    int32_t a = 0;
    if (m_IsPlayer && m_Tracks.size() >= 2) a = ChooseSegmentAmongTracks(position);
    if (!m_IsPlayer || m_Tracks.size() < 2 || a == std::numeric_limits<int32_t>::min())
        a = m_CurrentTrack->GetNearestSegmentIdx(position, m_LastSegmentIdx, 3.0f * moved);

    Track* const track = m_CurrentTrack.Get();
    m_CurrentSegmentIdx = RaiseToZeroOrMore(a, track->WaypointCount());

    bool countLaps = false;
    if (track != previousTrack) {
        // Indices of the tracks correspond waypoint by waypoint; the new track's search result
        // becomes the reference to count on from.
        m_MaxPassedWaypointIdx = a;
        m_LastSegmentIdx = a;
        countLaps = a >= 0;
    } else {
        countLaps = m_LastSegmentIdx >= 0;
    }
    if (countLaps && m_CurrentSegmentIdx > m_MaxPassedWaypointIdx) {
        m_MaxPassedWaypointIdx = m_CurrentSegmentIdx;
        if (m_CurrentSegmentIdx >= m_NextLapWaypointIdx) NextLap();
    }

    if (m_IsPlayer && m_CurrentSegmentIdx != m_LastSegmentIdx) UpdateWrongWay();

    m_LastPos = GetTransform().Position();
    m_LastSegmentIdx = m_CurrentSegmentIdx;
    m_IsLateralPositionDirty = true;
    m_IsDistanceAlongSegmentDirty = true;
}

// The player may take any of the level's alternative lines: the track whose nearest waypoint is
// nearest wins, except that the first entry (last frame's choice) is kept at once while the car
// is still within the widest road of it. Returns the smallest integer when no track qualifies.
int32_t PositionTracker::ChooseSegmentAmongTracks(const Vector3& position) {
    float best = math::k_MaxFloat;
    int32_t a = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        Track* track = m_Tracks[i].Get();
        if (!track) continue;
        const int32_t idx = track->GetNearestSegmentIdx(position, m_LastSegmentIdx, math::k_MaxFloat);
        const Vector3 waypoint = track->GetWaypoint(WrapOntoRing(idx, track->WaypointCount()));
        const float d = math::SqrMagnitude(waypoint - position);
        if (!(d < best)) continue;
        m_CurrentTrack = track;
        a = idx;
        if (i == 0 && std::fabs(GetLateralPosition()) < m_MaxTrackWidth) break;
        best = d;
    }
    const auto chosen = std::find(m_Tracks.begin(), m_Tracks.end(), m_CurrentTrack);
    if (chosen != m_Tracks.end() && chosen != m_Tracks.begin()) std::iter_swap(m_Tracks.begin(), chosen);
    return a;
}

void PositionTracker::NextLap() {
    ++m_Lap;
    m_NextLapWaypointIdx += m_CurrentTrack->WaypointCount();
    if (m_Lap == m_TargetLapCount) {
        CarFinishedRace.Raise(*this);
        m_FinishedRace = true;
    }
}

void PositionTracker::UpdateWrongWay() {
    if (m_CurrentSegmentIdx < m_LastSegmentIdx) {
        ++m_WrongWaySegmentCount;
        if (m_WrongWaySegmentCount > k_WrongWaySegmentLimit) {
            m_IsWrongWay = true;
            WrongWayChanged.Raise(true);
        }
    } else {
        m_IsWrongWay = false;
        m_WrongWaySegmentCount = 0;
        WrongWayChanged.Raise(false);
    }
}

// Measured once from the car's position at the first request after an update, then held: the
// offset from the segment's start is taken in the start's level plane, so the car's height does
// not count.
template <class Measure>
float PositionTracker::CachedInSegment(bool& dirty, float& cache, Measure measure) {
    if (!dirty) return cache;
    const Track* track = m_CurrentTrack.Get();
    if (!track) return 0.0f;
    const TrackSegment s = track->GetSegment(m_CurrentSegmentIdx);
    const Vector3 p = GetTransform().Position();
    cache = measure(s, Vector3(p.x, s.Start.y, p.z) - s.Start);
    dirty = false;
    return cache;
}

float PositionTracker::GetLateralPosition() {
    return CachedInSegment(m_IsLateralPositionDirty, m_LateralPosition, [](const TrackSegment& s, const Vector3& v) {
        // Right is shorter than 1 on a slope; the projection's length still gives metres.
        return glm::length(Project(v, s.Right)) * math::Sign(glm::dot(v, s.Right));
    });
}

float PositionTracker::GetDistanceAlongSegment() {
    return CachedInSegment(m_IsDistanceAlongSegmentDirty, m_DistanceAlongSegment,
                           [](const TrackSegment& s, const Vector3& v) { return glm::length(Project(v, s.Forward)); });
}

float PositionTracker::GetDistanceToFinish() {
    const Track* track = m_CurrentTrack.Get();
    if (!track) return 0.0f;
    return track->GetDistanceToFinish(m_CurrentSegmentIdx) - GetDistanceAlongSegment();
}

float PositionTracker::GetCurrentTrackWidth() const {
    const Track* track = m_CurrentTrack.Get();
    return track ? track->GetWidth(m_CurrentSegmentIdx) : 0.0f;
}

} // namespace podium
