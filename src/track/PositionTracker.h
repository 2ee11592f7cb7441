#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace podium {

class Track;

// Follows one car around its track's ring and keeps its progress as a running segment index that
// never wraps: just below n on the grid, n on crossing the line at the start, 2n after a full lap,
// and a further n for every lap after that. Laps are counted when the index reaches a new maximum,
// so backing over the line and driving across it again counts nothing twice.
//
// It also says where the car is within its segment (sideways offset, distance along, road width,
// distance left to the finish) and, for the player's car, says when it is driving the wrong way
// (the HUD shows the warning).
//
// The race sets TargetLapCount and IsPlayer when it spawns the car, before the
// tracker's first frame. Opponents stay on the track drawn at creation; the player's tracker
// re-chooses among the level's tracks every frame when there are several.
class PositionTracker : public Component {
    PODIUM_COMPONENT(PositionTracker)
public:
    // Raised once per car, when it completes its last lap; FinishedRace is still false while the
    // handlers run.
    static inline Event<PositionTracker&> CarFinishedRace;

    // The warning shows at the first backward segment change beyond this many since the last
    // forward one (the count starts at -1, so a car that never went forward needs one more).
    static constexpr int32_t k_WrongWaySegmentLimit = 3;

    template <class V> void VisitFields(V&) {}

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    bool FinishedRace() const { return m_FinishedRace; }
    int32_t Lap() const { return m_Lap; }
    int32_t CurrentSegmentIdx() const { return m_CurrentSegmentIdx; }
    Track* CurrentTrack() const { return m_CurrentTrack.Get(); }

    int32_t TargetLapCount() const { return m_TargetLapCount; }
    void SetTargetLapCount(int32_t laps) { m_TargetLapCount = laps; }
    bool IsPlayer() const { return m_IsPlayer; }
    void SetIsPlayer(bool isPlayer) { m_IsPlayer = isPlayer; }
    // The player's car only: raised with true at every backward segment change beyond the limit,
    // and with false at every forward change (which clears whatever the warning's label shows).
    Event<bool> WrongWayChanged;
    bool IsWrongWay() const { return m_IsWrongWay; }

    // Metres from the current segment's centre line, positive to the right of travel, measured
    // horizontally. Computed at the first request after each update and held until the next.
    float GetLateralPosition();
    // Metres from the current segment's start along it; never negative, also behind the start.
    // Cached like the lateral position.
    float GetDistanceAlongSegment();
    float GetDistanceToFinish();
    float GetCurrentTrackWidth() const;

private:
    int32_t ChooseSegmentAmongTracks(const Vector3& position);
    void NextLap();
    void UpdateWrongWay();
    template <class Measure> float CachedInSegment(bool& dirty, float& cache, Measure measure);

    bool m_FinishedRace = false;
    int32_t m_Lap = 0;
    int32_t m_CurrentSegmentIdx = 0;
    int32_t m_TargetLapCount = 0;
    Ref<Track> m_CurrentTrack;
    bool m_IsPlayer = false;
    bool m_IsWrongWay = false;

    float m_MaxTrackWidth = 0.0f;  // metres, widest road of all the level's tracks
    std::vector<Ref<Track>> m_Tracks;  // the first entry is examined first
    bool m_IsLateralPositionDirty = true;
    bool m_IsDistanceAlongSegmentDirty = true;
    float m_LateralPosition = 0.0f;
    float m_DistanceAlongSegment = 0.0f;
    Vector3 m_LastPos{0.0f};
    int32_t m_NextLapWaypointIdx = 0;
    int32_t m_MaxPassedWaypointIdx = -1;
    int32_t m_LastSegmentIdx = -1;
    int32_t m_WrongWaySegmentCount = -1;  // from -1: a car that never went forward needs one more
};

} // namespace podium
