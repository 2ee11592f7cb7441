/*
 * Drives one car by choosing a lane among the other cars, steering at a point ahead and working
 * the pedals towards a target speed. OnStart gathers the components and the field; OnLateUpdate
 * then runs target, steering and speed in that order. The order matters: the look-ahead uses the
 * desired speed left by the previous frame, and the pedals depend on the steering just set. The
 * formulas sit in the driving functions, while this class keeps the state between frames and feeds
 * them.
 */
#include "ai/CarAI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarAI)

void CarAI::StopRacing() {
    m_FinishedRace = true;
    // The slowing down after the finish starts from the speed the car has now, so the target does
    // not jump.
    m_AfterRaceSpeed = Speed();
}

// In km/h; callers that need metres per second multiply by k_KphToMps. Without a controller the
// car counts as standing.
float CarAI::Speed() const {
    const CarController* controller = m_Controller.Get();
    return controller ? controller->Speed() : 0.0f;
}

void CarAI::OnStart() {
    m_AccelerationPid.Kp = 3.0f;
    m_BrakingPid.Kp = 3.0f;
    PositionTracker* tracker = GetComponent<PositionTracker>();
    // A car shown outside a race has no one to drive.
    if (!tracker || !tracker->CurrentTrack()) {
        // Leaves before m_HeatLine is filled, and OnLateUpdate does nothing without it.
        Destroy(this);
        return;
    }
    m_PositionTracker = tracker;
    m_Controller = GetComponent<CarController>();
    m_HeatLine.emplace(tracker->CurrentTrack()->CarsShouldAvoidCenter);
    m_DesiredSpeedMps = k_MaxSpeedKph;
    // The grid spawns cars one after another: the race hands over the whole field once it is complete.
    SetOtherCars(FindObjectsOfType<PositionTracker>());
}

// The three lists share one index: entry i of each belongs to the same car. A car without a CarAI
// or a controller still gets an entry, or later cars would be paired with the wrong components.
// The list passed in may hold nulls and this car itself; both are skipped.
void CarAI::SetOtherCars(const std::vector<PositionTracker*>& cars) {
    const PositionTracker* own = GetComponent<PositionTracker>();
    m_OtherCars.clear();
    m_OtherAIs.clear();
    m_OtherControllers.clear();
    for (PositionTracker* other : cars) {
        if (!other || other == own) continue;
        m_OtherCars.emplace_back(other);
        m_OtherAIs.emplace_back(other->GetComponent<CarAI>());
        m_OtherControllers.emplace_back(other->GetComponent<CarController>());
    }
}

void CarAI::OnLateUpdate() {
    CarController* controller = m_Controller.Get();
    PositionTracker* tracker = m_PositionTracker.Get();
    // The update methods below dereference all three without testing them, so they may run only
    // past this point.
    if (!controller || !tracker || !m_HeatLine) return;
    if (!m_Active) {
        // Gives the controls back when the driver is switched off.
        controller->ExternalControl = false;
        return;
    }
    m_CurrentTrack = tracker->CurrentTrack();
    controller->ExternalControl = true;
    if (!controller->CanControl) {
        controller->BrakeInput = 1.0f;  // held on the grid through the countdown
        return;
    }
    if (!m_CurrentTrack) return;
    // Zero marks the first racing frame, so the lane is noted before time is added. Frames held on
    // the grid return earlier and do not advance the clock.
    if (m_RacingSeconds == 0.0f) m_GridLateralOffset = tracker->GetLateralPosition();
    m_RacingSeconds += Time::DeltaTime();
    const int32_t idx = tracker->CurrentSegmentIdx();
    const Vector3 target = UpdateTargetPosition(idx);
    UpdateSteering(target);
    UpdateSpeed(idx);
}

