#pragma once
// The computer's driver of one car. Once per frame, after every other update, an active driver
// picks a lane away from the cars just ahead, aims at a point a second of travel down the road in
// that lane, steers at it, sets its speed from how sharply the road turns a few seconds ahead, and
// backs up when it has been stuck for 2 s. It only ever writes the car controller's inputs.
//
// Every car carries one. Opponents are switched on at spawn; the player's stays off until the
// player finishes, then takes over and lets the car roll to a stop.
#include "ai/DrivingRules.h"
#include "ai/HeatLine.h"
#include "ai/PidController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace podium {

class CarController;
class PositionTracker;
class Track;

class CarAI : public Component {
    PODIUM_COMPONENT(CarAI)
public:
    static constexpr float k_MaxSpeedKph = driving::k_MaxSpeedKph;  // desired speed on straights
    static constexpr float k_KphToMps = driving::k_KphToMps;

    float SpeedModifier = 1.0f;  // rewritten every second by the race's catch-up tuning
    float LookAheadTime = 2.0f;  // seconds of travel ahead at which the road sets the speed
    // Seconds of travel ahead of the point steered at (a point further on lies across the inside
    // of a bend).
    float AimAheadSeconds = 0.75f;
    // Share of the road's width the lanes spread over: the outer lanes keep the car, and the chord
    // it cuts through a bend, on the asphalt.
    float LaneSpanShare = 0.7f;

    template <class V> void VisitFields(V& v) {
        v("SpeedModifier", SpeedModifier);
        v("LookAheadTime", LookAheadTime);
        v("AimAheadSeconds", AimAheadSeconds);
        v("LaneSpanShare", LaneSpanShare);
    }

    // The spawner sets 0.8, 0.9, 1.0, 1.1 or 1.2 on every car.
    float AggressivityModifier() const { return m_AggressivityModifier; }
    void SetAggressivityModifier(float value) { m_AggressivityModifier = value; }
    bool Active() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

    // The car crossed the line for the last time: from now on its speed decays from what it is now.
    void StopRacing();

    // The lane chosen this frame, which other drivers steer clear of.
    float TargetLateralOffset() const { return m_TargetLateralOffset; }
    float CurrentLateralOffset() const { return m_CurrentLateralOffset; }
    float DesiredSpeedMps() const { return m_DesiredSpeedMps; }
    float ReverseTimer() const { return m_ReverseTimer; }
    float RacingSeconds() const { return m_RacingSeconds; }
    bool FinishedRace() const { return m_FinishedRace; }
    float AfterRaceSpeed() const { return m_AfterRaceSpeed; }
    // The cars this driver looks out for: those already there on its first frame, then every car
    // of the race once the grid is complete (the race hands the whole field over).
    size_t OtherCarCount() const { return m_OtherCars.size(); }
    void SetOtherCars(const std::vector<PositionTracker*>& cars);

    void OnStart() override;
    void OnLateUpdate() override;

    // The steps of one driving frame, in this order.
    Vector3 UpdateTargetPosition(int32_t currentSegmentIdx);
    void UpdateSteering(const Vector3& runnerPosition);
    void UpdateSpeed(int32_t currentSegmentIdx);

private:
    float Speed() const;  // km/h, as the controller reports it
    // The lowest speed that keeps the car from running into one ahead in its path (m/s).
    float FollowingSpeedMps(int32_t currentSegmentIdx);
    // How close side by side this car may come to `other`, given how `other` stands on the road.
    float SharedPathWith(const PositionTracker& other) const;

    float m_AggressivityModifier = 0.0f;
    bool m_Active = false;

    PidController m_SteeringPid;
    PidController m_AccelerationPid;
    PidController m_BrakingPid;
    float m_AfterRaceSpeed = 0.0f;  // km/h
    bool m_FinishedRace = false;
    float m_CurrentLateralOffset = 0.0f;
    float m_ReverseTimer = 0.0f;
    float m_TargetLateralOffset = 0.0f;
    std::optional<HeatLine> m_HeatLine;  // made on the first frame, with the track's centre rule
    std::vector<Ref<PositionTracker>> m_OtherCars;
    std::vector<Ref<CarAI>> m_OtherAIs;  // index for index with m_OtherCars; may be empty
    Ref<PositionTracker> m_PositionTracker;
    Ref<CarController> m_Controller;
    Ref<Track> m_CurrentTrack;
    float m_DesiredSpeedMps = k_MaxSpeedKph;
    std::vector<Ref<CarController>> m_OtherControllers;  // index for index with m_OtherCars
    float m_RacingSeconds = 0.0f;  // since the start signal
    float m_GridLateralOffset = 0.0f;  // where it stood across the road at the start
};

} // namespace podium
