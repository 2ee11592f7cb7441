#pragma once
// How hard one tyre pushes on the ground, on plain numbers so that it can be tested alone.
//
// Sideways grip rises with the slip angle to a peak and falls away past it to a sliding level: a
// car pushed beyond its limit slides rather than digging its tyres in and tipping over. Drive and
// brake draw on the same friction circle, and never take all of it, so a wheel under power or
// braking still holds some grip sideways. Braking comes first, sideways grip next, the drive gets
// what is left (a floored throttle in a bend does not spin the car). A locked wheel (the
// handbrake) slides along its own travel. The forces never exceed what would stop the contact's
// motion within the step, so that a slow or standing car settles instead of jittering.
namespace podium::tyre {

// Peak sideways grip is reached at this slip angle.
inline constexpr double k_PeakSlipRad = 0.13;
// Past three peak slips the tyre holds this share of its peak grip.
inline constexpr double k_SlidingGrip = 0.9;
// Drive and brake take at most this share of the friction circle.
inline constexpr double k_MaxLongitudinalShare = 0.8;
// Braking takes this much of the sideways grip it would take on a true friction circle: a car
// braking into a bend still turns in, as it would with its brakes kept from locking.
inline constexpr double k_BrakeShareOfCircle = 0.5;
// The engine's share, of a load no higher than the tyre's share of the car's weight: a nose
// pressed down by a crash or a kerb gives no extra drive to climb with.
inline constexpr double k_MaxDriveShare = 0.8;
// Below this rolling speed the slip angle is measured against it, so a crawling car does not read
// every sideways twitch as a full slide.
inline constexpr double k_SlipReferenceMps = 3.0;

// What the wheel stands on, from the friction its collider was given (road 1, kerb 0.9, grass
// 0.7): grass grips less and drags at the tyres.
struct Surface {
    double Grip = 1.0;                // multiplies the tyre's own grip
    double RollingResistance = 0.012; // share of the load that holds the wheel back
};
Surface SurfaceOf(double friction);

struct Contact {
    double Load = 0.0;             // N pressing the tyre on the ground
    double DriveLoad = 1e30;       // N, the most of the load that counts for the drive
    double Grip = 1.0;             // peak friction coefficient, surface included
    double RollingResistance = 0.0;
    double ForwardSpeed = 0.0;     // m/s of the contact along the wheel's rolling direction
    double SideSpeed = 0.0;        // m/s across it
    double DriveForce = 0.0;       // N from the engine, signed like ForwardSpeed
    double BrakeForce = 0.0;       // N, not negative
    double Lock = 0.0;             // 0 rolling .. 1 held locked
    double ForwardStopForce = 0.0; // N that would stop the forward motion within the step
    double SideStopForce = 0.0;    // N that would stop the sideways motion within the step
};

struct Force {
    double Forward = 0.0;          // N along the rolling direction
    double Side = 0.0;             // N across it
    double Sliding = 0.0;          // 0 gripping .. 1 fully sliding
    // How much of the tyre's travel is a slide across it (past the grip curve's peak, or a locked
    // wheel moving sideways) and along it (a locked wheel skidding on): what is heard and marked.
    double SideSliding = 0.0;
    double ForwardSliding = 0.0;
};

// Sideways grip at a slip angle as a share of the peak: 0 at no slip, 1 at the peak, the sliding
// share far past it.
double LateralCurve(double slipRad);

Force TyreForce(const Contact& contact);

} // namespace podium::tyre
