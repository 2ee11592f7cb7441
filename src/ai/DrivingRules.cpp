/*
 * Turns plain readings of one car, its neighbours and the road into lane heat, an aim point,
 * steering, speed limits, pedals and a gear direction. The functions keep no state of their own:
 * what lasts between frames sits in the heat map, the PID controllers and the stuck timer passed
 * in by reference. Questions about the road are answered by walking its segments forward from the
 * car's running index. The following and grip limits are in m/s, with the largest float for no
 * limit, so they combine by taking the smaller.
 */
#include "ai/DrivingRules.h"

#include "track/Track.h"

#include <algorithm>
#include <cmath>

namespace podium::driving {

float HeatRadius(float avgDistanceBetweenWaypoints) { return k_HeatRangeMetres / avgDistanceBetweenWaypoints; }

void AddCarHeat(HeatLine& heatLine, int32_t ownSegmentIdx, float ownSpeedKph, float heatRadius, const OtherCar& other,
                float halfWidthMetres) {
    const int32_t diff = other.SegmentIdx - ownSegmentIdx;
    if (!InHeatRange(diff, heatRadius)) return;
    // With a radius of 20 segments, a car 4 ahead weighs 16 where it is and 8 where it is heading;
    // a lane touched by both spans gets 24.
    float heat = heatRadius - static_cast<float>(diff);  // nearer cars weigh more
    if (other.HasDriver) {
        // A faster car well ahead will pull away: it is no obstacle, neither where it is nor
        // where it is heading.
        constexpr float k_PullingAwayKph = 5.0f;
        constexpr int32_t k_WellAheadSegments = 2;
        if (other.SpeedKph > ownSpeedKph + k_PullingAwayKph && diff > k_WellAheadSegments) heat = 0.0f;
        heatLine.AddHeatSpan(other.TargetLateralOffset - halfWidthMetres, other.TargetLateralOffset + halfWidthMetres,
                             heat * 0.5f);
    }
    heatLine.AddHeatSpan(other.LateralPosition - halfWidthMetres, other.LateralPosition + halfWidthMetres, heat);
}

float SharedPathMetres(float headingDegrees) {
    const float a = headingDegrees * math::k_Deg2Rad;
    // The other car's reach across the road, the own car's half width, and the room between them.
    const float across = k_CarHalfWidthMetres * std::fabs(std::cos(a)) + k_CarHalfLengthMetres * std::fabs(std::sin(a));
    // The shared path already counts the other car's half width, so that is swapped for its turned
    // reach: 2.2 m when it points along the road, 3.45 m when it stands square across it.
    return across + k_SharedPathMetres - k_CarHalfWidthMetres;
}

float FollowingSpeedMps(const CarAhead& ahead) {
    // The negated comparisons here and below also send a NaN gap to the no-limit answer.
    if (!(ahead.GapMetres > 0.0f) || ahead.GapMetres > k_FollowRangeMetres) return math::k_MaxFloat;
    if (!(std::fabs(ahead.LateralGapMetres) < ahead.SharedPathMetres)) return math::k_MaxFloat;
    // A gap of 17 m leaves 10 m of room and allows 8 m/s more than the car ahead; at 7 m the
    // speeds match, and at 2 m the limit is 4 m/s below it.
    const float closing = (ahead.GapMetres - k_FollowGapMetres) * k_ClosingRatePerSecond;
    return std::max(ahead.SpeedMps + closing, 0.0f);
}

float LookAheadDistance(float desiredSpeedMps, float speedKph, float seconds) {
    return std::max(std::min(desiredSpeedMps, speedKph * k_KphToMps) * seconds, k_MinLookAheadMetres);
}

Vector3 TargetPoint(const Track& track, int32_t idx, float distanceAlongSegment, float lookAhead, float lateralOffset) {
    const float wanted = lookAhead + distanceAlongSegment;
    // A ring of no length, or a distance no walk reaches, would never end the walk.
    if (!(track.Length() > 0.0f) || !std::isfinite(wanted)) return track.GetSegment(idx).Start;
    float acc = 0.0f;
    int32_t k = idx + 1;
    TrackSegment segment = track.GetSegment(k);
    // Stops on the segment that holds the point, with acc the length of those already passed, so
    // the remainder never exceeds this segment's length.
    while (acc + segment.Length < wanted) {
        acc += segment.Length;
        segment = track.GetSegment(++k);
    }
    return segment.Start + segment.Forward * (wanted - acc) + segment.Right * lateralOffset;
}

float SteeringInput(PidController& pid, const Vector3& carPosition, const Vector3& carForward, const Vector3& carUp,
                    const Vector3& target, float maxSteeringAngle, float dt) {
    const float angle = math::SignedAngle(carForward, target - carPosition, carUp);
    return pid.GetOutput(angle, dt) / maxSteeringAngle;
}

int32_t SpeedJudgingSegment(int32_t idx, float speedKph, float lookAheadTime, float avgDistanceBetweenWaypoints) {
    const float segmentsAhead = speedKph * k_KphToMps * lookAheadTime / avgDistanceBetweenWaypoints;
    // Speeds are never negative; a non-finite quotient (no spacing) looks no further than here.
    if (!std::isfinite(segmentsAhead) || segmentsAhead < 0.0f) return idx;
    // At 72 km/h, 2 s ahead and 5 m spacing this is 8 segments; the cast drops any fraction.
    return idx + static_cast<int32_t>(segmentsAhead);
}

float GripSpeedMps(const Track& track, int32_t idx, float distanceAlongSegment, float speedMps) {
    constexpr float k_MinHorizonMetres = 50.0f;
    constexpr float k_StraightCurvature = 1.0e-4f;  // radius over 10 km
    // A non-finite speed counts as standing still, which keeps the horizon finite and the walk
    // bounded.
    const float speed = std::isfinite(speedMps) ? std::max(speedMps, 0.0f) : 0.0f;
    // Braking distance plus one second of travel: about 154 m at 40 m/s.
    const float horizon = std::max(speed * speed / (2.0f * k_BrakingGripMps2) + speed, k_MinHorizonMetres);
    if (!(track.Length() > 0.0f)) return math::k_MaxFloat;
    float limit = math::k_MaxFloat;
    float ahead = -distanceAlongSegment;  // from the car to the start of segment k
    for (int32_t k = idx; ahead < horizon; ++k) {
        const TrackSegment first = track.GetSegment(k);
        float length = 0.0f;
        for (int32_t m = 0; m < k_CurvatureSegments; ++m) length += track.GetSegment(k + m).Length;
        // Flattened first, so that a crest or dip does not count as a bend.
        const Vector3 from = math::Horizontal(first.Forward);
        const Vector3 to = math::Horizontal(track.GetSegment(k + k_CurvatureSegments).Forward);
        const float turn = math::Angle(from, to) * math::k_Deg2Rad;
        const float curvature = length > 0.0f ? turn / length : 0.0f;
        if (curvature > k_StraightCurvature) {
            // A bend of 50 m radius has curvature 0.02 and carries 20 m/s; met 100 m ahead, it
            // allows about 42 m/s now.
            const float corner = std::sqrt(k_CorneringGripMps2 / curvature);
            // The car's own segment starts behind it, and a negative distance must not lower the
            // bend's speed.
            const float reach = std::max(ahead, 0.0f);
            limit = std::min(limit, std::sqrt(corner * corner + 2.0f * k_BrakingGripMps2 * reach));
        }
        ahead += first.Length;
        // A segment of no length would not advance the walk, so it ends with the limit found so
        // far.
        if (!(first.Length > 0.0f)) break;
    }
    return limit;
}

float BaseSpeedKph(float angleDegrees) {
    struct Row {
        float AboveDegrees;
        float SpeedKph;
    };
    // The first row exceeded wins, so the rows must stay in descending order of angle.
    static constexpr Row k_Rows[] = {
        {120.0f, 20.0f}, {90.0f, 30.0f}, {45.0f, 45.0f}, {40.0f, 50.0f}, {30.0f, 70.0f},
        {25.0f, 80.0f},  {20.0f, 110.0f}, {10.0f, 130.0f}, {5.0f, 150.0f},
    };
    for (const Row& row : k_Rows)
        if (angleDegrees > row.AboveDegrees) return row.SpeedKph;
    return k_MaxSpeedKph;
}

Pedals SpeedPedals(PidController& accelerationPid, PidController& brakingPid, float desiredSpeedMps, float speedKph,
                   float steeringInput, float dt) {
    Pedals pedals;
    const float error = desiredSpeedMps - speedKph * k_KphToMps;
    if (error > 0.0f) {
        pedals.Gas = accelerationPid.GetOutput(error, dt) * 0.1f;
    } else if (error < 0.0f) {
        const float output = brakingPid.GetOutput(error, dt);
        pedals.Brake = std::fabs(output);
        // Far too fast with the wheels nearly straight: lock the rear to scrub speed.
        constexpr float k_HandbrakeOutput = -20.0f;
        constexpr float k_HandbrakeMaxSteering = 0.6f;
        // The test is on the signed output, which has to be negative while too fast; the brake
        // above takes only its size.
        if (output < k_HandbrakeOutput && std::fabs(steeringInput) < k_HandbrakeMaxSteering) pedals.Handbrake = 1.0f;
    }
    return pedals;
}

int32_t UpdateReverse(float& reverseTimer, int32_t gearDirection, bool finishedRace, float speedKph,
                      float localForwardVelocityMps, float dt) {
    if (!finishedRace && speedKph <= k_StuckSpeedKph && localForwardVelocityMps < k_StuckForwardMps) reverseTimer += dt;
    // The timer keeps running while the car backs up, so reverse lasts about one more second at
    // crawling pace. Above that pace it holds its value, and the test below must come last to
    // override reverse.
    if (reverseTimer >= k_ReverseAfterSeconds) gearDirection = -1;
    if (reverseTimer >= k_ForwardAgainAfterSeconds || speedKph >= k_UnstuckSpeedKph) {
        gearDirection = 1;
        reverseTimer = 0.0f;
    }
    return gearDirection;
}

} // namespace podium::driving