// Marks the lanes taken by nearby cars on the heat line, picks the best offset from it, and
// returns the point on the road to steer at. The heat line is reset first, as last frame's cars
// have moved.
Vector3 CarAI::UpdateTargetPosition(int32_t currentSegmentIdx) {
    const Track& track = *m_CurrentTrack;
    PositionTracker& tracker = *m_PositionTracker;
    HeatLine& heatLine = *m_HeatLine;
    heatLine.Reset(LaneSpanShare * track.GetWidth(currentSegmentIdx));
    const float radius = driving::HeatRadius(track.AvgDistanceBetweenWaypoints());
    const float ownSpeed = Speed();
    for (size_t i = 0; i < m_OtherCars.size(); ++i) {
        PositionTracker* other = m_OtherCars[i].Get();
        if (!other) continue;
        driving::OtherCar seen;
        seen.SegmentIdx = other->CurrentSegmentIdx();
        // Only cars in range need their offset worked out.
        if (!driving::InHeatRange(seen.SegmentIdx - currentSegmentIdx, radius)) continue;
        seen.LateralPosition = other->GetLateralPosition();
        // Only a car driven by a CarAI can tell which lane it is heading for; for others the
        // driver fields keep their defaults.
        if (const CarAI* driver = m_OtherAIs[i].Get()) {
            seen.HasDriver = true;
            seen.SpeedKph = driver->Speed();
            seen.TargetLateralOffset = driver->m_TargetLateralOffset;
        }
        driving::AddCarHeat(heatLine, currentSegmentIdx, ownSpeed, radius, seen, SharedPathWith(*other));
    }
    if (m_RacingSeconds < driving::k_KeepGridLaneSeconds) {
        // Off the grid every car keeps its lane: the packed field would cross over itself.
        m_TargetLateralOffset = m_GridLateralOffset;
        // Both offsets are set, so that easing later starts from the grid lane instead of jumping
        // from an old value.
        m_CurrentLateralOffset = m_GridLateralOffset;
    } else {
        m_TargetLateralOffset = heatLine.GetOptimalPosition(tracker.GetLateralPosition());
        // Covers a share of the remaining distance each frame, so the car drifts across and slows
        // as it nears the chosen lane.
        m_CurrentLateralOffset =
            math::Lerp(m_CurrentLateralOffset, m_TargetLateralOffset, Time::DeltaTime() * driving::k_LaneEaseRate);
    }
    const float lookAhead = driving::LookAheadDistance(m_DesiredSpeedMps, ownSpeed, AimAheadSeconds);
    return driving::TargetPoint(track, currentSegmentIdx, tracker.GetDistanceAlongSegment(), lookAhead,
                                m_CurrentLateralOffset);
}

// Compares the other car's heading with the direction of the road where it stands, both flattened
// so that slopes do not count as turning. Without a track the default length is used.
float CarAI::SharedPathWith(const PositionTracker& other) const {
    const Track* track = other.CurrentTrack();
    if (!track) return driving::k_SharedPathMetres;
    const Vector3 road = track->GetSegment(other.CurrentSegmentIdx()).Forward;
    return driving::SharedPathMetres(math::Angle(math::Horizontal(other.GetTransform().Forward()), math::Horizontal(road)));
}

// The lowest speed asked for by any car close ahead. With none in range it returns the largest
// float, which has no effect in the minimum taken by UpdateSpeed.
float CarAI::FollowingSpeedMps(int32_t currentSegmentIdx) {
    PositionTracker& own = *m_PositionTracker;
    const float spacing = m_CurrentTrack->AvgDistanceBetweenWaypoints();
    const float ownAlong = own.GetDistanceAlongSegment();
    const float ownLateral = own.GetLateralPosition();
    float limit = math::k_MaxFloat;
    for (size_t i = 0; i < m_OtherCars.size(); ++i) {
        PositionTracker* other = m_OtherCars[i].Get();
        if (!other) continue;
        // With waypoints 10 m apart, a car 2 segments ahead and 3 m into its own, seen from 7 m
        // into ours, is 20 + 3 - 7 = 16 m away.
        const int32_t diff = other->CurrentSegmentIdx() - currentSegmentIdx;
        // Running indices count laps, so this is how far ahead along the road it really is.
        const float gap = static_cast<float>(diff) * spacing + other->GetDistanceAlongSegment() - ownAlong;
        // Drops cars level or behind. Written as a negation so that a NaN gap is dropped as well.
        if (!(gap > 0.0f) || gap > driving::k_FollowRangeMetres) continue;
        const CarController* controller = m_OtherControllers[i].Get();
        driving::CarAhead ahead;
        ahead.GapMetres = gap;
        ahead.LateralGapMetres = other->GetLateralPosition() - ownLateral;
        // A car without a controller is taken as standing still, the most cautious reading.
        ahead.SpeedMps = controller ? controller->Speed() * k_KphToMps : 0.0f;
        ahead.SharedPathMetres = SharedPathWith(*other);
        limit = std::min(limit, driving::FollowingSpeedMps(ahead));
    }
    return limit;
}

