#pragma once
// The computer driver's decisions as functions on plain values, so that each can be checked on its
// own: where to aim, which lane to take, how hard to steer, how fast to go and when to back up.
// CarAI gathers the readings from its car and the other cars, calls these in order, and writes the
// answers into the car controller's inputs.
#include "ai/HeatLine.h"
#include "ai/PidController.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace podium {

class Track;

namespace driving {

inline constexpr float k_MaxSpeedKph = 300.0f;   // desired speed on straights
inline constexpr float k_KphToMps = 0.2777778f;  // the float nearest 1/3.6
inline constexpr float k_HeatRangeMetres = 100.0f;
inline constexpr float k_MinLookAheadMetres = 2.0f;
inline constexpr float k_LaneEaseRate = 5.0f;    // per second, towards the chosen lane
inline constexpr float k_StuckSpeedKph = 5.0f;
inline constexpr float k_StuckForwardMps = 1.0f;
inline constexpr float k_ReverseAfterSeconds = 2.0f;
inline constexpr float k_ForwardAgainAfterSeconds = 3.0f;
inline constexpr float k_UnstuckSpeedKph = 20.0f;
inline constexpr float k_AfterRaceDecaySeconds = 5.0f;
// Cars nearer side by side than this share a path (a car's width and a little room): a car makes
// hot every lane within this of it, and the one behind must not drive into the other.
inline constexpr float k_SharedPathMetres = 2.2f;
inline constexpr float k_CarHalfWidthMetres = 0.95f;
inline constexpr float k_CarHalfLengthMetres = 2.2f;

// The shared path beside another car that stands at `headingDegrees` to the road: a car turned
// across the road blocks more of it than one pointing along it.
float SharedPathMetres(float headingDegrees);
// For the first seconds after the start every car keeps the lane it was gridded in, so that the
// field does not cross over itself while it is still packed.
inline constexpr float k_KeepGridLaneSeconds = 4.0f;

// What the driver sees of one other car.
struct OtherCar {
    int32_t SegmentIdx = 0;            // running segment index of its tracker
    float LateralPosition = 0.0f;      // metres, positive right
    bool HasDriver = false;            // carries a CarAI (active or not)
    float SpeedKph = 0.0f;             // its controller's speed; read only with a driver
    float TargetLateralOffset = 0.0f;  // the lane its driver chose; read only with a driver
};

// Segments in 100 m of road: cars within this many segments ahead make their lane hot.
float HeatRadius(float avgDistanceBetweenWaypoints);

// Whether a car `diff` running segments ahead (negative: behind) is close enough to matter.
inline bool InHeatRange(int32_t diff, float heatRadius) { return diff >= 0 && heatRadius > static_cast<float>(diff); }

// Pours the heat of one other car into the lane map: full weight where it is, half where its
// driver is heading. Cars behind, 100 m or more ahead, or faster and pulling away add nothing.
// Laps are not taken into account: the difference is of raw running indices.
// With `halfWidthMetres` every lane within that distance of the car is hot, not only the one under
// its centre: lanes may be narrower than a car.
void AddCarHeat(HeatLine& heatLine, int32_t ownSegmentIdx, float ownSpeedKph, float heatRadius, const OtherCar& other,
                float halfWidthMetres = 0.0f);

// A car ahead as the own tracker sees it: metres along the road from the own car to it, metres
// sideways between the two centres, and its speed.
struct CarAhead {
    float GapMetres = 0.0f;
    float LateralGapMetres = 0.0f;
    float SpeedMps = 0.0f;
    float SharedPathMetres = k_SharedPathMetres;  // of the two cars, as SharedPathMetres gives
};

inline constexpr float k_FollowRangeMetres = 30.0f;
// Centre to centre, nose to tail: a car's length and a little room.
inline constexpr float k_FollowGapMetres = 7.0f;
// How fast a follower may close in: metres per second for every metre of room left.
inline constexpr float k_ClosingRatePerSecond = 0.8f;

// The highest speed (m/s) at which the own car still stops short of a car ahead in its path: the
// other's speed, plus a closing speed that shrinks with the room left, and below it once the car is
// nearer than the following gap. No limit (the largest float) for a car outside the path or range.
float FollowingSpeedMps(const CarAhead& ahead);


// Metres ahead to aim at: `seconds` of travel at the current speed, no more than that long at the
// desired speed, and never under 2 m.
float LookAheadDistance(float desiredSpeedMps, float speedKph, float seconds = 1.0f);

// The point `lookAhead` metres past the car's place on segment `idx` (it is `distanceAlongSegment`
// into it), at `lateralOffset` metres right of the centre line. The walk starts on the segment
// after the car's, so the point lies about one segment further than `lookAhead`.
Vector3 TargetPoint(const Track& track, int32_t idx, float distanceAlongSegment, float lookAhead, float lateralOffset);

// Steering input for a target point: the heading error in degrees through the PID, divided by the
// controller's maximum steering angle. Unclamped; positive steers right.
float SteeringInput(PidController& pid, const Vector3& carPosition, const Vector3& carForward, const Vector3& carUp,
                    const Vector3& target, float maxSteeringAngle, float dt);

// The running index of the segment whose direction sets the speed: LookAheadTime seconds of travel
// ahead of `idx`, in whole segments.
int32_t SpeedJudgingSegment(int32_t idx, float speedKph, float lookAheadTime, float avgDistanceBetweenWaypoints);

// Speed in km/h that a bend of `angleDegrees` (between the car's heading and the road ahead)
// allows on a 10 m road. Thresholds are strict: exactly 45 degrees still allows 50 km/h.
float BaseSpeedKph(float angleDegrees);

// What the tyres hold: sideways in a bend, and in braking on the way to it (m/s2). Below what the
// cars can do, so that a driver pushed on by the catch-up tuning still makes the bend.
inline constexpr float k_CorneringGripMps2 = 8.0f;
inline constexpr float k_BrakingGripMps2 = 7.0f;
// Segments over which a bend's curvature is measured: waypoints sit a few metres apart, so one
// segment's turn is noisy.
inline constexpr int32_t k_CurvatureSegments = 3;

// The highest speed (m/s) at which the car, `distanceAlongSegment` into segment `idx` at
// `speedMps`, still makes every bend ahead: at each stretch the speed its curvature lets the tyres
// carry, raised by what the brakes shed on the way there. Looks as far ahead as stopping from
// this speed takes, and no less than 50 m; the largest float where the road runs straight.
float GripSpeedMps(const Track& track, int32_t idx, float distanceAlongSegment, float speedMps);

struct Pedals {
    float Gas = 0.0f;
    float Brake = 0.0f;
    float Handbrake = 0.0f;
};

// Gas or brake from the speed error (desired minus current, m/s): the acceleration PID while too
// slow, the braking PID while too fast, neither when exactly on speed. A hard braking demand with
// the wheels nearly straight also pulls the handbrake. Unclamped.
Pedals SpeedPedals(PidController& accelerationPid, PidController& brakingPid, float desiredSpeedMps, float speedKph,
                   float steeringInput, float dt);

// Advances the stuck timer and returns the gear direction to use (+1 forward, -1 reverse). After
// 2 s at walking pace without moving forwards the car backs up; at 3 s, or once it reaches 20 km/h
// either way, it drives forward again and the timer restarts. After the finish the timer no
// longer grows.
int32_t UpdateReverse(float& reverseTimer, int32_t gearDirection, bool finishedRace, float speedKph,
                      float localForwardVelocityMps, float dt);

} // namespace driving
} // namespace podium