void CarAI::UpdateSteering(const Vector3& runnerPosition) {
    CarController& controller = *m_Controller;
    const Transform& transform = GetTransform();
    controller.SteerInput = driving::SteeringInput(m_SteeringPid, transform.Position(), transform.Forward(),
                                                   transform.Up(), runnerPosition, controller.MaxSteerAngle(),
                                                   Time::DeltaTime());
}

void CarAI::UpdateSpeed(int32_t currentSegmentIdx) {
    CarController& controller = *m_Controller;
    const Track& track = *m_CurrentTrack;
    const float dt = Time::DeltaTime();
    const float speed = Speed();

    // Signed, unlike a plain magnitude: negative when the car rolls backwards. It stays 0 without
    // a body.
    float forwardVelocity = 0.0f;
    if (const Rigidbody* body = controller.Rigid())
        forwardVelocity = GetTransform().InverseTransformDirection(body->Velocity()).z;
    controller.Direction =
        driving::UpdateReverse(m_ReverseTimer, controller.Direction, m_FinishedRace, speed, forwardVelocity, dt);

    controller.GasInput = 0.0f;
    controller.BrakeInput = 0.0f;
    controller.HandbrakeInput = 0.0f;

    // Speed is judged on a segment further on, chosen from the current speed, so braking begins
    // before the bend is reached.
    const int32_t judged =
        driving::SpeedJudgingSegment(currentSegmentIdx, speed, LookAheadTime, track.AvgDistanceBetweenWaypoints());
    const float bend = math::Angle(GetTransform().Forward(), track.GetSegment(judged).Forward);
    float baseKph = 0.0f;
    if (m_FinishedRace) {
        // Each frame takes off the share dt / k_AfterRaceDecaySeconds of what is left, whatever
        // the road does.
        m_AfterRaceSpeed = math::Lerp(m_AfterRaceSpeed, 0.0f, dt / driving::k_AfterRaceDecaySeconds);
        baseKph = m_AfterRaceSpeed;
    } else {
        // A 10 m road takes the table as it is; wider roads allow more.
        baseKph = driving::BaseSpeedKph(bend) * track.GetWidth(judged) / 10.0f;
    }
    // From here on in metres per second: 180 km/h with both modifiers at 1 becomes 50.
    m_DesiredSpeedMps = baseKph * SpeedModifier * m_AggressivityModifier * k_KphToMps;
    if (!m_FinishedRace) {
        // However hard the catch-up tuning pushes, the car must make the bends ahead, and must not
        // drive into the car in front.
        const float grip = driving::GripSpeedMps(track, currentSegmentIdx, m_PositionTracker->GetDistanceAlongSegment(),
                                                 speed * k_KphToMps);
        // The strictest of the three wins: with 50 wanted, 38 for grip and 30 behind a car, the
        // target is 30.
        m_DesiredSpeedMps = std::min({m_DesiredSpeedMps, grip, FollowingSpeedMps(currentSegmentIdx)});
    }

    // Must come before the reversal below, so that it sees the steering as UpdateSteering set it.
    const driving::Pedals pedals =
        driving::SpeedPedals(m_AccelerationPid, m_BrakingPid, m_DesiredSpeedMps, speed, controller.SteerInput, dt);
    controller.GasInput = pedals.Gas;
    controller.BrakeInput = pedals.Brake;
    controller.HandbrakeInput = pedals.Handbrake;

    // Backing up: the controller drives backwards on the brake, and the wheels steer the other way.
    if (controller.Direction == -1) {
        // Overrides the gas and brake just computed; the handbrake keeps its value. UpdateSteering
        // sets the steering afresh each frame, so the flip does not build up.
        controller.SteerInput = -controller.SteerInput;
        controller.GasInput = 0.0f;
        controller.BrakeInput = 1.0f;
    }
}

} // namespace podium
